// Fixture of the power-analyser tests: a fresh program folder as working folder, the
// program's globals at their initial values, headless dialogs, and a clock the test
// can hold still and move. Tests that talk to an instrument add a simulated PWX70 on
// COM7. Every test ends with the service thread ended and the port closed.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "sim/pwx_peer.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace pwxtest {

constexpr int64_t kCom = 7;

class PwxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    testsupport::BeginScriptedUi();
  }

  void TearDown() override {
    ALL_EndUsbComService();
    ALL_CloseComPort();
    plat::SetElapsedMsSourceForTest(nullptr);
    peer_.reset();
    testsupport::EndScriptedUi();
  }

  // A simulated PWX70 on COM7 (pwxComPort and trx803ComPort point at it).
  void StartPeer() {
    peer_ = std::make_unique<sim::PwxPeer>(kCom);
    ASSERT_TRUE(peer_->Ok());
  }

  // From now on the program's clock reads `now_`, which only the test moves.
  void HoldClock(int64_t start) {
    now_ = start;
    plat::SetElapsedMsSourceForTest([this] { return now_.load(); });
  }

  template <typename Condition>
  static bool WaitFor(Condition condition, int64_t timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Register writes the peer saw, as (address, value), in arrival order.
  std::vector<std::pair<int64_t, uint32_t>> Writes() const {
    std::vector<std::pair<int64_t, uint32_t>> out;
    for (const sim::PeerFrame& f : peer_->Port().Frames()) {
      if (f.registerWrite) out.emplace_back(f.address, f.value);
    }
    return out;
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title + " | " + d.text);
    return out;
  }

  testsupport::ProgramFolder folder_;  // first: the peer registers in it
  std::unique_ptr<sim::PwxPeer> peer_;
  std::atomic<int64_t> now_{0};
};

// Little-endian float pairs, as a sample message carries them.
inline std::vector<uint8_t> PairBytes(const std::vector<float>& volts, const std::vector<float>& amps) {
  std::vector<uint8_t> out;
  for (size_t k = 0; k < volts.size(); ++k) {
    for (const float f : {volts[k], amps[k]}) {
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(bits >> (8 * b)));
    }
  }
  return out;
}

}  // namespace pwxtest
