// The command table of the main display.
#include "ribbon/dispatch.h"

#include "common/help.h"
#include "core/model_row.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "ribbon/graph_commands.h"
#include "ribbon/recording.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_state.h"

namespace {

const CommandProfile kDefaultProfile{};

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
bool Press(RibbonButtonProcedure* button, int64_t mode) {
  button(0, mode, 0, 0, 0, 0);
  return true;
}

// Sets the help topic, then calls the button back.
bool Press(int64_t topic, RibbonButtonProcedure* button, int64_t mode) {
  HelpTopic = topic;
  return Press(button, mode);
}

// The Settings window, registered by the shell at start-up (main thread).
int64_t (*gSettingsWindow)(int64_t context) = nullptr;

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
bool PressSettings(const CommandProfile& p) {
  if (p.settingsHelpButtonsAct) Press(ALL_RibbonSettingsButton, kModeAct);
  OpenSettingsWindow(OpeningTopic(p));
  return true;
}

bool PressHelp(const CommandProfile& p) {
  if (p.settingsHelpButtonsAct) Press(ALL_RibbonHelpButton, kModeAct);
  ToggleHelpViewer(OpeningTopic(p));
  return true;
}

// Connect, from the ribbon or the panel: the model's periodic procedure connects, or
// disconnects a live link.
bool PressConnect(const CommandProfile& p) {
  HelpTopic = kTopicConnection;
  if (p.callsConnectButton) Press(ALL_RibbonConnectButton, kModeAct);
  ConnectRequestFlag = 1;
  return true;
}

// HV, from the ribbon or the panel: the button, then the model's high-voltage request.
bool PressHighVoltage(const CommandProfile& p) {
  Press(kTopicHighVoltage, ALL_RibbonHvButton, kModeAct);
  if (p.requestHighVoltage != nullptr) p.requestHighVoltage();
  return true;
}

bool PressCsv(const CommandProfile& p) {
  HelpTopic = kTopicCsv;
  if (p.exportCsv != nullptr) {
    p.exportCsv();
    return true;
  }
  return Press(ALL_RibbonCsvButton, kModeAct);
}

bool PressAdvanced(const CommandProfile& p) {
  Press(ALL_RibbonAdvancedButton, kModeAct);
  if (p.afterAdvanced != nullptr) p.afterAdvanced();
  return true;
}

bool StartDrag(DragCursor& grip) {
  grip.Dragging = 1;
  return true;
}

// The actions that belong to no family; false when the id has none here.
bool RunSharedCommand(int64_t id, const CommandProfile& p) {
  switch (id) {
    // --- exports and setups
    case kHitPng.ribbon:
    case kHitPng.panel:
      return Press(kTopicPng, ALL_RibbonPngButton, kModeAct);
    case kHitPng.dot:
      return Press(kTopicPng, ALL_RibbonPngButton, kModeToggleShown);
    case kHitCsv.ribbon:
      return PressCsv(p);
    case kHitCsv.panel:
      return Press(kTopicCsv, ALL_RibbonCsvButton, kModeAct);
    case kHitCsv.dot:
      return Press(kTopicCsv, ALL_RibbonCsvButton, kModeToggleShown);
    case kHitSaveSetup.ribbon:
    case kHitSaveSetup.panel:
      return Press(kTopicSetups, ALL_RibbonSaveSetupButton, kModeAct);
    case kHitSaveSetup.dot:
      return Press(kTopicSetups, ALL_RibbonSaveSetupButton, kModeToggleShown);
    case kHitLoadSetup.ribbon:
    case kHitLoadSetup.panel:
      return Press(kTopicSetups, ALL_RibbonLoadSetupButton, kModeAct);
    case kHitLoadSetup.dot:
      return Press(kTopicSetups, ALL_RibbonLoadSetupButton, kModeToggleShown);

    // --- Settings, Help, Advanced, Info, Comms, logo
    case kHitSettings.ribbon:
    case kHitSettings.panel:
      return PressSettings(p);
    case kHitHelp.ribbon:
    case kHitHelp.panel:
      return PressHelp(p);
    case kHitAdvanced.ribbon:
    case kHitAdvanced.panel:
      return PressAdvanced(p);
    case kHitInfo.ribbon:
    case kHitInfo.panel:
      return Press(kTopicSweepSettings, ALL_RibbonInfoButton, kModeAct);
    case kHitInfo.dot:
      return Press(kTopicSweepSettings, ALL_RibbonInfoButton, kModeToggleShown);
    case kHitComms.dot:
      return Press(kTopicConnection, ALL_RibbonCommsButton, kModeToggleShown);
    case kHitComms.panel:
      HelpTopic = kTopicConnection;
      if (RibbonShown[kHitComms.panel] == 0) Press(ALL_RibbonCommsButton, kModeAct);
      return true;
    case kHitComms.ribbon:   // the comms readout: the press is taken and does nothing
      return true;
    case kHitLogo.panel:
      return Press(ALL_RibbonLogoButton, kModeAct);

    // --- the graph's cursors, drag grips and crosshair
    case kHitCursorXA.nudgeDown():
    case kHitCursorXB.nudgeDown():
    case kHitCursorYA.nudgeDown():
    case kHitCursorYB.nudgeDown():
      ALL_NudgeGraphCursor(ALL_FindGraphCursorCommand(id), -1);
      return true;
    case kHitCursorXA.nudgeUp():
    case kHitCursorXB.nudgeUp():
    case kHitCursorYA.nudgeUp():
    case kHitCursorYB.nudgeUp():
      ALL_NudgeGraphCursor(ALL_FindGraphCursorCommand(id), 1);
      return true;
    case kHitCursorXA.label():
    case kHitCursorXB.label():
    case kHitCursorYA.label():
    case kHitCursorYB.label():
      ALL_PressGraphCursorLabel(ALL_FindGraphCursorCommand(id));
      return true;
    case kHitOverviewMarkerA:
      return StartDrag(OverviewMarkerA);
    case kHitOverviewMarkerB:
      return StartDrag(OverviewMarkerB);
    case kHitSubGraphSplitter:
      return StartDrag(SubGraphSplitter);
    case kHitCrosshair:
      ALL_ToggleCrosshair();
      return true;

    // --- cursor and key buttons
    case kHitCursorX.ribbon:
    case kHitCursorX.panel:
      return Press(kTopicCursors, ALL_RibbonCursorXButton, kModeAct);
    case kHitCursorX.dot:
      return Press(kTopicCursors, ALL_RibbonCursorXButton, kModeToggleShown);
    case kHitCursorY.ribbon:
    case kHitCursorY.panel:
      return Press(kTopicCursors, ALL_RibbonCursorYButton, kModeAct);
    case kHitCursorY.dot:
      return Press(kTopicCursors, ALL_RibbonCursorYButton, kModeToggleShown);
    case kHitCursorSlope.ribbon:
    case kHitCursorSlope.panel:
      return Press(kTopicCursors, ALL_RibbonCursorSlopeButton, kModeAct);
    case kHitCursorSlope.dot:
      return Press(kTopicCursors, ALL_RibbonCursorSlopeButton, kModeToggleShown);
    case kHitKeyX.panel:
      return Press(kTopicCursors, ALL_RibbonKeyXButton, kModeAct);
    case kHitKeyY.panel:
      return Press(kTopicCursors, ALL_RibbonKeyYButton, kModeAct);
    case kHitKeyLarge.panel:
      return Press(kTopicCursors, ALL_RibbonKeyLargeButton, kModeAct);
    case kHitKeyOrder.panel:
      return Press(kTopicCursors, ALL_RibbonKeyOrderButton, kModeAct);
    case kHitGraphKeys.dot:
      return Press(kTopicCursors, ALL_RibbonGraphKeysButton, kModeToggleShown);
    case kHitGraphKeys.panel:
      return Press(kTopicCursors, ALL_RibbonGraphKeysButton, kModeAct);
    case kHitCursorMeas.dot:   // no dot is drawn; the id acts like the item
    case kHitCursorMeas.panel:
      return Press(kTopicCursors, ALL_RibbonCursorMeasButton, kModeAct);

    // --- Connect
    case kHitConnect.ribbon:
    case kHitConnect.panel:
      return PressConnect(p);

    // --- Run/Stop, Pause and the session browser
    case kHitRunStop.ribbon:
    case kHitRunStop.panel:
      if (p.runStop != nullptr) {
        p.runStop();
      } else {
        ALL_PressRecordRunStop(p);
      }
      return true;
    case kHitPause.ribbon:
    case kHitPause.panel:
      ALL_PressRecordPause(p);
      return true;
    case kHitSessionTile.left():
    case kHitSessionTile.right():
    case kHitSessionTile.value():
    case kHitSessionTile.aboveLeft():
    case kHitSessionTile.aboveRight():
    case kHitSessionTile.belowLeft():
    case kHitSessionTile.belowRight():
      ALL_PressSessionTile(id);
      return true;

    // --- HV and the curve tracer's measurement buttons
    case kHitHv.ribbon:
    case kHitHv.panel:
      return PressHighVoltage(p);
    case kHitHfeGm.ribbon:
    case kHitHfeGm.panel:
      return Press(kTopicHfeGm, ALL_RibbonHfeGmButton, kModeAct);
    case kHitHfeGm.dot:
      return Press(kTopicHfeGm, ALL_RibbonHfeGmButton, kModeToggleShown);
    case kHitEarly.ribbon:
    case kHitEarly.panel:
      return Press(kTopicEarly, ALL_RibbonEarlyButton, kModeAct);
    case kHitEarly.dot:
      return Press(kTopicEarly, ALL_RibbonEarlyButton, kModeToggleShown);
    case kHitBitStep.ribbon:
    case kHitBitStep.panel:
      return Press(kTopicStepGenerator, ALL_RibbonBitStepButton, kModeAct);
    case kHitBitStep.dot:
      return Press(kTopicStepGenerator, ALL_RibbonBitStepButton, kModeToggleShown);

    default:
      return false;
  }
}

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
  if (id != 0 && !RunSharedCommand(id, profile) && profile.familyCommand != nullptr) {
    profile.familyCommand(id);
  }
  HitAreaUnderMouse = 0;
  if (IsHelpOpen == 1 && HelpTopic != LastHelpTopic) ALL_ShowHelpTopic(HelpTopic);
  LastHelpTopic = HelpTopic;
  return 0;
}
