// The operation table of an instrument family: the procedures through which shared
// code reaches the family of the active model. Each family defines one table in its
// own folder (tracer/trx_family_ops.cpp, picoammeter/pkm_family_ops.cpp, ...); every
// model row points to its family's table (core/model_row.h). Where the models of one
// family differ, the family's procedure reads the difference from the active row.
//
// Every procedure is called on the main thread. A hook marked "required" is present in
// every table (checked by ALL_MissingFamilyHook); the others may be null, with the
// meaning written beside them.
#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "core/settings.h"

// A time (ms of the program's clock) that never comes: nothing is due.
constexpr int64_t kNothingDue = std::numeric_limits<int64_t>::max();

struct FamilyOps {
  // Required. Start-up set-up, after main window 26 has opened.
  void (*startup)() = nullptr;
  // Required. Once per main-loop pass.
  int64_t (*periodic)() = nullptr;
  // When the periodic procedure has timed work next (ms of the clock, `now` given),
  // should no window event and no worker's hand-over come first: the main loop sleeps
  // until then. kNothingDue: nothing timed. nullptr: a pass every millisecond.
  int64_t (*nextPassDue)(int64_t now) = nullptr;
  // The redraw chain of a model with a display of its own (ModelRow::display): graph
  // preparation and the display composition. nullptr: the family has none.
  void (*redraw)() = nullptr;
  // Per-model set-up: loads the model's calibration, configurations and controls.
  void (*loadModelData)() = nullptr;
  // Per-model set-up: builds the model's own ribbon buttons and their shown flags.
  void (*buildRibbon)() = nullptr;
  // After a setup file was applied: brings the family's controls in line with it.
  // nullptr: the setup's shared control values (ALL_ApplyRestoredSetupControls).
  void (*applyRestoredSetup)() = nullptr;
  // A menu event of the main window, left in WindowEvent by the main loop's drain.
  int64_t (*menuEvent)() = nullptr;
  // A close request of the main window: true when the family took it (one of its
  // windows closes instead of the program). nullptr: the program closes.
  bool (*takeCloseRequest)() = nullptr;
  // Window whose gadget events the periodic procedure handles itself: the main loop's
  // drain stops at such an event and leaves it in WindowEvent. 0: none.
  int64_t gadgetEventWindow = 0;
  // At the start of every main-loop pass (the pass-timing statistics); nullptr:
  // nothing.
  void (*beforePass)() = nullptr;
  // After every main-loop pass (the timing log line); nullptr: nothing.
  int64_t (*afterPass)() = nullptr;
  // The quit path, before the program's state goes away: ends the family's own worker
  // threads, each joined with a bound. Called once per family, whatever the active
  // model, so it does nothing for threads not running; nullptr: the family has none.
  int64_t (*endThreads)() = nullptr;
  // Loads a saved session file of the model for display: 1 when taken, 0 when refused
  // (the record on display stays as it was). nullptr: the family has no sessions.
  int64_t (*loadSession)(std::string_view path) = nullptr;
  // Stops the instrument link for a change of model (the instrument's output off, its
  // link closed, status_USB 0), whatever InstrumentState says; nullptr: the serial
  // link's orderly stop (ALL_StopUsbComService).
  void (*stopLink)() = nullptr;
  // Ends what `startup` began and the rest of the program does not end itself (the
  // family's thread joined, its menu removed) before another model is set up;
  // nullptr: nothing.
  void (*shutdown)() = nullptr;
  // Last step of a run-time switch to a model of the family; nullptr: nothing.
  void (*afterSwitch)() = nullptr;
  // Fills the shared CSV table with the run that the CSV Export button writes (41
  // columns, CsvTableRows set). nullptr: the fallback row's family's.
  int64_t (*buildRunExportTable)() = nullptr;
  // The family's calibration window, opened by the Settings window's calibration page:
  // modal, it returns 0 once it has closed (or at once when it refused to open). Main
  // thread. nullptr: the family has none.
  int64_t (*calibrationWindow)() = nullptr;
  // The family's own page of the Settings window (the page protocol of
  // settings_window/settings_window.h: mode "setup", "eventgadget" or "mainlogic", the
  // control of an event). Shown whatever the active model; nullptr: the family has none.
  int64_t (*settingsPage)(std::string_view mode, int64_t control) = nullptr;
  // The display decimation of the family's traces, chosen on the Settings window's
  // Graph page: 0 minimum/maximum, 1 largest-triangle. `setDecimation` stores the
  // choice and makes the next redraw decimate again from the full data. nullptr: the
  // family decimates nothing.
  int64_t (*decimation)() = nullptr;
  void (*setDecimation)(int64_t algorithm) = nullptr;
  // Writes the readable listing of the family's loaded calibration ("HUMAN.TXT" in the
  // working folder), shown nothing: 1 when written, 0 when the file could not be
  // created or written. nullptr: the family has none.
  int64_t (*writeReadableCalibration)() = nullptr;
  // The family's own members of the settings file, each run placed after a shared
  // member (core/settings.h); installed once per family at start-up. Empty: none.
  std::span<const SettingsBlock> settings = {};
};

// The table of a row without one (a model the program names but has no family for):
// every hook null.
const FamilyOps& ALL_NoFamilyOps();

// The name of the first required hook that ops lacks ("startup", "periodic"); empty
// when the table is complete.
std::string_view ALL_MissingFamilyHook(const FamilyOps& ops);
