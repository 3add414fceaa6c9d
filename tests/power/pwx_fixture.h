// Fixture of the power-analyser tests: the serial-peer fixture; tests that talk to an
// instrument add a simulated PWX70 on COM7.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "sim/pwx_peer.h"
#include "support/serial_peer_test.h"

namespace pwxtest {

constexpr int64_t kCom = 7;

class PwxTest : public testsupport::SerialPeerTest<sim::PwxPeer> {
 protected:
  // A simulated PWX70 on COM7 (pwxComPort and trx803ComPort point at it).
  void StartPeer() {
    peer_ = std::make_unique<sim::PwxPeer>(kCom);
    ASSERT_TRUE(peer_->Ok());
  }

  // Register writes the peer saw, as (address, value), in arrival order.
  std::vector<std::pair<int64_t, uint32_t>> Writes() const {
    std::vector<std::pair<int64_t, uint32_t>> out;
    for (const sim::PeerFrame& f : peer_->Port().Frames()) {
      if (f.registerWrite) out.emplace_back(f.address, f.value);
    }
    return out;
  }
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
