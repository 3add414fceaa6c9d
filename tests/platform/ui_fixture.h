// Fixture of the windowing tests: the application object made once, scripting on,
// and every window a test opened closed again with the script and the queue emptied.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace uitest {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::InitApplication());
    plat::EnableScripting(true);
    plat::ClearScript();
    plat::ClearShownDialogs();
    Drain();
  }

  void TearDown() override {
    for (int64_t w : opened_) plat::CloseWindow(w);
    plat::ClearScript();
    Drain();
    plat::EnableScripting(false);
  }

  // Opens a window that TearDown closes.
  int64_t Open(int64_t number, int w, int h, std::string_view title = "Test",
               unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinSizeable) {
    const int64_t n = plat::OpenWindow(number, 10, 10, w, h, title, flags);
    if (n) opened_.push_back(n);
    return n;
  }

  // The next event other than a focus loss; 0 when none came within maxMs after the
  // script's window steps were all taken (the first paint of a window may take a
  // while). Windows gain and lose the focus as tests open them; no test here is about
  // that.
  static int64_t Next(int maxMs = 200) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    auto end = Clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
      const size_t before = plat::ScriptStepsLeft();
      const int64_t e = plat::WaitEvent(5);
      if (e != 0 && e != plat::kEventDeactivate) return e;
      const auto now = Clock::now();
      if (plat::ScriptStepsLeft() != before) end = now + std::chrono::milliseconds(maxMs);
      if (now >= end || now >= giveUp) return 0;
    }
  }

  // Empties the event queue.
  static void Drain() {
    while (plat::WaitEvent(1) != 0) {
    }
  }

 private:
  std::vector<int64_t> opened_;
};

}  // namespace uitest
