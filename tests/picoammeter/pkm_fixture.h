// Fixture of the picoammeter tests: a fresh program folder, the program's globals at
// their initial values, headless dialogs and, on request, a simulated picoammeter on
// COM7 and a clock the test holds. Every test ends with the link stopped.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "picoammeter/calibration/pkm_download_testing.h"
#include "picoammeter/pkm_tick_testing.h"
#include "platform/clock.h"
#include "sim/pkm_sim.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace pkmtest {

constexpr int64_t kCom = 7;

class PkmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    testsupport::BeginScriptedUi();
  }

  void TearDown() override {
    ALL_EndUsbComService();
    ALL_CloseComPort();
    PKM_SetDownloadObserverForTest(nullptr);
    PKM_SetAutoRunObserverForTest(nullptr);
    plat::SetElapsedMsSourceForTest(nullptr);
    plat::SetLocalTimeSourceForTest(nullptr);
    sim_.reset();
    testsupport::EndScriptedUi();
  }

  // A simulated instrument on COM7, which both models' port settings then name.
  void StartSim() {
    sim_ = std::make_unique<sim::PkmSim>(kCom, calEraseGuard);
    ASSERT_TRUE(sim_->Ok());
    pkm600ComPort = kCom;
    pkm620ComPort = kCom;
  }

  // From now on the program's clock reads `now_`, which only the test moves.
  void HoldClock(int64_t start) {
    now_ = start;
    plat::SetElapsedMsSourceForTest([this] { return now_.load(); });
  }

  static bool WaitFor(const std::function<bool()>& condition, int64_t timeoutMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  testsupport::ProgramFolder folder_;  // first: the simulator registers in it
  std::unique_ptr<sim::PkmSim> sim_;
  std::atomic<int64_t> now_{0};
};

}  // namespace pkmtest
