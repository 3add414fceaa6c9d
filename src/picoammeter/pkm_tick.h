// The picoammeters' periodic procedures.
#pragma once
#include <cstdint>

// Once per main-loop pass for the PKM600 (PKM620): layout on ResizePendingFlag, mouse
// handling, the newest sample, readouts and auto-range, and the connect/disconnect
// state machine, reading the decoder's values under CommsMutex; acts on and clears
// ConnectRequestFlag. Main thread. Returns 0.
int64_t PKM600_Tick();
int64_t PKM620_Tick();
