// The command table of the main display.
#include "ribbon/dispatch.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "common/help.h"
#include "core/model_row.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "ribbon/command_table.h"
#include "ribbon/graph_commands.h"
#include "ribbon/recording.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_state.h"

namespace {

const CommandProfile kDefaultProfile{};

// The Settings window, registered by the shell at start-up (main thread).
int64_t (*gSettingsWindow)(int64_t context) = nullptr;

// Help topics set by the shared actions.
constexpr int64_t kTopicStepGenerator = 4;
constexpr int64_t kTopicConnection = 5;
constexpr int64_t kTopicHighVoltage = 6;
constexpr int64_t kTopicCursors = 10;
constexpr int64_t kTopicSweepSettings = 12;
constexpr int64_t kTopicPng = 13;
constexpr int64_t kTopicCsv = 14;
constexpr int64_t kTopicSetups = 17;
constexpr int64_t kTopicHfeGm = 22;
constexpr int64_t kTopicEarly = 23;

constexpr int64_t kModeAct = 7;
constexpr int64_t kModeToggleShown = 9;

// Calls a ribbon button procedure back in a mode, without drawing.
void Press(RibbonButtonProcedure* button, int64_t mode) { button(0, mode, 0, 0, 0, 0); }

// The two ways a press reaches a shared button: its ribbon button or panel item acts,
// its panel item's dot flips the item's shown flag.
template <RibbonButtonProcedure* Button>
int64_t Act(int64_t) {
  Press(Button, kModeAct);
  return 1;
}

template <RibbonButtonProcedure* Button>
int64_t ToggleShown(int64_t) {
  Press(Button, kModeToggleShown);
  return 1;
}

void OpenSettingsWindow(int64_t context) {
  if (gSettingsWindow != nullptr) gSettingsWindow(context);
}

void ToggleHelpViewer(int64_t topic) {
  if (IsHelpOpen == 1) {
    ALL_CloseHelp();
  } else {
    ALL_ShowHelp(topic);
  }
}

int64_t OpeningTopic(const CommandProfile& p) { return p.openAtHelpTopic ? HelpTopic : 0; }

// Settings and Help: the ribbon buttons and their items in the customisation panel
// act alike (the items' own procedures do nothing).
int64_t PressSettings(int64_t) {
  const CommandProfile& p = ALL_ActiveCommandProfile();
  if (p.settingsHelpButtonsAct) Press(ALL_RibbonSettingsButton, kModeAct);
  OpenSettingsWindow(OpeningTopic(p));
  return 1;
}

int64_t PressHelp(int64_t) {
  const CommandProfile& p = ALL_ActiveCommandProfile();
  if (p.settingsHelpButtonsAct) Press(ALL_RibbonHelpButton, kModeAct);
  ToggleHelpViewer(OpeningTopic(p));
  return 1;
}

// Connect, from the ribbon or the panel: the model's periodic procedure connects, or
// disconnects a live link.
int64_t PressConnect(int64_t) {
  if (ALL_ActiveCommandProfile().callsConnectButton) Press(ALL_RibbonConnectButton, kModeAct);
  ConnectRequestFlag = 1;
  return 1;
}

// HV, from the ribbon or the panel: the button, then the model's high-voltage request.
int64_t PressHighVoltage(int64_t) {
  Press(ALL_RibbonHvButton, kModeAct);
  const CommandProfile& p = ALL_ActiveCommandProfile();
  if (p.requestHighVoltage != nullptr) p.requestHighVoltage();
  return 1;
}

// The ribbon's CSV button: the model's own export when it has one.
int64_t PressCsvRibbon(int64_t) {
  const CommandProfile& p = ALL_ActiveCommandProfile();
  if (p.exportCsv != nullptr) {
    p.exportCsv();
  } else {
    Press(ALL_RibbonCsvButton, kModeAct);
  }
  return 1;
}

int64_t PressAdvanced(int64_t) {
  Press(ALL_RibbonAdvancedButton, kModeAct);
  const CommandProfile& p = ALL_ActiveCommandProfile();
  if (p.afterAdvanced != nullptr) p.afterAdvanced();
  return 1;
}

// The Comms item acts only while its readout is hidden.
int64_t PressCommsItem(int64_t) {
  if (RibbonShown[kHitComms.panel] == 0) Press(ALL_RibbonCommsButton, kModeAct);
  return 1;
}

// The comms readout: the press is taken and does nothing.
int64_t TakePress(int64_t) { return 1; }

int64_t NudgeDown(int64_t id) { return ALL_NudgeGraphCursor(ALL_FindGraphCursorCommand(id), -1); }
int64_t NudgeUp(int64_t id) { return ALL_NudgeGraphCursor(ALL_FindGraphCursorCommand(id), 1); }
int64_t PressCursorLabel(int64_t id) {
  return ALL_PressGraphCursorLabel(ALL_FindGraphCursorCommand(id));
}

template <DragCursor* Grip>
int64_t StartDrag(int64_t) {
  Grip->Dragging = 1;
  return 1;
}

int64_t ToggleCrosshair(int64_t) { return ALL_ToggleCrosshair(); }

int64_t PressRunStop(int64_t) {
  const CommandProfile& p = ALL_ActiveCommandProfile();
  if (p.runStop != nullptr) return p.runStop();
  return ALL_PressRecordRunStop(p);
}

int64_t PressPause(int64_t) { return ALL_PressRecordPause(ALL_ActiveCommandProfile()); }

// --- building the table

constexpr CommandEntry On(int64_t id, int64_t topic, int64_t (*action)(int64_t)) {
  return {.firstId = id, .lastId = id, .topic = topic, .action = action};
}

// A shared button: ribbon button and panel item act, the dot flips the shown flag (an
// id of 0 is no id: a press never carries it).
template <RibbonButtonProcedure* Button>
constexpr std::array<CommandEntry, 3> SharedButton(ButtonHitIds ids, int64_t topic) {
  return {{On(ids.ribbon, topic, Act<Button>), On(ids.panel, topic, Act<Button>),
           On(ids.dot, topic, ToggleShown<Button>)}};
}

// Both ids of a button whose ribbon button and panel item do the same.
constexpr std::array<CommandEntry, 2> Both(ButtonHitIds ids, int64_t topic,
                                           int64_t (*action)(int64_t)) {
  return {{On(ids.ribbon, topic, action), On(ids.panel, topic, action)}};
}

constexpr std::array<CommandEntry, 3> Cursor(CursorHitIds ids) {
  return {{On(ids.nudgeDown(), -1, NudgeDown), On(ids.nudgeUp(), -1, NudgeUp),
           On(ids.label(), -1, PressCursorLabel)}};
}

constexpr std::array<CommandEntry, 1> Single(int64_t id, int64_t topic,
                                             int64_t (*action)(int64_t)) {
  return {{On(id, topic, action)}};
}

template <size_t... N>
constexpr auto Join(const std::array<CommandEntry, N>&... parts) {
  std::array<CommandEntry, (N + ...)> all{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N),
   ...);
  return all;
}

// The actions that belong to no family, by hit id.
constexpr auto kSharedCommands = Join(
    // exports and setups
    SharedButton<ALL_RibbonPngButton>(kHitPng, kTopicPng),
    Single(kHitCsv.ribbon, kTopicCsv, PressCsvRibbon),
    SharedButton<ALL_RibbonCsvButton>({0, kHitCsv.panel, kHitCsv.dot}, kTopicCsv),
    SharedButton<ALL_RibbonSaveSetupButton>(kHitSaveSetup, kTopicSetups),
    SharedButton<ALL_RibbonLoadSetupButton>(kHitLoadSetup, kTopicSetups),
    // Settings, Help, Advanced, Info, Comms, logo
    Both(kHitSettings, -1, PressSettings),
    Both(kHitHelp, -1, PressHelp),
    Both(kHitAdvanced, -1, PressAdvanced),
    SharedButton<ALL_RibbonInfoButton>(kHitInfo, kTopicSweepSettings),
    Single(kHitComms.dot, kTopicConnection, ToggleShown<ALL_RibbonCommsButton>),
    Single(kHitComms.panel, kTopicConnection, PressCommsItem),
    Single(kHitComms.ribbon, -1, TakePress),
    Single(kHitLogo.panel, -1, Act<ALL_RibbonLogoButton>),
    // the graph's cursors, drag grips and crosshair
    Cursor(kHitCursorXA), Cursor(kHitCursorXB), Cursor(kHitCursorYA), Cursor(kHitCursorYB),
    Single(kHitOverviewMarkerA, -1, StartDrag<&OverviewMarkerA>),
    Single(kHitOverviewMarkerB, -1, StartDrag<&OverviewMarkerB>),
    Single(kHitSubGraphSplitter, -1, StartDrag<&SubGraphSplitter>),
    Single(kHitCrosshair, -1, ToggleCrosshair),
    // cursor and key buttons (Cursor Meas draws no dot: its dot id acts like the item)
    SharedButton<ALL_RibbonCursorXButton>(kHitCursorX, kTopicCursors),
    SharedButton<ALL_RibbonCursorYButton>(kHitCursorY, kTopicCursors),
    SharedButton<ALL_RibbonCursorSlopeButton>(kHitCursorSlope, kTopicCursors),
    SharedButton<ALL_RibbonKeyXButton>(kHitKeyX, kTopicCursors),
    SharedButton<ALL_RibbonKeyYButton>(kHitKeyY, kTopicCursors),
    SharedButton<ALL_RibbonKeyLargeButton>(kHitKeyLarge, kTopicCursors),
    SharedButton<ALL_RibbonKeyOrderButton>(kHitKeyOrder, kTopicCursors),
    SharedButton<ALL_RibbonGraphKeysButton>(kHitGraphKeys, kTopicCursors),
    SharedButton<ALL_RibbonCursorMeasButton>({0, kHitCursorMeas.panel, 0}, kTopicCursors),
    Single(kHitCursorMeas.dot, kTopicCursors, Act<ALL_RibbonCursorMeasButton>),
    // Connect
    Both(kHitConnect, kTopicConnection, PressConnect),
    // Run/Stop, Pause and the session browser
    Both(kHitRunStop, -1, PressRunStop),
    Both(kHitPause, -1, PressPause),
    std::array<CommandEntry, 1>{{{.firstId = kHitSessionTile.left(),
                                  .lastId = kHitSessionTile.belowRight(),
                                  .action = ALL_PressSessionTile}}},
    // HV and the curve tracer's measurement buttons
    Both(kHitHv, kTopicHighVoltage, PressHighVoltage),
    SharedButton<ALL_RibbonHfeGmButton>(kHitHfeGm, kTopicHfeGm),
    SharedButton<ALL_RibbonEarlyButton>(kHitEarly, kTopicEarly),
    SharedButton<ALL_RibbonBitStepButton>(kHitBitStep, kTopicStepGenerator));

// Two entries for one id would leave the second unreachable.
constexpr bool EachIdOnce() {
  for (size_t i = 0; i < kSharedCommands.size(); ++i) {
    for (size_t j = i + 1; j < kSharedCommands.size(); ++j) {
      const CommandEntry& a = kSharedCommands[i];
      const CommandEntry& b = kSharedCommands[j];
      if (a.lastId == 0 || b.lastId == 0) continue;
      if (a.firstId <= b.lastId && b.firstId <= a.lastId) return false;
    }
  }
  return true;
}
static_assert(EachIdOnce());

}  // namespace

void ALL_RegisterSettingsWindow(int64_t (*open)(int64_t context)) { gSettingsWindow = open; }

bool ALL_SettingsWindowRegistered() { return gSettingsWindow != nullptr; }

const CommandProfile& ALL_ActiveCommandProfile() {
  const ModelRow& row = ALL_ActiveModelRow();
  return row.commands != nullptr ? *row.commands : kDefaultProfile;
}

int64_t ALL_HandleHitAreaClick() {
  const int64_t id = HitAreaUnderMouse;
  const CommandProfile& profile = ALL_ActiveCommandProfile();
  if (id != 0 && ALL_RunCommandTable(kSharedCommands, id) == 0 &&
      profile.familyCommand != nullptr) {
    profile.familyCommand(id);
  }
  HitAreaUnderMouse = 0;
  if (IsHelpOpen == 1 && HelpTopic != LastHelpTopic) ALL_ShowHelpTopic(HelpTopic);
  LastHelpTopic = HelpTopic;
  return 0;
}
