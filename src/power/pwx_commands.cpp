// The power analysers' commands: one table of their hit ids, walked by the shared
// command loop, and their command profiles. Advanced changes the areas the layout gives
// room to, so the power analyser lays its display out again at once. The PWX70 saves
// its recordings; the PWX700 records without files.
#include "power/pwx_commands.h"

#include <cmath>
#include <iterator>

#include "core/core_state.h"
#include "graph/hit_ids.h"
#include "platform/clock.h"
#include "power/calibration/pwx70_cal_window.h"
#include "power/calibration/pwx_cal_windows.h"
#include "power/pwx_hit_ids.h"
#include "power/pwx_layout.h"
#include "power/pwx_ranges.h"
#include "power/pwx_session_files.h"
#include "power/pwx_state.h"
#include "power/pwx_synth.h"
#include "ribbon/command_table.h"
#include "ribbon/ribbon_state.h"

namespace {

constexpr double kVoltageCycle[] = {300, 150, 80, 40, 20, 10};
constexpr double kCurrentCycle[] = {10, 5, 2, 1, 0.5, 0.25};
constexpr int64_t kLastValueTablePage = 4;
constexpr int64_t kLastViewMode = 2;
constexpr int64_t kConnectStart = 1;
constexpr int64_t kConnectDone = 11;
constexpr int64_t kConnectStop = 100;

// The entry after value in a cycle; a value not in it gives the cycle's first entry.
template <size_t N>
double NextInCycle(const double (&cycle)[N], double value) {
  for (size_t k = 0; k < N; ++k) {
    if (cycle[k] == value) return cycle[(k + 1) % N];
  }
  return cycle[0];
}

int64_t VoltRangeUp(int64_t) { return PWX_NextVoltRangeUp(); }
int64_t VoltRangeDown(int64_t) { return PWX_NextVoltRangeDown(); }
int64_t CurrentRangeUp(int64_t) { return PWX_NextCurrentRangeUp(); }
int64_t CurrentRangeDown(int64_t) { return PWX_NextCurrentRangeDown(); }

int64_t ToggleVoltageTrace(int64_t) {
  PWX_VoltageTraceOn = PWX_VoltageTraceOn == 0 ? 1 : 0;
  return 0;
}

int64_t ToggleCurrentTrace(int64_t) {
  PWX_ShowCurrentTrace = PWX_ShowCurrentTrace == 0 ? 1 : 0;
  return 0;
}

// The voltage box compares whole volts; the current box exact values (0.5 and 0.25).
int64_t CycleVoltageGain(int64_t) {
  PWX_VoltageRange = NextInCycle(kVoltageCycle, std::round(PWX_VoltageRange));
  return 0;
}

int64_t CycleCurrentGain(int64_t) {
  PWX_CurrentRange = NextInCycle(kCurrentCycle, PWX_CurrentRange);
  return 0;
}

int64_t StepTimebase(int64_t id) {
  PWX_TimebaseIndex += id == kHitPwxTimebase.left() ? -1 : 1;
  return PWX_ApplyTimebase();
}

int64_t StepAcquisition(int64_t id) {
  PWX_AcquisitionIndex += id == kHitPwxAcquisition.left() ? -1 : 1;
  return PWX_ApplyAcquisition();
}

int64_t NextValueTablePage(int64_t) {
  PWX_ValueTableMode = PWX_ValueTableMode >= kLastValueTablePage ? 0 : PWX_ValueTableMode + 1;
  return 0;
}

// The three parts of the layout code: at least one stays on after every switch.
int64_t SwitchView(int64_t id) {
  if (id == kHitPwxView) {
    PWX_ViewFlag1 = PWX_ViewFlag1 == 0 ? 1 : 0;
    if (PWX_LayoutFlag1 == 0 && PWX_ViewMode == 0) PWX_ViewFlag1 = 1;
  } else if (id == kHitPwxLayout) {
    PWX_LayoutFlag1 = PWX_LayoutFlag1 == 0 ? 1 : 0;
    if (PWX_ViewFlag1 == 0 && PWX_ViewMode == 0) PWX_LayoutFlag1 = 1;
  } else {
    PWX_ViewMode = PWX_ViewMode >= kLastViewMode ? 0 : PWX_ViewMode + 1;
    if (PWX_ViewMode == 0 && PWX_ViewFlag1 == 0 && PWX_LayoutFlag1 == 0) PWX_ViewMode = 1;
  }
  return PWX_CalcLayout();
}

int64_t ToggleSynthSignal(int64_t) {
  if (PWX_RecordRequest == 0) {
    PWX_RecordRequest = 1;
    PWX_LoadSynthCsv();
    PWX_SynthStartTime = plat::ElapsedMs();
  } else {
    PWX_RecordRequest = 0;
  }
  return 0;
}

int64_t Connect(int64_t) {
  if (activeInstrument == "PWX70") {
    ConnectRequestFlag = 1;
  } else if (PWX_ConnectStep == 0) {
    PWX_ConnectStep = kConnectStart;
  } else if (PWX_ConnectStep == kConnectDone) {
    PWX_ConnectStep = kConnectStop;
  }
  return 0;
}

int64_t OpenSettings(int64_t) { return PWX700_OpenSettingsWindow(); }

int64_t OpenCalibration(int64_t) {
  return activeInstrument == "PWX70" ? PWX70_CalibrationWindow() : PWX700_OpenCalibrationWindow();
}

// Help topics are left as they are (-1): none of these sets one.
constexpr CommandEntry kPwxCommands[] = {
    {kHitPwxConnect, kHitPwxConnect, -1, Connect},
    {kHitPwxSynthSignal, kHitPwxSynthSignal, -1, ToggleSynthSignal},
    {kHitPwxViewMode, kHitPwxViewMode, -1, SwitchView},
    {kHitPwxLayout, kHitPwxLayout, -1, SwitchView},
    {kHitPwxView, kHitPwxView, -1, SwitchView},
    {kHitPwxSettings, kHitPwxSettings, -1, OpenSettings},
    {kHitPwxCalibration, kHitPwxCalibration, -1, OpenCalibration},
    {kHitPwxVoltRangeUp, kHitPwxVoltRangeUp, -1, VoltRangeUp},
    {kHitPwxVoltRangeDown, kHitPwxVoltRangeDown, -1, VoltRangeDown},
    {kHitPwxVoltageTrace, kHitPwxVoltageTrace, -1, ToggleVoltageTrace},
    {kHitPwxCurrentRangeUp, kHitPwxCurrentRangeUp, -1, CurrentRangeUp},
    {kHitPwxCurrentRangeDown, kHitPwxCurrentRangeDown, -1, CurrentRangeDown},
    {kHitPwxCurrentTrace, kHitPwxCurrentTrace, -1, ToggleCurrentTrace},
    {kHitPwxVoltGain, kHitPwxVoltGain, -1, CycleVoltageGain},
    {kHitPwxCurrentGain, kHitPwxCurrentGain, -1, CycleCurrentGain},
    {kHitPwxTimebase.left(), kHitPwxTimebase.right(), -1, StepTimebase},
    {kHitPwxAcquisition.left(), kHitPwxAcquisition.right(), -1, StepAcquisition},
    {kHitPwxValueTable, kHitPwxValueTable, -1, NextValueTablePage},
};

}  // namespace

int64_t PWX_HandlePanelCommand(int64_t hitId) { return ALL_RunCommandTable(kPwxCommands, hitId); }

const CommandProfile kPwx70CommandProfile{
    .familyCommand = PWX_HandlePanelCommand,
    .settingsHelpButtonsAct = true,
    .afterAdvanced = PWX_CalcLayout,
    .saveExperiment = PWX70_SaveExperimentJson,
    .saveSession = PWX70_SaveSessionJson,
};

const CommandProfile kPwx700CommandProfile{
    .familyCommand = PWX_HandlePanelCommand,
    .afterAdvanced = PWX_CalcLayout,
};
