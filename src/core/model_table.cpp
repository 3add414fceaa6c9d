// The per-model dispatch table and the models' start-up set-ups and redraw chains.
#include "core/model_table.h"

#include "core/core_state.h"
#include "core/setup_instrument.h"
#include "core/text.h"
#include "graph/axis_scale.h"
#include "picoammeter/pkm_graph.h"
#include "picoammeter/pkm_tick.h"
#include "platform/clock.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/pwx_graph.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"
#include "ribbon/compose.h"
#include "ribbon/recorder.h"
#include "signature/sgx_main.h"
#include "tracer/trx_graph.h"
#include "tracer/trx_tick.h"

namespace {

// --- start-up set-ups

void StartUserInterface() { ALL_SetupInstrument(); }

// Same steps as StartPwx700, plus the calibration file, which is read last, once the value table
// and the instrument set-up are done.
void StartPwx70() {
  PWX_InitValueTable();
  ALL_SetupInstrument();
  PWX70_LoadCalibrationFile("settings/PWX70_cal.JSON");
}

void StartPwx700() {
  PWX_InitValueTable();
  ALL_SetupInstrument();
}

// The common set-up comes first here, unlike in the PWX set-ups. The settings are loaded before
// the menu is built and communication starts.
void StartSignatureAnalyser() {
  ALL_SetupInstrument();
  SGX_LoadSettings();
  SGX_BuildMenuAndStartComms();
}

// --- redraw chains. A full scale is sign x mantissa x decade of its axis, read at
// the moment of each call (the scaling calls before it may change it).

double XFullScale() { return GraphXSign * GraphXFullScaleMantissa * GraphXDecade; }
// With sign -1, mantissa 5 and decade 0.001 the result is -0.005, so a reversed axis gets a
// negative full scale.
double YFullScale() { return GraphYSign * GraphYFullScaleMantissa * GraphYDecade; }

void RedrawPowerAnalyser() {
  // The flag is read once, so a change during the drawing cannot lead to a duration taken from a
  // start time that this pass never set.
  const bool timed = PWX_TimingStatsFlag == 1;
  if (timed) PWX_PerfRenderStart = plat::ElapsedMs();
  PWX_DrawGraph();
  ALL_SetGraphRange(0, XFullScale(), 0, YFullScale());
  ALL_ComposeMainDisplay();
  if (timed) {
    // The duration covers drawing, range and composition. From zeroed counters, passes of 12, 30
    // and 18 ms leave sum 60, count 3 and maximum 30, so the mean is 20.
    const int64_t duration = plat::ElapsedMs() - PWX_PerfRenderStart;
    PWX_PerfRenderSum += duration;
    PWX_PerfBlockCount += 1;
    if (duration > PWX_PerfRenderMax) PWX_PerfRenderMax = duration;
  }
}

void RedrawCurveTracer() {
  TRX_ComputeLiveGraphExtents(CursorXA.Value, CursorXB.Value);
  TRX_FormatRunSettingsSummary();
  ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
  ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
  TRX_InitTraceStyles();
  // Must follow both ALL_ComputeNiceScale calls, so that the full scales passed here are the ones
  // they leave behind.
  TRX_ComputeGraphScale(0, XFullScale(), 0, YFullScale());
  ALL_SelectAxisPrefix();
  // The full scales are worked out again rather than kept from the call above, so a mantissa or
  // decade changed in between still reaches the graph range.
  ALL_SetGraphRange(0, XFullScale(), 0, YFullScale());
  ALL_ComposeMainDisplay();
}

void RedrawPicoammeter() {
  PKM_UpdateReadouts();
  // A stopped session that still holds samples stays on the graph. With neither a recording nor
  // samples only the drawing is skipped; range and composition still run.
  if (IsRecording == 1 || SessionSampleCount > 0) PKM_DrawMainGraph();
  ALL_SetGraphRange(0, XFullScale(), 0, YFullScale());
  ALL_ComposeMainDisplay();
}

void RedrawSignature() {
  SGX_ComputePanelSizes();
  ALL_ComposeMainDisplay();
}

// Five rows share this text, so a change here alters the window title of each of those models.
constexpr const char* kSignatureKind = "Analog Signature Analyser";
constexpr const char* kSignatureHelp = "help/SGX_manual.md";
constexpr const char* kPicoammeterHelp = "help/PKM_manual.md";

// The models in the order in which they are compared; the first match wins.
constexpr ModelRow kModels[] = {
    {"PWX70", "Power Analyser", nullptr, StartPwx70, PWX_Tick, RedrawPowerAnalyser},
    {"PWX700", "Power Analyser", nullptr, StartPwx700, PWX_Tick, nullptr},
    {"TRX803", "Curve Tracer", "help/TRX803_manual.md", StartUserInterface, TRX803_Tick,
     RedrawCurveTracer},
    {"TCX210", "Thermocouple Interface", nullptr, StartUserInterface, TRX803_Tick, nullptr},
    {"PZT300", "Potentiostat", nullptr, StartUserInterface, TRX803_Tick, nullptr},
    {"PKM600", "Source Picoammeter", kPicoammeterHelp, StartUserInterface, PKM600_Tick,
     RedrawPicoammeter},
    {"PKM620", "Dual Source Picoammeter", kPicoammeterHelp, StartUserInterface, PKM620_Tick,
     RedrawPicoammeter},
    {"PKM700", "Dual Source Picoammeter", nullptr, StartUserInterface, TRX803_Tick, nullptr},
    {"PKM810", "HV Source-Picoammeter", nullptr, StartUserInterface, TRX803_Tick, nullptr},
    {"SGX400", kSignatureKind, kSignatureHelp, StartSignatureAnalyser, SGX_Tick, RedrawSignature},
    {"SGX401A", kSignatureKind, kSignatureHelp, StartSignatureAnalyser, SGX_Tick, RedrawSignature},
    {"SGX500", kSignatureKind, kSignatureHelp, StartSignatureAnalyser, SGX_Tick, RedrawSignature},
    {"SGX540", kSignatureKind, kSignatureHelp, StartSignatureAnalyser, SGX_Tick, RedrawSignature},
    {"SGX580", kSignatureKind, kSignatureHelp, StartSignatureAnalyser, SGX_Tick, RedrawSignature},
};

// The row that stands in for a model name without one of its own.
const ModelRow& FallbackRow() { return kModels[2]; }

}  // namespace

const ModelRow* ALL_FindModelRow(std::string_view model) {
  // Works because every name in kModels is upper case; a row with a lower-case letter could never
  // be found this way.
  return ALL_FindModelRowExact(ALL_UpperCase(model));
}

const ModelRow* ALL_FindModelRowExact(std::string_view model) {
  for (const ModelRow& row : kModels) {
    // Whole names are compared, so "PWX70" does not match the PWX700 row. The pointer refers to
    // the static table and stays valid for the whole run.
    if (model == row.name) return &row;
  }
  return nullptr;
}

std::string ALL_MakeWindowTitle(const ModelRow& row) {
  return "ZELO " + ProgramVersion + " by Korvalen - " + row.name + " " + row.kind;
}

int64_t ALL_ChooseModelTitle() {
  if (activeInstrument.empty()) activeInstrument = "TRX803";
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  // The fallback is picked by its position in kModels, so a row inserted above TRX803 would change
  // it and break the match with the name given to an empty activeInstrument.
  if (row == nullptr) row = &FallbackRow();
  MainWindowTitle = ALL_MakeWindowTitle(*row);
  if (row->help != nullptr) HelpMarkdownFile = row->help;
  // The model's own spelling: the exact tests of the redraw chain, the composition
  // and the set-up would miss a name stored in another letter case.
  activeInstrument = row->name;
  return 0;
}

int64_t ALL_RunModelStartup() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  (row != nullptr ? *row : FallbackRow()).startup();
  return 0;
}

int64_t ALL_RunPeriodicProcedure() {
  // Unlike the start-up, an unknown name gets no fallback here.
  if (const ModelRow* row = ALL_FindModelRow(activeInstrument)) row->periodic();
  return 0;
}

int64_t ALL_RunRedrawChain() {
  // A stored "pkm600" would get its periodic procedure but no redraw until ALL_ChooseModelTitle
  // has put the row's spelling in place.
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  // A known model can end here too: PWX700 has a row but no chain, so nothing is composed and the
  // result is 0.
  if (row == nullptr || row->redraw == nullptr) return 0;
  row->redraw();
  return 1;
}
