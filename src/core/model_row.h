// The model row: every fact of one instrument model and the hooks through which
// shared code reaches the model's family. The rows themselves are filled by the model
// table of the shell (app/model_table.cpp), the one place that lists the models; the
// shared layers below the families only ever see the active model's row.
//
// A hook whose type belongs to a higher folder is only declared here; the folder that
// owns the type defines it (LinkProfile: links/link_profile.h, ChannelTable:
// common/channels.h, CommandProfile: ribbon/dispatch.h, DisplayComposition:
// ribbon/compose.h). A null hook means "the model has nothing to do there".
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

struct LinkProfile;
struct ChannelTable;
struct DisplayComposition;
struct GraphDrawing;
struct CommandProfile;

enum class ModelFamily { CurveTracer, Picoammeter, PowerAnalyser, SignatureAnalyser, Other };

struct ModelRow {
  const char* name = nullptr;             // model name as the program stores it (upper case)
  const char* kind = nullptr;             // window-title text after the model name
  ModelFamily family = ModelFamily::Other;
  const char* help = nullptr;             // manual for the help viewer; nullptr: unchanged
  const char* calibrationFile = nullptr;  // key=value calibration store; nullptr: none
  const char* calibrationJson = nullptr;  // JSON calibration file; nullptr: none
  bool developerOnly = false;           // offered and kept only in developer mode
  // Manual chosen when a run-time model switch makes the model active; nullptr: as
  // `help` (which itself may leave the manual unchanged).
  const char* switchHelp = nullptr;
  // Number of the model's button on the Settings window's Instrument page (95..105);
  // 0: no button.
  int64_t settingsButton = 0;
  // The model has a tag in the model-tag row at the top of the Settings pages.
  bool settingsTag = false;

  // Serial or FTDI link behaviour (packet layout, decoder, output off); nullptr: the
  // model has no link of its own, the watchdog drops any port opened for it.
  const LinkProfile* link = nullptr;
  // Channel table installed for the model; nullptr: no channels.
  const ChannelTable* channels = nullptr;

  // Start-up set-up, after main window 26 has opened (main thread).
  void (*startup)() = nullptr;
  // Once per main-loop pass (main thread).
  int64_t (*periodic)() = nullptr;
  // The redraw chain: graph preparation and the display composition (main thread).
  void (*redraw)() = nullptr;
  // Per-model set-up: loads the model's calibration, configurations and controls.
  void (*loadModelData)() = nullptr;
  // Per-model set-up: builds the model's own ribbon buttons and their shown flags.
  void (*buildRibbon)() = nullptr;
  // After a setup file was applied: brings the model's controls in line with it.
  void (*applyRestoredSetup)() = nullptr;
  // A menu event of the main window, left in WindowEvent by the main loop's drain.
  int64_t (*menuEvent)() = nullptr;
  // A close request of the main window: true when the family took it (one of its
  // windows closes instead of the program).
  bool (*takeCloseRequest)() = nullptr;
  // Window whose gadget events the periodic procedure handles itself: the main loop's
  // drain stops at such an event and leaves it in WindowEvent. 0: none.
  int64_t gadgetEventWindow = 0;
  // True while the main loop keeps its pass and redraw timing statistics for this
  // model; nullptr: never.
  bool (*passTiming)() = nullptr;
  // After every main-loop pass (the timing log line); nullptr: nothing.
  int64_t (*afterPass)() = nullptr;
  // The quit path, before the program's state goes away: ends the family's own worker
  // threads, each joined with a bound. Called for every row, whatever the active
  // model, so it must do nothing for threads not running (main thread); nullptr: the
  // family has none.
  int64_t (*endThreads)() = nullptr;
  // Loads a saved session file of the model for display: 1 when taken, 0 when refused
  // (the record on display stays as it was). nullptr: the model has no sessions. Main
  // thread (the session browser and ALL_StepSessionFile).
  int64_t (*loadSession)(std::string_view path) = nullptr;
  // The model's part of the main graph (graph/graph_draw.h): titles, key rows, extra
  // axis, marks, overlay lines, slope naming; read by the graph while composing (main
  // thread). nullptr: the model draws no main graph.
  const GraphDrawing* drawGraph = nullptr;
  // Acts on the hit id a press found (HitAreaUnderMouse), called by the mouse handling
  // on every press (main thread); nullptr: presses do nothing.
  int64_t (*hitAreaClick)() = nullptr;
  // What the dispatcher's shared actions do for the model and the family's own
  // commands; nullptr: the defaults of a model without either.
  const CommandProfile* commands = nullptr;
  // Stops the model's instrument link for a change of model (the instrument's output
  // off, its link closed, status_USB 0), whatever InstrumentState says (main thread);
  // nullptr: the serial link's orderly stop (ALL_StopUsbComService).
  void (*stopLink)() = nullptr;
  // Ends what `startup` began and the rest of the program does not end itself (the
  // family's thread joined, its menu removed) before another model is set up (main
  // thread); nullptr: nothing.
  void (*shutdown)() = nullptr;
  // Last step of a run-time switch to this model (main thread); nullptr: nothing.
  void (*afterSwitch)() = nullptr;
  // Opens the Settings window at the page of a help-topic context (0: its first page)
  // and returns when it closes (main thread); nullptr: Settings opens nothing.
  int64_t (*settingsWindow)(int64_t context) = nullptr;
  // The setting that holds the model's COM port number (shown by the comms readout);
  // nullptr: the curve tracer's port setting.
  int64_t* comPort = nullptr;   // written by the Settings window's Comms page
  // How the main display is composed: the areas shown and their drawers, the main
  // ribbon's per-model buttons (ribbon/compose.h). nullptr: the area backgrounds only.
  const DisplayComposition* display = nullptr;
  // Fills the shared CSV table with the run that the CSV Export button writes (41
  // columns, CsvTableRows set). Main thread. nullptr: the fallback row's.
  int64_t (*buildRunExportTable)() = nullptr;
};

// Installs the model table (kept by reference; the rows must live as long as the
// program). Called once by the shell's initialisation pass before anything asks for
// a row. Main thread.
void ALL_InstallModelTable(std::span<const ModelRow> rows);

// Every row in the table's order (empty before the table is installed).
std::span<const ModelRow> ALL_ModelRows();

// The row whose name equals model in upper case; nullptr when none.
const ModelRow* ALL_FindModelRow(std::string_view model);

// The row whose name equals model exactly; nullptr when none.
const ModelRow* ALL_FindModelRowExact(std::string_view model);

// The row that stands in for a name without one of its own: the TRX803 row, found by
// name (an empty row with no hooks when the table has none).
const ModelRow& ALL_FallbackModelRow();

// The row of activeInstrument (compared in upper case), or the fallback row. Never
// null. Main thread (activeInstrument is the main thread's).
const ModelRow& ALL_ActiveModelRow();
