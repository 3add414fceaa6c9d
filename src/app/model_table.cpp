// The model table, the models' start-up set-ups and redraw chains, and the per-model
// steps of start-up and of the main loop.
#include "app/model_table.h"

#include "app/model_switch.h"
#include "app/setup_instrument.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/axis_scale.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/pkm_channels.h"
#include "picoammeter/pkm_commands.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_display.h"
#include "picoammeter/pkm_graph_draw.h"
#include "picoammeter/pkm_strip_chart.h"
#include "picoammeter/pkm_link.h"
#include "picoammeter/pkm_model_setup.h"
#include "picoammeter/pkm_readouts.h"
#include "picoammeter/pkm_session_files.h"
#include "picoammeter/pkm_session_parts.h"
#include "picoammeter/pkm_setup_members.h"
#include "picoammeter/pkm_tick.h"
#include "platform/clock.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/pwx_channels.h"
#include "power/pwx_commands.h"
#include "power/pwx_display.h"
#include "power/pwx_graph.h"
#include "power/pwx_graph_draw.h"
#include "power/pwx_layout.h"
#include "power/pwx_link.h"
#include "power/pwx_model_setup.h"
#include "power/pwx_session_files.h"
#include "power/pwx_setup_members.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"
#include "ribbon/compose.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_setup_members.h"
#include "settings_window/settings_window.h"
#include "signature/sgx_channels.h"
#include "signature/sgx_commands.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_display.h"
#include "signature/sgx_main.h"
#include "signature/sgx_model_setup.h"
#include "signature/sgx_session_files.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_link.h"
#include "tracer/trx_channels.h"
#include "tracer/trx_commands.h"
#include "tracer/trx_display.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_graph_draw.h"
#include "tracer/trx_model_setup.h"
#include "tracer/trx_readouts.h"
#include "tracer/trx_record.h"
#include "tracer/trx_setup_members.h"
#include "tracer/trx_tick.h"

namespace {

// --- start-up set-ups

void StartUserInterface() { ALL_SetupInstrument(); }

void StartPwx70() {
  PWX_InitValueTable();
  ALL_SetupInstrument();
  PWX70_LoadCalibrationFile(ALL_ActiveModelRow().calibrationJson);
}

void StartPwx700() {
  PWX_InitValueTable();
  ALL_SetupInstrument();
}

void StartSignatureAnalyser() {
  ALL_SetupInstrument();
  SGX_LoadSettings();
  SGX_BuildMenuAndStartComms();
}

// --- redraw chains. A full scale is sign x mantissa x decade of its axis, read at
// the moment of each call (the scaling calls before it may change it).

double XFullScale() { return GraphXSign * GraphXFullScaleMantissa * GraphXDecade; }
double YFullScale() { return GraphYSign * GraphYFullScaleMantissa * GraphYDecade; }

void RedrawPowerAnalyser() {
  const bool timed = PWX_TimingStatsOn();
  if (timed) PWX_PerfRenderStart = plat::ElapsedMs();
  PWX_DrawGraph();
  ALL_SetGraphRange(0, XFullScale(), 0, YFullScale());
  ALL_ComposeMainDisplay();
  if (timed) {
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
  TRX_ComputeGraphScale(0, XFullScale(), 0, YFullScale());
  ALL_SelectAxisPrefix();
  ALL_SetGraphRange(0, XFullScale(), 0, YFullScale());
  ALL_ComposeMainDisplay();
}

void RedrawPicoammeter() {
  PKM_UpdateReadouts();
  if (IsRecording == 1 || SessionSampleCount > 0) PKM_DrawMainGraph();
  ALL_SetGraphRange(0, XFullScale(), 0, YFullScale());
  ALL_ComposeMainDisplay();
}

void RedrawSignature() {
  SGX_ComputePanelSizes();
  ALL_ComposeMainDisplay();
}

// --- restores of a setup file: the picoammeters update their controls, every other
// model takes the curve tracer's control values.

void ApplyTracerControls() { TRX_ApplyControlValues(); }
void ApplyPicoammeterControls() { PKM_UpdateControls(); }

int64_t HandleSignatureMenu() { return SGX_HandleMenuEvent(); }

// --- a model change while the program runs

void StopSignatureLink() { SGX_StopLinkForModelChange(); }
void ShutdownSignatureAnalyser() { SGX_StopMenuAndComms(); }

void AfterSwitchToPwx70() {
  PWX_CalcLayout();
  FullRedrawFlag = 1;
}

void AfterSwitchToPicoammeter() { PKM_InitRangeTable(); }

// --- the rows

constexpr const char* kTracerHelp = "help/TRX803_manual.md";
constexpr const char* kPicoammeterHelp = "help/PKM_manual.md";
constexpr const char* kSignatureHelp = "help/SGX_manual.md";
constexpr const char* kSignatureKind = "Analog Signature Analyser";
constexpr const char* kSignatureCalibration = "settings/SGX_cal.txt";

// A model that runs on the curve tracer's periodic procedure without a user interface
// of its own.
constexpr ModelRow TracerHosted(const char* name, const char* kind) {
  return {.name = name,
          .kind = kind,
          .family = ModelFamily::Other,
          .startup = StartUserInterface,
          .periodic = TRX803_Tick,
          .applyRestoredSetup = ApplyTracerControls,
          .hitAreaClick = ALL_HandleHitAreaClick,
          .commands = &kTrxHostedCommandProfile,
          .settingsWindow = TRX_SettingsWindow};
}

constexpr ModelRow SignatureAnalyser(const char* name, int64_t button) {
  return {.name = name,
          .kind = kSignatureKind,
          .family = ModelFamily::SignatureAnalyser,
          .help = kSignatureHelp,
          .calibrationFile = kSignatureCalibration,
          .developerOnly = true,
          .settingsButton = button,
          .settingsTag = true,
          .channels = &kSgxChannels,
          .startup = StartSignatureAnalyser,
          .periodic = SGX_Tick,
          .redraw = RedrawSignature,
          .buildRibbon = SGX_BuildModelRibbon,
          .applyRestoredSetup = ApplyTracerControls,
          .menuEvent = HandleSignatureMenu,
          .endThreads = SGX_EndCommsThread,
          .loadSession = ALL_LoadSessionJson,
          .hitAreaClick = ALL_HandleHitAreaClick,
          .commands = &kSgxCommandProfile,
          .stopLink = StopSignatureLink,
          .shutdown = ShutdownSignatureAnalyser,
          .settingsWindow = TRX_SettingsWindow,
          .display = &kSgxDisplay};
}

// The models in the order in which they are compared.
constexpr ModelRow kModels[] = {
    {.name = "PWX70",
     .kind = "Power Analyser",
     .family = ModelFamily::PowerAnalyser,
     .calibrationJson = "settings/PWX70_cal.JSON",
     .developerOnly = true,
     .settingsButton = 103,
     .settingsTag = true,
     .link = &kPwxLinkProfile,
     .channels = &kPwxChannels,
     .startup = StartPwx70,
     .periodic = PWX_Tick,
     .redraw = RedrawPowerAnalyser,
     .buildRibbon = PWX_BuildModelRibbon,
     .applyRestoredSetup = ApplyTracerControls,
     .takeCloseRequest = PWX_TakeCloseRequest,
     .gadgetEventWindow = kPwxSettingsWindow,
     .passTiming = PWX_TimingStatsOn,
     .afterPass = PWX70_WritePerfLogLine,
     .loadSession = PWX70_LoadSessionJson,
     .drawGraph = &kPwx70GraphDrawing,
     .hitAreaClick = ALL_HandleHitAreaClick,
     .commands = &kPwx70CommandProfile,
     .afterSwitch = AfterSwitchToPwx70,
     .settingsWindow = TRX_SettingsWindow,
     .comPort = &pwxComPort,
     .display = &kPwx70Display},
    {.name = "PWX700",
     .kind = "Power Analyser",
     .family = ModelFamily::PowerAnalyser,
     .developerOnly = true,
     .settingsButton = 104,
     .channels = &kPwxChannels,
     .startup = StartPwx700,
     .periodic = PWX_Tick,
     .applyRestoredSetup = ApplyTracerControls,
     .takeCloseRequest = PWX_TakeCloseRequest,
     .gadgetEventWindow = kPwxSettingsWindow,
     .hitAreaClick = ALL_HandleHitAreaClick,
     .commands = &kPwx700CommandProfile,
     .settingsWindow = TRX_SettingsWindow},
    {.name = "TRX803",
     .kind = "Curve Tracer",
     .family = ModelFamily::CurveTracer,
     .help = kTracerHelp,
     .calibrationFile = "settings/TRX803_cal.txt",
     .settingsButton = 95,
     .settingsTag = true,
     .link = &kTrxLinkProfile,
     .channels = &kTrxChannels,
     .startup = StartUserInterface,
     .periodic = TRX803_Tick,
     .redraw = RedrawCurveTracer,
     .loadModelData = TRX_LoadModelData,
     .buildRibbon = TRX_BuildModelRibbon,
     .applyRestoredSetup = ApplyTracerControls,
     .drawGraph = &kTrxGraphDrawing,
     .hitAreaClick = ALL_HandleHitAreaClick,
     .commands = &kTrxCommandProfile,
     .settingsWindow = TRX_SettingsWindow,
     .comPort = &trx803ComPort,
     .display = &kTrxDisplay,
     .buildRunExportTable = TRX_BuildRunExportTable},
    TracerHosted("TCX210", "Thermocouple Interface"),
    TracerHosted("PZT300", "Potentiostat"),
    {.name = "PKM600",
     .kind = "Source Picoammeter",
     .family = ModelFamily::Picoammeter,
     .help = kPicoammeterHelp,
     .calibrationFile = "settings/PKM600_cal.txt",
     .calibrationJson = "settings/PKM600_cal.JSON",
     .switchHelp = "help/PKM600_manual.md",
     .settingsButton = 96,
     .settingsTag = true,
     .link = &kPkmLinkProfile,
     .channels = &kPkmSingleChannels,
     .startup = StartUserInterface,
     .periodic = PKM600_Tick,
     .redraw = RedrawPicoammeter,
     .loadModelData = PKM_LoadModelData,
     .buildRibbon = PKM_BuildSingleRibbon,
     .applyRestoredSetup = ApplyPicoammeterControls,
     .endThreads = PKM_EndSessionPartWriter,
     .loadSession = PKM_LoadSessionJson,
     .drawGraph = &kPkm600GraphDrawing,
     .hitAreaClick = ALL_HandleHitAreaClick,
     .commands = &kPkmCommandProfile,
     .afterSwitch = AfterSwitchToPicoammeter,
     .settingsWindow = TRX_SettingsWindow,
     .comPort = &pkm600ComPort,
     .display = &kPkm600Display},
    {.name = "PKM620",
     .kind = "Dual Source Picoammeter",
     .family = ModelFamily::Picoammeter,
     .help = kPicoammeterHelp,
     .calibrationFile = "settings/PKM620_cal.txt",
     .calibrationJson = "settings/PKM620_cal.JSON",
     .switchHelp = "help/PKM620_manual.md",
     .settingsButton = 97,
     .settingsTag = true,
     .link = &kPkmLinkProfile,
     .channels = &kPkmDualChannels,
     .startup = StartUserInterface,
     .periodic = PKM620_Tick,
     .redraw = RedrawPicoammeter,
     .loadModelData = PKM_LoadModelData,
     .buildRibbon = PKM_BuildDualRibbon,
     .applyRestoredSetup = ApplyPicoammeterControls,
     .endThreads = PKM_EndSessionPartWriter,
     .loadSession = PKM_LoadSessionJson,
     .drawGraph = &kPkm620GraphDrawing,
     .hitAreaClick = ALL_HandleHitAreaClick,
     .commands = &kPkmCommandProfile,
     .afterSwitch = AfterSwitchToPicoammeter,
     .settingsWindow = TRX_SettingsWindow,
     .comPort = &pkm620ComPort,
     .display = &kPkm620Display},
    TracerHosted("PKM700", "Dual Source Picoammeter"),
    TracerHosted("PKM810", "HV Source-Picoammeter"),
    SignatureAnalyser("SGX400", 98),
    SignatureAnalyser("SGX401A", 99),
    SignatureAnalyser("SGX500", 100),
    SignatureAnalyser("SGX540", 101),
    SignatureAnalyser("SGX580", 102),
};

}  // namespace

std::span<const ModelRow> ALL_ModelTable() { return kModels; }

void ALL_InstallModelTables() {
  ALL_InstallModelTable(kModels);
  // Within each object of a setup file: the shared members, then the families' in
  // this order.
  ALL_InstallSetupMembers(
      {ALL_SharedSetupMembers(), TRX_SetupMembers(), PKM_SetupMembers(), PWX_SetupMembers()});
}

std::string ALL_MakeWindowTitle(const ModelRow& row) {
  return "ZELO " + ProgramVersion + " by Korvalen - " + row.name + " " + row.kind;
}

int64_t ALL_ChooseModelTitle() {
  if (activeInstrument.empty()) activeInstrument = ALL_FallbackModelRow().name;
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  if (row == nullptr) row = &ALL_FallbackModelRow();
  MainWindowTitle = ALL_MakeWindowTitle(*row);
  if (row->help != nullptr) HelpMarkdownFile = row->help;
  // The model's own spelling: the exact tests of the redraw chain, the composition
  // and the set-up would miss a name stored in another letter case.
  activeInstrument = row->name;
  return 0;
}

int64_t ALL_RunModelStartup() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  ALL_StartModelRow(row != nullptr ? *row : ALL_FallbackModelRow());
  return 0;
}

int64_t ALL_RunPeriodicProcedure() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  if (row != nullptr && row->periodic != nullptr) row->periodic();
  return 0;
}

int64_t ALL_RunRedrawChain() {
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  if (row == nullptr || row->redraw == nullptr) return 0;
  row->redraw();
  return 1;
}
