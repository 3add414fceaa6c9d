// The PWX70 calibration window (window 2362, "PWX70 Calibration"): a modal dialog with
// its own event loop, in which each gain of both channels is calibrated at a positive
// and a negative reference against a bench multimeter, the calibration file is
// written and loaded, and the device record is stored into the instrument or erased.
// The main loop waits meanwhile; the serial service thread goes on receiving.
//
// The instrument keeps only whole records: a store that is cut (the window closed
// during it, after asking, or the link lost) is never committed, and the close then
// sends no commit.
#pragma once
#include <cstdint>

#include "power/calibration/pwx70_cal_actions.h"

// The state of the window open now (or opened last), for tests. Main thread.
const Pwx70CalSession& PWX70_CalWindowSession();

// Opens the window and runs its loop until it closes; reports when the window cannot
// open. Main thread, blocks its caller. Returns 0.
int64_t PWX70_CalibrationWindow();
