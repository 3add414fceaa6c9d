// The wait a dialog's loop takes before its next pass.
#include "core/dialog_wait.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogWaitTest, SleepsUntilTheNextTimedWorkAtMostASecond) {
  struct Case {
    int64_t now, due, wait;
  };
  const Case cases[] = {
      {5000, kNothingDue, kLongestDialogWaitMs},   // nothing timed
      {5000, 5050, 50},                            // the 50 ms pass of a window
      {5000, 5001, 1},
      {5000, 5000, 0},                             // due now
      {5000, 120, 0},                              // overdue: at once, never negative
      {5000, 5000 + kLongestDialogWaitMs, kLongestDialogWaitMs},
      {5000, 5000 + kLongestDialogWaitMs + 1, kLongestDialogWaitMs},
      {-20, 30, 50},                               // a test's clock may start anywhere
      {0, kNothingDue - 1, kLongestDialogWaitMs},  // far off, no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ALL_DialogWaitMs(c.now, c.due), c.wait) << c.now << " " << c.due;
  }
}

}  // namespace
