// Where a hit area of the running program's main window is on the X screen, for tests
// that click it with real mouse events.
#pragma once
#include <cstdint>

#include "support/program_process.h"
#include "support/x_session.h"

namespace testsupport {

// A checked build starting on a busy two-core machine can take tens of seconds to show
// its first frame; this wait only matters when something is wrong.
inline constexpr int64_t kFirstFrameWaitMs = 60000;

// The screen position of the centre of hit id's rectangle in window `window`, found anew
// for each click (the window grows to its minimum size after it is shown). False when
// the program reports no such area, or no window of its own shows, within the wait.
// Test thread.
inline bool OnScreen(XSession& x, ProgramProcess& program, int64_t window, int64_t id, int* sx,
                     int* sy) {
  XWindowPlace place;
  int hx = 0, hy = 0, top = 0;
  if (!program.WhereHit(window, id, kFirstFrameWaitMs, &hx, &hy, &top)) return false;
  if (!x.FindWindow(program.Pid(), "", kFirstFrameWaitMs, &place)) return false;
  *sx = place.x + hx;
  *sy = place.y + top + hy;
  return true;
}

}  // namespace testsupport
