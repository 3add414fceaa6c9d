// The main loop: one pass drains the window events, runs the active model's periodic
// procedure and the stream tick, and at most every 16 ms composes and shows the
// display; the pass in which QuitFlag is set saves "lastsave.json" and flushes the
// stream. Main thread only.
#pragma once
#include <cstdint>

// A redraw is due when the clock is more than this past LastRedrawTime.
constexpr int64_t kRedrawIntervalMs = 16;
// The longest wait for a window event; the loop's only sleep.
constexpr int64_t kEventWaitMs = 1;

// Takes every pending window event (each wait at most 1 ms) and acts on it: size,
// close, minimise, restore, menu and the left-button messages of the main window.
// A left-button message ends the drain (the rest is taken at the next pass), so that
// the periodic procedure sees every press and release in order, however close
// together they came. Ends with WindowEvent 0, except that it stops at a gadget event
// of the window that the active model's row names (the power analysers' settings window 2362) and leaves
// WindowEvent 13100 for the periodic procedure (the rest of the queue is taken at the
// next pass). Returns 0.
int64_t ALL_DrainWindowEvents();

// One pass of the main loop. Returns 1 when QuitFlag was set (the setup has been saved
// and the stream flushed; the loop must end), 0 otherwise.
int64_t ALL_RunMainLoopPass();
