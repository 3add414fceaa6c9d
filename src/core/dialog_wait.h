// The waits of the dialogs' own event loops. A modal window's loop sleeps until a
// window event, a worker's hand-over (plat::WakeMainLoop ends the wait) or the
// window's own next timed work, never in a fixed short beat.
#pragma once
#include <cstdint>

#include "core/family_ops.h"   // kNothingDue

// The longest sleep of a dialog's loop: with nothing timed it still looks round once
// a second, as the main loop does.
constexpr int64_t kLongestDialogWaitMs = 1000;

// The wait before a dialog loop's next pass, ms, 0 .. kLongestDialogWaitMs: until
// `due` (a time of the program's clock; kNothingDue: nothing timed), 0 once it has
// come (`now` is the clock as the loop reads it). Pure.
int64_t ALL_DialogWaitMs(int64_t now, int64_t due);

