// The change of the active model while the program runs: the stop of the running link
// when the Settings window's Instrument page picks another model, and the rebuild of
// the program for it once that window has closed.
#pragma once
#include <cstdint>
#include <string>

#include "core/model_row.h"

// Runs the start-up set-up of a model's row and remembers the row as the one whose
// start-up ran last (whose shutdown a switch runs first). Main thread.
void ALL_StartModelRow(const ModelRow& row);

// The row whose start-up ran last; nullptr before any. Main thread.
const ModelRow* ALL_StartedModelRow();

// Stops the active model's instrument link through its row (the serial models' orderly
// stop, the signature analysers' own disconnect), whatever InstrumentState says, and
// sets InstrumentState to 0. Main thread. Returns 0.
int64_t ALL_StopServiceForInstrumentChange();

// Rebuilds the program for activeInstrument: ends what the previous model's start-up
// began, then title and manual, main window 26's title, channel table and nicknames,
// GraphXOffset 0, the new model's whole start-up set-up, the session list, the model's
// own last step and its "lastsave.json". Main thread. Returns 0.
int64_t ALL_SwitchInstrument();

// "ZELO " + version + " by Korvalen - " + the model, followed by a blank and its kind
// for the models with a family of their own (bare for the rest). Main thread.
std::string ALL_MakeSwitchTitle(const ModelRow& row);
