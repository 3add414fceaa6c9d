// The active model's list of saved session files, paged through without a dialog by
// the session-file tile and the signature analysers' control panel. The list itself
// (SessionFileList, SessionFileCount, SessionFileIndex) lives in common_state.h.
// Main thread.
#pragma once
#include <cstdint>
#include <string_view>

// Order of the session list: file names compared without their extension, digit runs
// by their number ("_part10" after "_part2", "01" before "2"), other bytes by their
// code (case counts); a name that begins another comes first ("x" before "x-002");
// equal keys by the whole path. Pure.
bool ALL_SessionFileBefore(std::string_view a, std::string_view b);

// Creates "sessions\" and "sessions\" + model + "\" when missing, lists the model
// folder's "*.json" files (any letter case, files only, at most 10000) into
// SessionFileList as full paths in ALL_SessionFileBefore order and makes the last one
// current (index 0 when none). Returns 0.
int64_t ALL_ScanSessionFiles();

// Moves the current entry by delta (clamped to the list) and loads it with the active
// model's session loader (its row's loadSession); when the loader takes it, marks the
// session loaded (SessionLoadedFlag, SessionFilePath) and redraws the display with the
// row's redraw chain. A refused file, or a model without sessions, leaves the display
// as it was. Nothing while a recording runs or is paused; an empty list is scanned
// first and nothing happens when it stays empty. Returns 0.
int64_t ALL_StepSessionFile(int64_t delta);
