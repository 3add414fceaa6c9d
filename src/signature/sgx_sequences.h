// The signature analysers' automatic sequences: the automatic freeze of the basic mode
// (a golden and then a DUT signature frozen from steady live signatures) and AUTO TEST
// (the untested records with a golden signature measured one after the other and
// marked "Good" or "Bad"). The periodic procedure runs one step per pass.
#pragma once
#include <cstdint>
#include <string_view>

// Checks of a steady signature needed by a capture delay text ("10 cycles" -> 10);
// 5 for any other text. Pure.
int64_t SGX_CaptureDelayChecks(std::string_view delay);
// The compared percent of a match threshold text ("1.50%" -> 1.5); 0 for any other
// text. Pure.
float SGX_ThresholdPercent(std::string_view threshold);

// Run state 1 becomes 3 and 3 becomes 1 (AUTO TEST step back to 0), then the controls
// are refreshed. Main thread. Returns 0.
int64_t SGX_ToggleAutoRun();

// One step of the sequence of the run state (idle: the automatic freeze while
// SGX_CaptureRequest is 1; 3: AUTO TEST; any other state becomes 1). While the link is
// down nothing steps; when it comes back the stable count and the last check start
// afresh, so that no record is judged on a check made before the drop. Main thread.
void SGX_RunStateStep();

// After the run-state step: a changed run state is remembered (entering AUTO TEST
// restarts the stable count) and the controls are refreshed. Main thread.
void SGX_RunStateChangeStep();
