// Fixture of the picoammeter tests: the serial-peer fixture with, on request, a
// simulated picoammeter on COM7.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/core_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "picoammeter/calibration/pkm_download_testing.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick_testing.h"
#include "platform/clock.h"
#include "sim/pkm_sim.h"
#include "support/serial_peer_test.h"

namespace pkmtest {

constexpr int64_t kCom = 7;

class PkmTest : public testsupport::SerialPeerTest<sim::PkmSim> {
 protected:
  void TearDown() override {
    ALL_EndUsbComService();  // no thread left to call an observer
    PKM_SetDownloadObserverForTest(nullptr);
    PKM_SetAutoRunObserverForTest(nullptr);
    plat::SetLocalTimeSourceForTest(nullptr);
    SerialPeerTest::TearDown();
  }

  // A simulated instrument on COM7, which both models' port settings then name.
  void StartSim() {
    peer_ = std::make_unique<sim::PkmSim>(kCom, calEraseGuard);
    ASSERT_TRUE(peer_->Ok());
    pkm600ComPort = kCom;
    pkm620ComPort = kCom;
  }
};

}  // namespace pkmtest
