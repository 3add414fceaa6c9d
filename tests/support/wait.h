// Test support: waiting for something another thread or process does. A test waits
// for the condition it needs, never for a fixed time, and never without a bound.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace testsupport {

// The bound of every wait for a condition that a passing test reaches in moments. It
// is generous because the suite runs under sanitizers on loaded machines: only a
// failing test ever waits it out.
inline constexpr int64_t kWaitLimitMs = 10000;

// Checks `condition` until it holds or `limitMs` has passed; true when it held (the
// last check comes after the limit, so a condition met just in time counts). Looks
// again after 1 ms at first, then less often (at most every 10 ms). Any thread.
template <typename Condition>
bool WaitFor(Condition condition, int64_t limitMs = kWaitLimitMs) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
  auto pause = std::chrono::milliseconds(1);
  while (!condition()) {
    if (Clock::now() > until) return condition();
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(10));
  }
  return true;
}

// Runs `step` (one pass of a loop of the calling thread, e.g. a main-loop pass or a
// wait for the next window event) until `condition` holds or `limitMs` has passed;
// true when it held. For conditions only the calling thread can bring about: the step
// is what makes progress, so nothing sleeps between the checks (a step that waits, as
// an event wait does, keeps the loop from spinning).
template <typename Condition, typename Step>
bool StepUntil(Condition condition, Step step, int64_t limitMs = kWaitLimitMs) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (Clock::now() > until) return condition();
    step();
  }
  return true;
}

}  // namespace testsupport
