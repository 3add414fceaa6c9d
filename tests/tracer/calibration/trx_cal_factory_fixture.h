// Fixture of the factory panel's tests: the calibration window's fixture with a
// bench multimeter and a relay fixture on loopback, the program's device ports pointed
// at them, and a calibration file the instrument's scales give.
#pragma once
#include <memory>

#include "core/settings.h"
#include "links/bench_ports.h"
#include "links/bench_ports_testing.h"
#include "links/links_state.h"
#include "platform/tcp.h"
#include "sim/fixture_peer.h"
#include "sim/scpi_peer.h"
#include "tracer/calibration/trx_cal_factory.h"
#include "tracer/calibration/trx_cal_fixture.h"

namespace trxtest {

class FactoryTest : public CalWindowTest {
 protected:
  void SetUp() override {
    CalWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(meter_.Start());
    ASSERT_TRUE(fixture_.Start());
    ALL_SetBenchPortForTest(kDmmScpiPort, meter_.Port());
    ALL_SetBenchPortForTest(kFixturePort, fixture_.Port());
    dmmIPAddress = "127.0.0.1";
    fixtureIPAddress = "127.0.0.1";
  }
  void TearDown() override {
    plat::TcpClose(DmmConnection);
    plat::TcpClose(FixtureConnection);
    DmmConnection = 0;
    FixtureConnection = 0;
    ALL_SetBenchPortForTest(kDmmScpiPort, 0);
    ALL_SetBenchPortForTest(kFixturePort, 0);
    meter_.Stop();
    fixture_.Stop();
    CalWindowTest::TearDown();
  }

  // Script steps (queued from a Script) that connect both devices through the panel's
  // buttons.
  static void ConnectBoth() {
    plat::ScriptClickGadget(TRX_FactoryControls().dmmConnect);
    plat::ScriptClickGadget(TRX_FactoryControls().fixtureConnect);
  }

  sim::ScpiPeer meter_{120000};
  sim::FixturePeer fixture_{120000};
};

}  // namespace trxtest
