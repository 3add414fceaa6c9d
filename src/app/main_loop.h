// The main loop: one pass drains the window events, runs the active model's periodic
// procedure and the stream tick, and at most every 16 ms composes and shows the
// display; the pass in which QuitFlag is set saves "lastsave.json" and flushes the
// stream. Between passes the loop sleeps until a window event, a worker's wake-up
// (plat::WakeMainLoop) or the earliest deadline: the family's timed work, the stream's
// flush, and the next frame while the display may have changed. Main thread only.
#pragma once
#include <cstdint>

#include "core/family_ops.h"

// A redraw is due when the clock is more than this past LastRedrawTime.
constexpr int64_t kRedrawIntervalMs = 16;
// The first wait of a drain called on its own (ALL_DrainWindowEvents()).
constexpr int64_t kEventWaitMs = 1;
// The longest sleep between passes, even with nothing due: a slow heartbeat, so that
// what no one announced (a warning a worker logged) still shows within it.
constexpr int64_t kLongestLoopWaitMs = 1000;

// What the choice of the wait before the next pass looks at; times are ms of the
// program's clock.
struct LoopTimers {
  int64_t now = 0;
  int64_t familyDue = kNothingDue;   // the active family's next timed work (nextPassDue)
  int64_t streamDue = kNothingDue;   // the stream's next flush (ALL_PipelineNextDue)
  bool screenOpen = false;           // ScreenOpenFlag is 1
  bool displayStale = false;         // the screen may not show the state as it is now
  int64_t lastRedraw = 0;            // LastRedrawTime
  int64_t displayDue = kNothingDue;  // a look of the display ends (ALL_NextDisplayChange)
};

// The wait before the next pass, ms, 0 .. kLongestLoopWaitMs: until the earliest of
// the family's and the stream's deadlines and, while the screen is open, the end of a
// look of the display and, while the display is stale, the next redraw (more than
// kRedrawIntervalMs after the last).
// Deadlines already passed give 0. Pure.
int64_t ALL_ChooseLoopWait(const LoopTimers& t);

// Takes every pending window event and acts on it (the first wait at most
// firstWaitMs, the rest without waiting): size, close, minimise, restore, menu and the
// left-button messages of the main window. A left-button message ends the drain (the
// rest is taken at the next pass), so that the periodic procedure sees every press and
// release in order, however close together they came. Ends with WindowEvent 0, except
// that it stops at a gadget event of the window that the active model's row names (the
// power analysers' settings window 2362) and leaves WindowEvent 13100 for the periodic
// procedure (the rest of the queue is taken at the next pass). Returns 0.
int64_t ALL_DrainWindowEvents(int64_t firstWaitMs = kEventWaitMs);

// What a pass saw, for telling whether it may have changed what the display shows.
struct PassFacts {
  LoopTimers timers;            // from which the pass's wait was chosen
  int64_t now = 0;              // the clock after the wait
  bool tookEvent = false;       // the drain took a window event
  bool wokenByWorker = false;   // a worker's hand-over ended the wait
  bool buttonHeld = false;      // MouseDownFlag: the display follows the mouse
  bool fullRedraw = false;      // FullRedrawFlag
  bool resizePending = false;   // ResizePendingFlag
};
// A quiet pass leaves what the display shows as it was: none of the facts is set and
// none of the family's, the stream's or the display's deadlines had come by `now`. A
// pass changes the program's state only on an event, a worker's data or its timed
// work, each of which it is told by one of these. Pure.
bool ALL_PassIsQuiet(const PassFacts& f);

// The redraw of a pass: the active model's redraw chain (which composes the display),
// the language followed and the frame shown. Skipped, running nothing, while the last
// composition found the frame settled (ALL_DisplaySettled), less than
// kLongestLoopWaitMs ago, and every pass since then was quiet (quietPass for this one,
// ALL_PassIsQuiet). Returns 1 when the chain ran, 0 when skipped. Main thread.
int64_t ALL_RedrawDisplay(bool quietPass);

// One pass of the main loop, its wait for the next event or deadline first. Returns 1 when QuitFlag was set (the setup has been saved
// and the stream flushed; the loop must end), 0 otherwise.
int64_t ALL_RunMainLoopPass();
