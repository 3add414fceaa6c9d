// Arming and release of the calibration window's step sequencer (its pass and step
// table belong to the calibration window). Main thread, inside the window's loop.
#pragma once
#include <cstdint>

// Arms the sequencer for steps 1 .. lastStep: the first step runs at the next pass.
// A caller that starts elsewhere sets TRX_CalStep right after. Returns 0.
int64_t TRX_StartCalSequence(int64_t lastStep);

// Releases a step that waits for its completion. Returns 0.
int64_t TRX_ClearCalSequenceWait();
