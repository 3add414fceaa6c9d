// The picoammeters' periodic procedure: connecting, disconnecting, the watchdog, the
// automatic start of a recording and the data rates.
#include <gtest/gtest.h>

#include <string>

#include "common/common_state.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "platform/files.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_download_testing.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_state.h"

namespace {

using pkmtest::PkmTest;

class PkmTickTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    StartSim();
    peer_->SetTimeScale(20);  // a packet every 5 ms
    activeInstrument = "PKM600";
    PKM_SetAutoRunObserverForTest([this] { ++autoRuns_; });
  }

  void Click() {
    ConnectRequestFlag = 1;
    PKM600_Tick();
    EXPECT_EQ(ConnectRequestFlag, 0);
  }

  bool TickUntil(const std::function<bool()>& done, int64_t timeoutMs = 5000) {
    return WaitFor(
        [&] {
          PKM600_Tick();
          return done();
        },
        timeoutMs);
  }

  int autoRuns_ = 0;
};

TEST_F(PkmTickTest, ConnectingThenConnectedWithTheDownloadsSuffix) {
  PKM600_Tick();
  EXPECT_EQ(ConnectionStatusText, "Disconnected");
  peer_->Stall(true);
  Click();
  EXPECT_EQ(InstrumentState, 11);
  EXPECT_EQ(status_USB, 1);
  EXPECT_EQ(PKM_SourceOutputState, "On");
  EXPECT_EQ(peer_->Register(1) & 0x10000u, 0x10000u);  // the settings went out at connect
  PKM600_Tick();
  EXPECT_EQ(ConnectionStatusText, "Connecting...");

  peer_->Stall(false);
  ASSERT_TRUE(TickUntil([] { return InstrumentState == 1 && ConnectionStatusText != "Connecting..."; }));
  EXPECT_EQ(ConnectionStatusText.rfind("Connected (CAL#", 0), 0u) << ConnectionStatusText;
}

// The source codes follow the instrument's calibration as soon as one is in effect:
// without a calibration file the first frames carry the placeholder's codes and go
// out again once the download has loaded the instrument's own; with the file (kept by
// an earlier download) the first frames already carry its codes. Auto-range waits for
// a calibration in effect.
TEST_F(PkmTickTest, SourceCodesFollowTheInstrumentsCalibrationOnceItIsInEffect) {
  const int64_t placeholderZero = 15000;   // midpoint of 20000 / 10000
  const int64_t instrumentZero = 32500;    // midpoint of the simulator's 60000 / 5000
  modeChanOne = 1;
  PKM_Ch1RangeIndex = 3;   // a range auto-range could leave upwards
  PKM_UpdateControls();
  for (const bool fileKept : {false, true}) {
    SCOPED_TRACE(fileKept ? "calibration file kept" : "first connect, no calibration file");
    ASSERT_EQ(plat::FileExists("settings/PKM600_cal.JSON"), fileKept);
    peer_->Stall(true);
    Click();
    ASSERT_EQ(InstrumentState, 11);
    ASSERT_TRUE(WaitFor([&] { return peer_->Register(1) != 0; }));
    EXPECT_EQ(peer_->Register(7), fileKept ? instrumentZero : placeholderZero);
    EXPECT_EQ(PKM_CalInEffect, fileKept ? 1 : 0);
    if (!fileKept) {
      // Packets before the calibration: the readings move no range.
      const int64_t range = PKM_Ch1RangeIndex;
      PKM_AutoRangeCountCh1 = measurementCount - 1;
      PKM_Ch1Reading = 2 * kPkmFullScale[range];
      PKM_AutoRangePending = 1;
      PKM600_Tick();
      EXPECT_EQ(PKM_Ch1RangeIndex, range);
    }
    peer_->Stall(false);
    ASSERT_TRUE(TickUntil([] { return PKM_CalDownloadState >= 9; }, 10000)) << ConnectionStatusText;
    EXPECT_EQ(PKM_CalInEffect, 1);
    EXPECT_TRUE(TickUntil([&] { return peer_->Register(7) == static_cast<uint32_t>(instrumentZero); }));
    Click();
    ASSERT_EQ(InstrumentState, 0);
  }
}

TEST_F(PkmTickTest, ConnectClickWhileConnectingOrConnectedDisconnectsWithoutSettings) {
  for (const bool packets : {false, true}) {
    SCOPED_TRACE(packets ? "connected" : "connecting");
    peer_->Stall(!packets);
    Click();
    ASSERT_EQ(InstrumentState, 11);
    if (packets) {
      ASSERT_TRUE(TickUntil([] { return InstrumentState == 1; }));
    }
    peer_->Peer().ClearFrames();
    Click();
    EXPECT_EQ(InstrumentState, 0);
    EXPECT_EQ(status_USB, 0);
    EXPECT_EQ(ServiceStopFlag, 1);
    EXPECT_TRUE(peer_->Peer().WaitForFarEndClosed(testsupport::kWaitLimitMs));
    EXPECT_EQ(peer_->Peer().FrameCount(), 0u);  // the instrument keeps its run switch
    PKM600_Tick();
    EXPECT_EQ(ConnectionStatusText, "Disconnected");
  }
}

TEST_F(PkmTickTest, ASilentInstrumentIsDroppedByTheWatchdog) {
  HoldClock(10000);
  Click();
  ASSERT_TRUE(TickUntil([] { return InstrumentState == 1; }));
  peer_->Stall(true);
  // Packets still in flight stamp the held clock's time again: keep moving past them.
  ASSERT_TRUE(WaitFor([this] {
    now_ = LastGoodPacketTime + 2001;
    return status_USB == 0;
  }));
  EXPECT_EQ(InstrumentState, 0);
  PKM600_Tick();
  EXPECT_EQ(ConnectionStatusText, "Disconnected");
}

TEST_F(PkmTickTest, AVanishedPortIsDroppedNotShownConnected) {
  Click();
  ASSERT_TRUE(TickUntil([] { return InstrumentState == 1; }));
  peer_->Vanish();
  ASSERT_TRUE(TickUntil([] { return InstrumentState == 0; }));
  EXPECT_EQ(ConnectionStatusText, "Disconnected");
  EXPECT_EQ(ServiceStopFlag, 1);
  EXPECT_EQ(status_USB, 0);
}

TEST_F(PkmTickTest, OneAutomaticStartPerConnection) {
  autoRunOnConnect = 1;
  for (int connection = 1; connection <= 2; ++connection) {
    SCOPED_TRACE(connection);
    Click();
    ASSERT_TRUE(TickUntil([] { return InstrumentState == 1; }));
    const int64_t sent = peer_->PacketsSent();
    ASSERT_TRUE(TickUntil([&] { return peer_->PacketsSent() > sent + 20; }));
    EXPECT_EQ(autoRuns_, connection);
    EXPECT_EQ(IsRecording, 1);   // the automatic start recorded
    Click();
    ASSERT_EQ(InstrumentState, 0);
    // The user stops the recording before connecting again.
    HitAreaUnderMouse = kHitRunStop.ribbon;
    ALL_HandleHitAreaClick();
    ASSERT_EQ(IsRecording, 0);
  }

  // A recording already running is not started again.
  IsRecording = 1;
  Click();
  ASSERT_TRUE(TickUntil([] { return InstrumentState == 1; }));
  PKM600_Tick();
  EXPECT_EQ(autoRuns_, 2);
  EXPECT_EQ(PKM_AutoRunPending, 0);
}

TEST_F(PkmTest, RatesAreTheByteCountsOfEachSecondOver1024) {
  activeInstrument = "PKM600";
  HoldClock(5000);
  RateTimerStart = 4500;
  TxByteCount = 2048;
  RxByteCount = 5120;
  PKM600_Tick();
  EXPECT_EQ(CommsTxRate, 0.0);  // not a second yet
  now_ = 5500;
  PKM600_Tick();
  EXPECT_EQ(CommsTxRate, 2.0);
  EXPECT_EQ(CommsRxRate, 5.0);
  EXPECT_EQ(TxByteCount, 0);
  EXPECT_EQ(RateTimerStart, 5500);
  RxByteCount = 1024;
  now_ = 8000;  // longer than a second: not scaled
  PKM600_Tick();
  EXPECT_EQ(CommsRxRate, 1.0);
}

}  // namespace
