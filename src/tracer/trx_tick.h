// The curve tracer's periodic procedure.
#pragma once
#include <cstdint>

// Once per main-loop pass for TRX803 (and for TCX210, PZT300, PKM700 and PKM810):
// redoes the layout on ResizePendingFlag, handles the mouse, runs the connection and
// sweep state machine and copies new samples under CommsMutex; acts on and clears
// RunRequestFlag, TRX_ManualHalt and TRX_HvStartRequest. Main thread. Returns 0.
int64_t TRX803_Tick();
