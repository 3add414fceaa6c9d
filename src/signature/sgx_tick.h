// The signature analysers' periodic procedure, run by the main loop once per pass.
#pragma once
#include <cstdint>

// One pass: resize, connect or disconnect, mouse, the automatic sequences, a pending
// layout (at most once per second of the local clock), a changed record's generator
// values, a changed generator's send request, the send while connected, a new
// signature, then the scope redraw and the panel redraw. A pass with a panel redraw
// ends there; the others update the data rates and track the link state. Menu events
// reach the menu handler through the main loop's drain. Main thread. Returns 0.
int64_t SGX_Tick();

// When SGX_Tick has work next (the operation table's nextPassDue): nothing timed while
// the link is down and seen down, no Connect, layout, signature or redraw waits;
// otherwise the next millisecond. The comms thread wakes the main loop when it hands
// over. Main thread.
int64_t SGX_NextPassDue(int64_t now);
