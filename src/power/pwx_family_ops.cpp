// The power analysers' operation table.
#include "power/pwx_family_ops.h"

#include "core/core_state.h"
#include "power/pwx_state.h"
#include "core/model_row.h"
#include "graph/axis_scale.h"
#include "platform/clock.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx70_cal_window.h"
#include "power/calibration/pwx_cal_windows.h"
#include "power/pwx_graph.h"
#include "power/pwx_layout.h"
#include "power/pwx_model_setup.h"
#include "power/pwx_readings.h"
#include "power/pwx_record.h"
#include "power/pwx_reports.h"
#include "power/pwx_session_files.h"
#include "power/pwx_tick.h"
#include "ribbon/compose.h"
#include "ribbon/setup_instrument.h"

namespace {

// The PWX70 keeps the timing statistics and the sessions; the PWX700 shows the same
// display without them.
bool IsPwx70() { return activeInstrument == "PWX70"; }

void Startup() {
  PWX_InitValueTable();
  ALL_SetupInstrument();
  // Only a model whose row names a JSON calibration file loads one.
  if (const char* file = ALL_ActiveModelRow().calibrationJson; file != nullptr) {
    PWX70_LoadCalibrationFile(file);
  }
}

// Only the PWX70 has buttons of its own in the ribbon.
void BuildRibbon() {
  if (IsPwx70()) PWX_BuildModelRibbon();
}

void Redraw() {
  const bool timed = PWX_TimingStatsOn();
  if (timed) PWX_PerfRenderStart = plat::ElapsedMs();
  PWX_DrawGraph();
  ALL_SetGraphRange(0, ALL_GraphXFullScale(), 0, ALL_GraphYFullScale());
  ALL_ComposeMainDisplay();
  if (timed) {
    const int64_t duration = plat::ElapsedMs() - PWX_PerfRenderStart;
    PWX_PerfRenderSum += duration;
    PWX_PerfBlockCount += 1;
    if (duration > PWX_PerfRenderMax) PWX_PerfRenderMax = duration;
  }
}

// The main loop's pass periods, while the statistics are on.
void CollectPassTiming() {
  if (!IsPwx70() || !PWX_TimingStatsOn()) return;
  const int64_t now = plat::ElapsedMs();
  if (PWX_PerfPassStamp > 0) {
    const int64_t period = now - PWX_PerfPassStamp;
    PWX_PerfPeriodSum += period;
    PWX_PerfSampleCount += 1;
    if (period > PWX_PerfLastPass) PWX_PerfLastPass = period;
  }
  PWX_PerfPassStamp = now;
}

// The PWX700 keeps no sessions to show.
int64_t LoadSession(std::string_view path) {
  return IsPwx70() ? PWX70_LoadSessionJson(path) : 0;
}

int64_t AfterPass() { return IsPwx70() ? PWX70_WritePerfLogLine() : 0; }

void AfterSwitch() {
  PWX_CalcLayout();
  FullRedrawFlag = 1;
}

// The PWX70's window runs its own loop; the PWX700's opens and returns at once.
int64_t OpenCalibrationWindow() {
  return IsPwx70() ? PWX70_CalibrationWindow() : PWX700_OpenCalibrationWindow();
}

int64_t Decimation() { return decimationAlgo; }

void SetDecimation(int64_t algorithm) {
  decimationAlgo = algorithm;
  PWX_DecimationValid.store(0);   // the next redraw decimates the whole window again
}

const SettingMember kSettingsMembers[] = {
    SettingInteger("pwx", "comPort", &pwxComPort, 1),
    SettingNumber("pwx", "triggerAvg", &triggerAvg, 0.015),
    SettingText("pwx", "syncSrc", &syncSrc, "U1"),
    SettingNumber("pwx", "triggerLevel", &triggerLevel, 0.0),
    SettingText("pwx", "triggerEdge", &triggerEdge, "RISING"),
};
const SettingsBlock kSettingsBlocks[] = {{"general.calEraseGuard", kSettingsMembers}};

}  // namespace

const FamilyOps kPwxFamilyOps = {
    .startup = Startup,
    .periodic = PWX_Tick,
    .nextPassDue = PWX_NextPassDue,
    .redraw = Redraw,
    .buildRibbon = BuildRibbon,
    .takeCloseRequest = PWX_TakeCloseRequest,
    .gadgetEventWindow = kPwxSettingsWindow,
    .beforePass = CollectPassTiming,
    .afterPass = AfterPass,
    .endThreads = PWX_EndThreads,
    .loadSession = LoadSession,
    .afterSwitch = AfterSwitch,
    .calibrationWindow = OpenCalibrationWindow,
    .decimation = Decimation,
    .setDecimation = SetDecimation,
    .settings = kSettingsBlocks,
};
