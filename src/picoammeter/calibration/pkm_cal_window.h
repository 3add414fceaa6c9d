// The picoammeter calibration window (window 3000, "Calibrate PKM ADC/DAC"): one modal
// dialog for the PKM600 (one channel) or PKM620 (two) with its own event loop, in
// which the source DACs and the eight input ranges are calibrated against a bench
// multimeter and the calibration is written to files and stored in the instrument.
// The main loop waits meanwhile; the serial service thread goes on decoding packets.
//
// Nothing it drives outlives it: every way out (its close box, the program's quit, a
// lost link) ends calibration mode and switches the source output off; a running
// upload or auto-adjustment ends with the window (a close during an upload asks first).
#pragma once
#include <cstdint>
#include <vector>

// The controls of the open window (or the one opened last) that have no fixed number.
struct PkmCalWindowControls {
  int64_t progress = 0;                 // the upload's progress bar
  std::vector<int64_t> instructions;    // the numbered labels, in their order
};

// The controls of the window open now (or opened last). Main thread.
const PkmCalWindowControls& PKM_CalWindowControls();

// Opens the window for the active model and runs its loop until it closes; refuses
// (after an "Info" report, the window closed again and nothing changed) when no
// instrument is connected, and reports when the window cannot open. Main thread,
// blocks its caller. Returns 0.
int64_t PKM_CalibrationWindow();
