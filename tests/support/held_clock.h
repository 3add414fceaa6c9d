// Test support: a clock the test holds. While held, the program's elapsed-milliseconds
// clock (plat::ElapsedMs) reads this value, which only the test moves; threads of the
// program see every move at once.
#pragma once
#include <atomic>
#include <cstdint>

namespace testsupport {

class HeldClock {
 public:
  HeldClock() = default;
  ~HeldClock();  // gives the program its own clock back
  HeldClock(const HeldClock&) = delete;
  HeldClock& operator=(const HeldClock&) = delete;

  // From now on the program's clock reads `startMs` and then what the test sets.
  void Hold(int64_t startMs);
  // The program's own clock again; nothing when not held.
  void Release();

  HeldClock& operator=(int64_t ms) {
    ms_.store(ms);
    return *this;
  }
  HeldClock& operator+=(int64_t ms) {
    ms_.fetch_add(ms);
    return *this;
  }
  operator int64_t() const { return ms_.load(); }

 private:
  std::atomic<int64_t> ms_{0};
  bool held_ = false;
};

}  // namespace testsupport
