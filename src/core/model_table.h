// The per-model dispatch: for every model name the window-title kind, the help file
// given at start-up, the start-up set-up, the periodic procedure and the redraw chain
// that the main loop runs. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ModelRow {
  const char* name;            // model name as the program stores it (upper case)
  const char* kind;            // title text after the model name
  const char* help;            // HelpMarkdownFile at start-up; nullptr: unchanged
  void (*startup)();           // start-up set-up, run after main window 26 opened
  int64_t (*periodic)();       // once per main-loop pass
  void (*redraw)();            // redraw chain before the composition; nullptr: none
};

// The row of the model whose name equals model in upper case (the title, set-up and
// periodic choices); nullptr when none.
const ModelRow* ALL_FindModelRow(std::string_view model);

// The row whose name equals model exactly (the redraw choice); nullptr when none.
const ModelRow* ALL_FindModelRowExact(std::string_view model);

// "ZELO " + ProgramVersion + " by Korvalen - " + name + " " + kind.
std::string ALL_MakeWindowTitle(const ModelRow& row);

// Start-up title step: an empty activeInstrument becomes "TRX803"; the first row that
// matches its upper-case form sets MainWindowTitle, HelpMarkdownFile where the row
// gives one, and activeInstrument to the row's own name, so that a stored "trx803"
// runs as "TRX803" everywhere. No match: the TRX803 title and help file, and
// activeInstrument "TRX803". Returns 0.
int64_t ALL_ChooseModelTitle();

// Runs the start-up set-up of the upper-case activeInstrument's row (TRX803's for a
// name that has none). Returns 0.
int64_t ALL_RunModelStartup();

// Calls the periodic procedure of the upper-case activeInstrument's row; nothing for
// a name that has none. Returns 0.
int64_t ALL_RunPeriodicProcedure();

// Runs the redraw chain of the row named exactly activeInstrument, when it has one:
// the model's graph preparation, ALL_SetGraphRange where the model has a graph, and
// ALL_ComposeMainDisplay. Returns 1 when a chain ran, 0 otherwise.
int64_t ALL_RunRedrawChain();
