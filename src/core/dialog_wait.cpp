// The waits of the dialogs' own event loops.
#include "core/dialog_wait.h"

#include <algorithm>

int64_t ALL_DialogWaitMs(int64_t now, int64_t due) {
  if (due == kNothingDue) return kLongestDialogWaitMs;
  if (due <= now) return 0;
  return std::min(due - now, kLongestDialogWaitMs);
}
