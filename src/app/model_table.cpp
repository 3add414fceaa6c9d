// The model table, the upward calls the shell registers, and the per-model steps of
// start-up and of the main loop.
#include "app/model_table.h"

#include <algorithm>
#include <vector>

#include "app/model_switch.h"
#include "common/setups.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "graph/mouse.h"
#include "picoammeter/pkm_channels.h"
#include "picoammeter/pkm_commands.h"
#include "picoammeter/pkm_display.h"
#include "picoammeter/pkm_family_ops.h"
#include "picoammeter/pkm_graph_draw.h"
#include "picoammeter/pkm_link.h"
#include "picoammeter/pkm_setup_members.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_channels.h"
#include "power/pwx_commands.h"
#include "power/pwx_display.h"
#include "power/pwx_family_ops.h"
#include "power/pwx_graph_draw.h"
#include "power/pwx_link.h"
#include "power/pwx_setup_members.h"
#include "power/pwx_state.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_setup_members.h"
#include "settings_window/settings_window.h"
#include "signature/sgx_channels.h"
#include "signature/sgx_commands.h"
#include "signature/sgx_display.h"
#include "signature/sgx_family_ops.h"
#include "tracer/trx_channels.h"
#include "tracer/trx_commands.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_display.h"
#include "tracer/trx_family_ops.h"
#include "tracer/trx_graph_draw.h"
#include "tracer/trx_link.h"
#include "tracer/trx_setup_members.h"

namespace {

constexpr const char* kTracerHelp = "help/TRX803_manual.md";
// What both picoammeters show after start-up, where ALL_ChooseModelTitle reads only the help
// member; a run-time switch prefers the switchHelp manual that each of the two rows names.
constexpr const char* kPicoammeterHelp = "help/PKM_manual.md";
constexpr const char* kSignatureHelp = "help/SGX_manual.md";
constexpr const char* kSignatureKind = "Analog Signature Analyser";
constexpr const char* kSignatureCalibration = "settings/SGX_cal.txt";

// A model that runs on the curve tracer's periodic procedure without a user interface
// of its own.
constexpr ModelRow TracerHosted(const char* name, const char* kind) {
  // Family Other makes ALL_MakeSwitchTitle leave the kind out, while the start-up title still has
  // it: the PZT300 ends its title with "PZT300 Potentiostat" at start-up and with "PZT300" after a
  // switch.
  return {.name = name,
          .kind = kind,
          .family = ModelFamily::Other,
          .ops = &kTrxHostedFamilyOps,
          .commands = &kTrxHostedCommandProfile};
}

// Builds the rows of the signature analysers, which differ only in name and Settings button (98
// for SGX400 up to 102 for SGX580). Manual, calibration file, hooks, commands and display are
// shared, so a change here reaches all five models.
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
          .ops = &kSgxFamilyOps,
          .commands = &kSgxCommandProfile,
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
     .ops = &kPwxFamilyOps,
     .drawGraph = &kPwx70GraphDrawing,
     .commands = &kPwx70CommandProfile,
     .comPort = &pwxComPort,
     .display = &kPwx70Display},
    {.name = "PWX700",
     .kind = "Power Analyser",
     .family = ModelFamily::PowerAnalyser,
     .developerOnly = true,
     .settingsButton = 104,
     .channels = &kPwxChannels,
     .ops = &kPwxFamilyOps,
     .drawGraph = &kPwx70GraphDrawing,
     .commands = &kPwx700CommandProfile,
     .display = &kPwx70Display},
    {.name = "TRX803",
     .kind = "Curve Tracer",
     .family = ModelFamily::CurveTracer,
     .help = kTracerHelp,
     .calibrationFile = "settings/TRX803_cal.txt",
     .settingsButton = 95,
     .settingsTag = true,
     .fallback = true,
     .link = &kTrxLinkProfile,
     .channels = &kTrxChannels,
     .ops = &kTrxFamilyOps,
     .drawGraph = &kTrxGraphDrawing,
     .commands = &kTrxCommandProfile,
     .comPort = &trx803ComPort,
     .display = &kTrxDisplay},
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
     .ops = &kPkmFamilyOps,
     .drawGraph = &kPkm600GraphDrawing,
     .commands = &kPkmCommandProfile,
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
     .ops = &kPkmFamilyOps,
     .drawGraph = &kPkm620GraphDrawing,
     .commands = &kPkmCommandProfile,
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

void ApplyTracerControls() { TRX_ApplyControlValues(); }

}  // namespace

// The array has static storage, so the span and pointers to its rows stay valid for the whole run.
std::span<const ModelRow> ALL_ModelTable() { return kModels; }

void ALL_InstallModelTables() {
  // Installed before the loop below, which walks the table through ALL_ModelRows.
  ALL_InstallModelTable(kModels);
  // The families' members of the settings file, once per family (two tables of one
  // family share their settings), before the setup members that take their ranges.
  std::vector<std::span<const SettingsBlock>> settings;
  for (const ModelRow& row : ALL_ModelRows()) {
    const std::span<const SettingsBlock> blocks = row.Ops().settings;
    // Two spans count as the same family's when they start at the same address; their contents are
    // not compared. PKM600 and PKM620 both point to kPkmFamilyOps, so the second of them adds
    // nothing. Families without settings are skipped before the comparison.
    if (blocks.empty() ||
        std::ranges::any_of(settings, [&](const auto& s) { return s.data() == blocks.data(); })) {
      continue;
    }
    settings.push_back(blocks);
  }
  ALL_InstallFamilySettings(settings);
  // Within each object of a setup file: the shared members, then the families' in
  // this order.
  ALL_InstallSetupMembers(
      {ALL_SharedSetupMembers(), TRX_SetupMembers(), PKM_SetupMembers(), PWX_SetupMembers()});
}

// The start-up title, also used by ALL_MakeSwitchTitle for models outside family Other. For the
// TRX803 the part after the dash reads "TRX803 Curve Tracer".
std::string ALL_MakeWindowTitle(const ModelRow& row) {
  return "ZELO " + ProgramVersion + " by Korvalen - " + row.name + " " + row.kind;
}

// Settles the stored model name as well as the title. An empty or unknown name becomes that of the
// fallback row, and a known one takes the table's spelling, so afterwards activeInstrument holds a
// name that the exact lookup of ALL_RunRedrawChain can find.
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

// Goes through ALL_StartModelRow instead of calling the hook itself, because that also records the
// row; without the record a later ALL_SwitchInstrument would not know whose shutdown to run first.
// An unknown name starts the fallback model.
int64_t ALL_RunModelStartup() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  ALL_StartModelRow(row != nullptr ? *row : ALL_FallbackModelRow());
  return 0;
}

// Looks the model up afresh at each pass, so a changed activeInstrument takes effect at the next
// one with nothing to re-register. Unlike the start-up there is no fallback here: with an unknown
// name the pass simply does no periodic work. The result is 0 whether or not a hook ran.
int64_t ALL_RunPeriodicProcedure() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  if (row != nullptr && row->Ops().periodic != nullptr) row->Ops().periodic();
  return 0;
}

int64_t ALL_RunRedrawChain() {
  // The exact lookup, unlike the one for the periodic procedure: a name in another letter case
  // draws nothing, and 0 tells the caller that no chain ran.
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  void (*redraw)() = row != nullptr ? row->RedrawChain() : nullptr;
  if (redraw == nullptr) return 0;
  redraw();
  return 1;
}

// Hands the lower folders the functions they call in folders above them, as plain pointers.
// ALL_InitialiseGlobals runs this before the state resets. Each registration made here has its own
// test in ALL_CheckProgramWiring, so one added here needs a test there too, or its absence would
// not be reported at start-up.
void ALL_RegisterUpwardCalls() {
  ALL_RegisterHitAreaClick(ALL_HandleHitAreaClick);
  ALL_RegisterSettingsWindow(TRX_SettingsWindow);
  // A setup's curve-tracer members are in every setup file: a family without controls
  // of its own still derives the tracer's values from them.
  ALL_RegisterSharedControls(ApplyTracerControls);
}

// Finds the first gap in what ALL_InitialiseGlobals installs, so it has to run after that. An
// empty `missing` means nothing is wrong so far, and each later test runs only while it is empty;
// the log therefore names one gap at a time, even when there are several.
bool ALL_CheckProgramWiring() {
  std::string missing;
  if (!ALL_HitAreaClickRegistered()) missing = "the press dispatcher";
  if (missing.empty() && !ALL_SettingsWindowRegistered()) missing = "the Settings window";
  if (missing.empty() && !ALL_SharedControlsRegistered()) missing = "the shared control values";
  if (missing.empty() && !ALL_FamilySettingsInstalled()) missing = "the families' settings";
  for (const ModelRow& row : ALL_ModelRows()) {
    if (!missing.empty()) break;
    // Tested first because the next condition dereferences row.ops. ALL_MissingFamilyHook gives
    // the name of a hook the family lacks, or an empty text when its table is complete.
    if (row.ops == nullptr) {
      missing = std::string("the family table of ") + row.name;
    } else if (const std::string_view hook = ALL_MissingFamilyHook(*row.ops); !hook.empty()) {
      missing = std::string("the ") + std::string(hook) + " hook of " + row.name + "'s family";
    }
  }
  // Exactly one row may carry the flag, at present TRX803: with none, an unknown model name would
  // have no row to fall back on, and with two the choice would be ambiguous.
  if (missing.empty() && std::ranges::count_if(ALL_ModelRows(), &ModelRow::fallback) != 1) {
    missing = "one fallback model";
  }
  if (missing.empty()) return true;
  ALL_WriteLog("Start-up refused: " + missing + " is not installed");
  return false;
}

// Walks the whole table, not just the active or last started model, so a family's endThreads hook
// is also called when that family was never started in this run and must cope with that.
void ALL_EndFamilyThreads() {
  std::vector<const FamilyOps*> ended;
  for (const ModelRow& row : ALL_ModelRows()) {
    const FamilyOps& ops = row.Ops();
    // Families are told apart by the address of their table, so each hook runs once: the five
    // signature analysers share kSgxFamilyOps, and only the first of their rows gets past this
    // test.
    if (ops.endThreads == nullptr || std::ranges::find(ended, &ops) != ended.end()) continue;
    ended.push_back(&ops);
    ops.endThreads();
  }
}
