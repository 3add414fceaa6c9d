// Arming and release of the calibration window's step sequencer (its pass and step
// table belong to the calibration window). Main thread, inside the window's loop.
#pragma once
#include <cstdint>

// Arms the sequencer for steps 1 .. lastStep: the first step runs at the next pass.
// A caller that starts elsewhere sets TRX_CalStep right after. Returns 0.
int64_t TRX_StartCalSequence(int64_t lastStep);

// Releases a step that waits for its completion. Returns 0.
int64_t TRX_ClearCalSequenceWait();

// Releases the step that waits, as above, after its handler failed: when the failing
// handler was triggered by the running sequence (a hold is pending, or a step was
// dispatched in this pass), the step is marked failed so that the sequencer stops the
// run in its next pass. Returns 0.
int64_t TRX_FailCalSequenceWait();
