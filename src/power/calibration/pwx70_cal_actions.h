// What the PWX70 calibration window's controls do: range selection, captures, the
// multimeter, the calibration file (load, create), the store into the instrument and
// the erase. Main thread, inside the window's loop.
#pragma once
#include <cstdint>

#include "power/calibration/pwx_cal_widgets.h"

// The open window's state beside its controls.
struct Pwx70CalSession {
  int64_t progress = 0;        // the store's progress bar
  PwxDmmPanel dmm;             // the multimeter row
  bool storeCut = false;       // a store of this window ended before its last pair
};

// Acts on the control that produced this pass's event (0: none). Returns 0.
int64_t PWX70_HandleCalibrationWindowEvent(int64_t gadget, Pwx70CalSession* session);

// The store's share of a pass: the next pair when one is due, with the caption and the
// progress bar; the bar hidden and "STORE Cal." again after the last (whose commit the
// step sends). Returns 0.
int64_t PWX70_PaceCalStore(Pwx70CalSession* session);

// Ends a running store without its commit, restores the caption and bar, and notes
// that the instrument holds a partial record. Returns 0.
int64_t PWX70_CutCalStore(Pwx70CalSession* session);
