// Fixture of the serial-link tests: a fresh program folder, the program's globals at
// their initial values, headless dialogs, a pseudo-terminal instrument registered as
// COM7, and a clock the test can hold still and move. Every test ends with the
// service thread ended and the port closed.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
#include "sim/pty_peer.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace linktest {

constexpr int64_t kCom = 7;
constexpr int64_t kBaud = 115200;

class SerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    testsupport::BeginScriptedUi();
    peer_ = std::make_unique<sim::PtyPeer>(kCom);
    ASSERT_TRUE(peer_->Ok());
  }

  void TearDown() override {
    ALL_EndUsbComService();
    ALL_CloseComPort();
    plat::SetElapsedMsSourceForTest(nullptr);
    peer_.reset();
    testsupport::EndScriptedUi();
  }

  // From now on the program's clock reads `now_`, which only the test moves.
  void HoldClock(int64_t start) {
    now_ = start;
    plat::SetElapsedMsSourceForTest([this] { return now_.load(); });
  }

  // Connects the way the families do: model, service thread (optional), port.
  void Connect(const std::string& model, bool withThread) {
    activeInstrument = model;
    if (withThread) {
      ASSERT_EQ(ALL_StartUsbComService(), 1);
    }
    ASSERT_EQ(ALL_OpenComPort(kCom, kBaud), 1);
  }

  // Waits until `count` bytes are queued at the program's end of the port.
  static bool WaitQueued(int64_t count, int64_t timeoutMs = 2000) {
    return WaitFor([count] { return ALL_ComBytesWaiting() >= count; }, timeoutMs);
  }

  template <typename Condition>
  static bool WaitFor(Condition condition, int64_t timeoutMs = 2000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Register addresses of the peer's frames, in arrival order.
  std::vector<int64_t> Addresses() const {
    std::vector<int64_t> out;
    for (const sim::PeerFrame& f : peer_->Frames()) {
      if (f.registerWrite) out.push_back(f.address);
    }
    return out;
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title + " | " + d.text);
    return out;
  }

  testsupport::ProgramFolder folder_;  // first: the peer registers in it
  std::unique_ptr<sim::PtyPeer> peer_;
  std::atomic<int64_t> now_{0};
};

}  // namespace linktest
