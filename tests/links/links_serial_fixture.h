// Fixture of the serial-link tests: the serial-peer fixture with a pseudo-terminal
// instrument registered as COM7.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "sim/pty_peer.h"
#include "support/serial_peer_test.h"

namespace linktest {

constexpr int64_t kCom = 7;
constexpr int64_t kBaud = 115200;

class SerialLinkTest : public testsupport::SerialPeerTest<sim::PtyPeer> {
 protected:
  void SetUp() override {
    SerialPeerTest::SetUp();
    if (HasFatalFailure()) return;
    peer_ = std::make_unique<sim::PtyPeer>(kCom);
    ASSERT_TRUE(peer_->Ok());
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
  static bool WaitQueued(int64_t count) {
    return WaitFor([count] { return ALL_ComBytesWaiting() >= count; });
  }

  // Register addresses of the peer's frames, in arrival order.
  std::vector<int64_t> Addresses() const {
    std::vector<int64_t> out;
    for (const sim::PeerFrame& f : peer_->Frames()) {
      if (f.registerWrite) out.push_back(f.address);
    }
    return out;
  }
};

}  // namespace linktest
