// The power analysers' periodic procedure and the PWX70's performance log.
#pragma once
#include <cstdint>

// The power analysers' settings window. It has no event loop of its own: the main
// loop's event drain stops at each of its gadget events and leaves WindowEvent at
// 13100 (with its window and gadget as the last event's) for PWX_Tick.
constexpr int64_t kPwxSettingsWindow = 2362;

// PWX70 link states in InstrumentState.
constexpr int64_t kPwxDisconnected = 0;
constexpr int64_t kPwxConnecting = 11;
constexpr int64_t kPwxConnected = 1;

// Once per main-loop pass for PWX70 and PWX700, in this order: relayout on
// ResizePendingFlag, the mouse (only while window 2362 is closed), the PWX700 connect
// sequence, window 2362's events, the range application, the synthetic feed and (not
// PWX70) the block path, then for the PWX70 its link states under CommsMutex (connect
// and disconnect on ConnectRequestFlag, the status text), its readout texts and the
// data rates. Main thread; blocks 100 ms on a PWX70 connect, 50 ms on its disconnect,
// 250 ms in step 10 of the PWX700 sequence. Returns 0.
int64_t PWX_Tick();

// When PWX_Tick has work next (the operation table's nextPassDue): nothing timed while
// no link is up or being set up, nothing is recorded or synthesised, no block waits,
// window 2362 is closed and no timing statistics are kept; otherwise the next
// millisecond. Main thread.
int64_t PWX_NextPassDue(int64_t now);

// When timing statistics are on and 5000 ms have passed since the last line, appends a
// "PERF" line of the main loop's pass and redraw statistics to "PWX70_debug_log.txt".
// Main thread, once per pass for the PWX70. Returns 0.
int64_t PWX70_WritePerfLogLine();

