// The power analysers' periodic procedure and the PWX70's performance log.
#pragma once
#include <cstdint>

// The power analysers' settings window. It has no event loop of its own: the main
// loop's event drain stops at each of its gadget events and leaves WindowEvent at
// 13100 (with its window and gadget as the last event's) for PWX_Tick.
constexpr int64_t kPwxSettingsWindow = 2362;

// Once per main-loop pass for PWX70 and PWX700: layout on ResizePendingFlag (closing
// and reopening the drawing screen around it), mouse handling, the gadget events of
// window 2362, closing that window on PWX_CloseWindowRequest, the connection sequence
// and the synthetic test signal. Main thread. Returns 0.
int64_t PWX_Tick();

// When timing statistics are on and 5000 ms have passed since the last line, appends a
// "PERF" line of the main loop's pass and redraw statistics to "PWX70_debug_log.txt".
// Main thread, once per pass for the PWX70. Returns 0.
int64_t PWX70_WritePerfLogLine();
