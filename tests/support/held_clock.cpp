/*
 * Hold installs a time source that reads this object through a captured pointer, so Release, which
 * the destructor also calls, must remove it first.
 */
#include "support/held_clock.h"

#include "platform/clock.h"

namespace testsupport {

HeldClock::~HeldClock() { Release(); }

void HeldClock::Hold(int64_t startMs) {
  ms_.store(startMs);
  held_ = true;
  plat::SetElapsedMsSourceForTest([this] { return ms_.load(); });
}

void HeldClock::Release() {
  if (!held_) return;
  held_ = false;
  plat::SetElapsedMsSourceForTest(nullptr);
}

}  // namespace testsupport
