// The picoammeters' periodic procedures.
#pragma once
#include <cstdint>

// Once per main-loop pass for the PKM600 (PKM620), which open pkm600ComPort
// (pkm620ComPort): records the newest sample, updates the readouts, runs auto-range
// and the mouse, redoes the layout on ResizePendingFlag, runs the connection state
// machine under CommsMutex (0 disconnected, 11 connecting, 1 connected; the Connect
// request toggles, and is cleared whether used or not), starts the recording once
// after a connect when asked to, and turns the byte counts into kB/s once a second.
// Main thread, CommsMutex not held. Returns 0.
int64_t PKM600_Tick();
int64_t PKM620_Tick();
// The same for the active model, on the port setting its row names (ModelRow comPort;
// the PKM600's when the row names none).
int64_t PKM_Tick();

// When the periodic procedure has work next (the operation table's nextPassDue):
// nothing timed while the link is down, nothing is recorded and no session part waits;
// with the link up, the next rate readout (the service thread wakes the loop for each
// packet); otherwise the next millisecond. Main thread.
int64_t PKM_NextPassDue(int64_t now);
