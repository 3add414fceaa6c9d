// The dispatcher of the main display: the command table that acts on the hit id a
// press found. The actions that belong to no family (exports, setups, Settings, Help,
// Advanced, Info, Comms, the graph's cursors and keys, Connect, recording and the
// session browser) are the ribbon's; a family's own ids go to the active model's row
// (its CommandProfile), and so do the few places where a shared action differs by
// model. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// How the shared actions treat one model, and the family's own commands. Every member
// has the default of a model with no family commands and no saved recordings.
struct CommandProfile {
  // The family's own hit ids (its panels, tiles and buttons): performs the id's action
  // and returns 1, or returns 0 when the id is not the family's.
  int64_t (*familyCommand)(int64_t hitId) = nullptr;
  // Run/Stop pressed; nullptr: the shared recorder starts, stops or resumes a
  // recording.
  int64_t (*runStop)() = nullptr;
  // The ribbon's CSV button (the customisation panel's CSV item always calls the
  // button); nullptr: the button's own export.
  int64_t (*exportCsv)() = nullptr;
  // The ribbon's HV button, after the button's own action: asks the instrument for
  // its high voltage. nullptr: the model has none.
  int64_t (*requestHighVoltage)() = nullptr;

  // Settings (1072) and Help (1081) call their button procedure in mode 7 before they
  // act.
  bool settingsHelpButtonsAct = false;
  // The Settings window and the help viewer open at the current help topic (else at
  // topic 0).
  bool openAtHelpTopic = false;
  // Connect calls the Connect button's procedure before it raises the request (false
  // for a model whose display has no shared Connect button).
  bool callsConnectButton = true;

  // Advanced pressed: after the button's mode 7 (a layout that must follow at once,
  // or a redraw request). nullptr: nothing more.
  int64_t (*afterAdvanced)() = nullptr;

  // --- the shared recorder
  // Help topic that Run/Stop sets first; -1 leaves the topic.
  int64_t recordTopic = -1;
  // The input range texts of channels 1 and 2 that segments record; nullptr: the
  // model has no ranges (the texts are recorded empty).
  void (*rangeTexts)(std::string* ch1, std::string* ch2) = nullptr;
  // Writers of the experiment file (the experiment id) and of the session file (a
  // path, "" for the saver's own default name); each 1 when written. nullptr: the model
  // writes no such file.
  int64_t (*saveExperiment)(std::string_view experimentId) = nullptr;
  int64_t (*saveSession)(std::string_view path) = nullptr;
  // A split recording's last part is named after the instrument's serial number
  // (DeviceId.SerialID) instead of model + "_Session".
  bool partNamedBySerial = false;
  // A stopped recording counts as saved (SessionLoadedFlag 1) once both files were
  // written, and a new recording clears that mark.
  bool stopMarksSaved = false;
};

// Runs the action of HitAreaUnderMouse (nothing for 0 or an id without one), sets it
// back to 0, moves an open help viewer to HelpTopic when the action changed it and
// remembers the topic in LastHelpTopic. Called on every press by the mouse handling
// (registered with ALL_RegisterHitAreaClick) and by the picoammeters' start of a recording. Dialogs the
// action opens run before it returns. Main thread. Returns 0.
int64_t ALL_HandleHitAreaClick();

// Registers the Settings window: opens it at the page of a help-topic context (0: its
// first page) and returns when it closes. The shell registers it once at start-up.
// Main thread.
void ALL_RegisterSettingsWindow(int64_t (*open)(int64_t context));
// True once the Settings window is registered (the shell's start-up refuses to run
// without).
bool ALL_SettingsWindowRegistered();

// The active model's command profile (the default profile when its row has none).
const CommandProfile& ALL_ActiveCommandProfile();
