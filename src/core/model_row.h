// The model row: every fact of one instrument model and the operation table through
// which shared code reaches the model's family (core/family_ops.h). The rows themselves are filled by the model
// table of the shell (app/model_table.cpp), the one place that lists the models; the
// shared layers below the families only ever see the active model's row.
//
// A hook whose type belongs to a higher folder is only declared here; the folder that
// owns the type defines it (LinkProfile: links/link_profile.h, ChannelTable:
// common/channels.h, CommandProfile: ribbon/dispatch.h, DisplayComposition:
// ribbon/compose.h). A null fact means "the model has nothing of the kind".
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "core/family_ops.h"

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
  // The row stands in for a model name without a row of its own, and names the model
  // of a fresh start (ALL_FallbackModelRow). One row of the table.
  bool fallback = false;

  // Serial or FTDI link behaviour (packet layout, decoder, output off); nullptr: the
  // model has no link of its own, the watchdog drops any port opened for it.
  const LinkProfile* link = nullptr;
  // Channel table installed for the model; nullptr: no channels.
  const ChannelTable* channels = nullptr;

  // The family's operation table (core/family_ops.h), shared by every row of the
  // family; nullptr: none (ALL_NoFamilyOps). Read through Ops().
  const FamilyOps* ops = nullptr;
  // The model's part of the main graph (graph/graph_draw.h): titles, key rows, extra
  // axis, marks, overlay lines, slope naming; read by the graph while composing (main
  // thread). nullptr: the model draws no main graph.
  const GraphDrawing* drawGraph = nullptr;
  // What the dispatcher's shared actions do for the model and the family's own
  // commands; nullptr: the defaults of a model without either.
  const CommandProfile* commands = nullptr;
  // The setting that holds the model's COM port number (shown by the comms readout);
  // nullptr: the curve tracer's port setting.
  int64_t* comPort = nullptr;   // written by the Settings window's Comms page
  // How the main display is composed: the areas shown and their drawers, the main
  // ribbon's per-model buttons (ribbon/compose.h). nullptr: the area backgrounds only.
  const DisplayComposition* display = nullptr;

  // The family's operation table, or the empty one.
  const FamilyOps& Ops() const { return ops != nullptr ? *ops : ALL_NoFamilyOps(); }
  // The family's redraw chain serves only a model with a display of its own; nullptr
  // for any other model of the family.
  void (*RedrawChain() const)() { return display != nullptr ? Ops().redraw : nullptr; }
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

// The row that stands in for a name without one of its own: the first row marked
// `fallback` (an empty row, name "", no hooks, when the table has none).
const ModelRow& ALL_FallbackModelRow();

// The row of activeInstrument (compared in upper case), or the fallback row. Never
// null. Main thread (activeInstrument is the main thread's).
const ModelRow& ALL_ActiveModelRow();
