// The model table: one row per model the program knows (core/model_row.h), the only
// place that lists the models and wires their families in, and the per-model steps of
// start-up and of the main loop that go through it. Main thread only.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "core/model_row.h"

// Every row, in the order in which names are compared.
std::span<const ModelRow> ALL_ModelTable();

// Installs the model table (ALL_InstallModelTable), every family's members of the
// settings file (ALL_InstallFamilySettings; a failure is logged, and the start-up's
// wiring check refuses to go on) and the setup-file members of the shared code and of
// every family, in the file's order. Part of the initialisation pass; safe to repeat.
void ALL_InstallModelTables();

// "ZELO " + ProgramVersion + " by Korvalen - " + name + " " + kind.
std::string ALL_MakeWindowTitle(const ModelRow& row);

// Start-up title step: an empty activeInstrument becomes the fallback row's name; the row that
// matches its upper-case form sets MainWindowTitle, HelpMarkdownFile where the row
// gives one, and activeInstrument to the row's own name, so that a stored "trx803"
// runs as "TRX803" everywhere. No match: the fallback row's title and help file, and
// its name. Returns 0.
int64_t ALL_ChooseModelTitle();

// Runs the start-up set-up of the upper-case activeInstrument's row (the fallback
// row's for a name that has none). Returns 0.
int64_t ALL_RunModelStartup();

// Calls the periodic procedure of the upper-case activeInstrument's row; nothing for
// a name that has none. Returns 0.
int64_t ALL_RunPeriodicProcedure();

// Runs the redraw chain of the row named exactly activeInstrument, when it has one:
// the model's graph preparation, ALL_SetGraphRange where the model has a graph, and
// ALL_ComposeMainDisplay. Returns 1 when a chain ran, 0 otherwise.
int64_t ALL_RunRedrawChain();

// Registers the calls that lower folders make upwards: the ribbon's dispatcher for the
// mouse handling, the Settings window for the dispatcher, the tracer's control values
// for a restored setup. Part of the initialisation pass; safe to repeat.
void ALL_RegisterUpwardCalls();

// The start-up's check of the wiring: every upward call registered, every row's
// family table complete (ALL_MissingFamilyHook) and exactly one row the fallback. False, with a log line naming the
// first missing piece, when not; the program then does not start.
bool ALL_CheckProgramWiring();

// The quit path: each family's endThreads, once per family however many rows share
// its table.
void ALL_EndFamilyThreads();
