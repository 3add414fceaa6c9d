// The serial service thread against a pseudo-terminal instrument: streaming packets,
// the watchdog ending the thread, restarts, and the orderly stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/model_row.h"
#include "links/link_profile.h"
#include "links/links_serial_fixture.h"
#include "links/register_frames.h"
#include "platform/clock.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_link.h"
#include "tracer/trx_state.h"

namespace {

using linktest::SerialLinkTest;

constexpr int64_t kLineBytesPerSecond = 115200 / 10;  // 8N1: ten bits per byte

sim::Bytes TrxPacket(int64_t k) {
  return sim::MakeTrxPacket(static_cast<uint16_t>(k), 0, 1, 2, 3, static_cast<int32_t>(k));
}

TEST_F(SerialLinkTest, ThreadKeepsUpWithAStreamAtLineRate) {
  Connect("TRX803", true);
  peer_->Stream(TrxPacket, kLineBytesPerSecond);
  // The stream is paced by the line rate (about 360 packets a second): 800 packets
  // take longer than the watchdog's 2000 ms, so only the packets keep the link up.
  ASSERT_TRUE(WaitFor([this] { return peer_->PacketsStreamed() >= 800; }));
  peer_->Silence();
  // Whatever was still queued when the stream stopped (a packet in flight included)
  // is worked off.
  EXPECT_TRUE(WaitFor([this] { return RxByteCount == 32 * peer_->PacketsStreamed(); }))
      << RxByteCount / 32 << " of " << peer_->PacketsStreamed() << " packets read";
  EXPECT_GE(peer_->PacketsStreamed(), 800);

  std::lock_guard<std::mutex> hold(CommsMutex);  // a consistent look at the counters
  EXPECT_EQ(status_USB, 1);
  EXPECT_TRUE(UsbComThread.IsRunning());
  EXPECT_EQ(BadPacketCount, 0);
  EXPECT_EQ(PacketValidFlag, 0);  // every good packet went to the decoder, which took it
  EXPECT_EQ(TRX_NewPacketFlag, 1);
  EXPECT_GE(peer_->PollCount(), 8);  // one every 250 ms
  EXPECT_EQ(peer_->BadFrameCount(), 0);
}

// Between passes the thread sleeps until its next deadline (held clock): the poll
// frame 250 ms after the last, the watchdog's moment 2000 ms after the last good
// packet, the rest of a packet begun; never longer than its longest wait.
TEST_F(SerialLinkTest, SleepsUntilThePollTheWatchdogOrAPacketsRest) {
  HoldClock(1000);
  Connect("TRX803", false);   // no thread: the passes are this test's
  struct Case {
    int64_t now, lastPoll, lastGood, wait;
  };
  const Case cases[] = {
      {1000, 1000, 1000, 250},   // just opened: the first poll
      {1100, 1000, 1000, 150},
      {1250, 1000, 1000, 1},     // due now: the shortest sleep, never none
      {1400, 1000, 1000, 1},     // overdue
      {2900, 2800, 1000, 101},   // the watchdog (3001) before the poll (3050)
      {3000, 2950, 1000, 1},
  };
  for (const Case& c : cases) {
    now_ = c.now;
    LastPollTime = c.lastPoll;
    LastGoodPacketTime = c.lastGood;
    EXPECT_EQ(ALL_ServiceWaitMs(kServiceLongestWaitMs), c.wait) << c.now;
  }
  now_ = 5000;
  LastPollTime = LastGoodPacketTime = 5000;
  EXPECT_EQ(ALL_ServiceWaitMs(40), 40) << "the longest wait bounds every deadline";

  // Whole packets waiting are all read in one pass; 10 bytes of the next one are left:
  // the thread sleeps the 22 bytes' time on the line (2 ms at 115200 baud).
  sim::Bytes bytes;
  for (int k = 0; k < 5; ++k) {
    const sim::Bytes packet = TrxPacket(k);
    bytes.insert(bytes.end(), packet.begin(), packet.end());
  }
  const sim::Bytes next = TrxPacket(5);
  bytes.insert(bytes.end(), next.begin(), next.begin() + 10);
  ASSERT_TRUE(peer_->Send(bytes));
  ASSERT_TRUE(WaitQueued(5 * 32 + 10));
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    RxByteCount = 0;
    EXPECT_EQ(ALL_ReadWaitingPackets(*ActiveLinkProfile.load()), 5);
    EXPECT_EQ(RxByteCount, 5 * 32);
    EXPECT_EQ(ALL_ServiceWaitMs(kServiceLongestWaitMs), 2);
    EXPECT_EQ(ALL_ServiceWaitMs(kServiceLongestWaitMs, false), 250) << "letting input gather: the poll";
  }

  ALL_CloseComPort();
  EXPECT_EQ(ALL_ServiceWaitMs(kServiceLongestWaitMs), kServiceLongestWaitMs);
}

// The sleeping thread still sends the poll and drops the link at their times.
TEST_F(SerialLinkTest, PollAndWatchdogFireAtTheirTimesOnAHeldClock) {
  HoldClock(1000);
  Connect("PKM700", true);
  now_ = 1000 + kPollIntervalMs - 1;
  plat::SleepMs(2 * kServiceLongestWaitMs);
  EXPECT_EQ(peer_->PollCount(), 0);
  now_ = 1000 + kPollIntervalMs;
  ASSERT_TRUE(WaitFor([this] { return peer_->PollCount() == 1; }));

  now_ = 1000 + kPacketTimeoutMs;   // not more than 2000 ms without a packet yet
  plat::SleepMs(2 * kServiceLongestWaitMs);
  EXPECT_EQ(status_USB, 1);
  now_ += 1;
  ASSERT_TRUE(WaitFor([] { return !UsbComThread.IsRunning(); }));
  EXPECT_EQ(status_USB, 0);
}

TEST_F(SerialLinkTest, WatchdogEndsTheThreadAndTheNextConnectStartsAnother) {
  for (const char* model : {"TRX803", "PKM700"}) {
    SCOPED_TRACE(model);
    HoldClock(1000);
    Connect(model, true);
    InstrumentState = 2;
    RxByteCount = 0;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(peer_->Send(TrxPacket(k)));
    if (std::string(model) == "TRX803") {
      // All three read before the clock moves: a packet read after it would count as
      // fresh and hold the watchdog off.
      const auto packetBytes = static_cast<int64_t>(TrxPacket(0).size());
      ASSERT_TRUE(WaitFor([packetBytes] { return RxByteCount == 3 * packetBytes; }));
    } else {
      // Passes of the thread with the bytes queued (seen by its poll): time to read wrongly.
      ASSERT_TRUE(WaitQueued(3 * 32));
      now_ += kPollIntervalMs;
      ASSERT_TRUE(WaitFor([this] { return peer_->PollCount() >= 1; }));
    }
    const int64_t goodBefore = LastGoodPacketTime;

    now_ = goodBefore + 2001;
    ASSERT_TRUE(WaitFor([] { return !UsbComThread.IsRunning(); })) << "the thread did not end";
    EXPECT_EQ(status_USB, 0);
    EXPECT_EQ(InstrumentState, 0);
    EXPECT_EQ(ServiceStopFlag, 1);
    EXPECT_TRUE(peer_->WaitForFarEndClosed(testsupport::kWaitLimitMs));
    if (std::string(model) == "PKM700") {
      EXPECT_EQ(RxByteCount, 0);  // nothing was read
    }

    // Reconnect: the finished thread is joined and a new one runs; its poll shows
    // that it goes on past the watchdog's check.
    peer_->ClearFrames();
    Connect(model, true);
    EXPECT_EQ(ServiceStopFlag, 0);
    now_ += kPollIntervalMs;
    EXPECT_TRUE(WaitFor([this] { return peer_->PollCount() >= 1; }));
    EXPECT_TRUE(UsbComThread.IsRunning());
    EXPECT_EQ(status_USB, 1);
    ALL_StopUsbComService();
    peer_->ClearFrames();
  }
}

// A family disconnects (stop flag set) and connects again at once, holding CommsMutex
// as it does: the old thread is still running but on its way out. The start must not
// count on it, nor wait for a lock it holds itself.
TEST_F(SerialLinkTest, RestartWhileTheOldThreadIsEnding) {
  Connect("TRX803", true);
  ASSERT_TRUE(WaitFor([] { return UsbComThread.IsRunning(); }));
  const auto before = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    ServiceStopFlag = 1;
    EXPECT_EQ(ALL_StartUsbComService(), 1);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_EQ(ServiceStopFlag, 0);
  // The new thread polls (every 250 ms): it runs and keeps the link.
  peer_->ClearFrames();
  EXPECT_TRUE(WaitFor([this] { return peer_->PollCount() >= 1; }));
  EXPECT_TRUE(UsbComThread.IsRunning());
}

// A stop whose bounded join timed out leaves the old thread running on its own. A
// connect meanwhile waits for it (bounded) or fails where the user sees it; it never
// opens a link that no thread polls, reads or watches.
std::atomic<bool> gReceiveEntered{false};
std::atomic<bool> gReleaseReceive{false};

void HangingReceive() {
  gReceiveEntered = true;
  testsupport::WaitFor([] { return gReleaseReceive.load(); }, 20000);
}

const LinkProfile kHangingProfile{"receive step that hangs", 0, nullptr, false, nullptr,
                                  HangingReceive, nullptr, nullptr, false, nullptr, nullptr};

TEST_F(SerialLinkTest, AConnectWaitsForAnOldThreadOrFailsVisibly) {
  gReceiveEntered = false;
  gReleaseReceive = false;
  Connect("TRX803", true);
  ActiveLinkProfile = &kHangingProfile;  // the thread's next pass hangs in it
  ASSERT_TRUE(WaitFor([] { return gReceiveEntered.load(); }));
  EXPECT_EQ(ALL_StopUsbComService(), 0);
  ASSERT_TRUE(UsbComThread.IsRunning());  // the join gave up on it

  {
    std::lock_guard<std::mutex> hold(CommsMutex);  // the families connect under it
    EXPECT_EQ(ALL_StartUsbComService(), 0);
    EXPECT_EQ(ALL_OpenComPort(linktest::kCom, linktest::kBaud), 0);
  }
  EXPECT_EQ(status_USB, 0);
  EXPECT_FALSE(ALL_IsComPortOpen());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kServiceStartFailureKind) + " - " +
                                               kServiceStartFailureCode + " | " + kServiceStillEndingText}));

  // An old thread that ends within the wait: the connect goes through.
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gReleaseReceive = true;
  });
  EXPECT_EQ(ALL_ConnectComPort(linktest::kCom, linktest::kBaud), 1);
  release.join();
  EXPECT_EQ(status_USB, 1);
  EXPECT_EQ(ServiceStopFlag, 0);
  EXPECT_TRUE(UsbComThread.IsRunning());
  EXPECT_EQ(ActiveLinkProfile.load(), ALL_ActiveModelRow().link);
}

TEST_F(SerialLinkTest, OrderlyStopSwitchesOffThenEndsTheThreadThenClosesThePort) {
  struct Case {
    const char* model;
    const std::string* request;  // the family's output request the stop switches off
  };
  const Case cases[] = {
      {"TRX803", &TRX_HvOnOff}, {"PKM600", &PKM_SourceOutputState}, {"PWX70", &PWX_CommsState}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TRX_HvOnOff = "On";
    PKM_SourceOutputState = "On";
    PWX_CommsState = "On";
    HoldClock(1000);
    Connect(c.model, true);
    peer_->ClearFrames();
    now_ = 1250;  // one poll due
    ASSERT_TRUE(WaitFor([this] { return peer_->PollCount() == 1; }));

    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(ALL_StopUsbComService(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
    EXPECT_EQ(*c.request, "Off");
    EXPECT_FALSE(UsbComThread.IsRunning());  // joined before the close
    EXPECT_EQ(status_USB, 0);
    EXPECT_FALSE(ALL_IsComPortOpen());
    EXPECT_TRUE(peer_->WaitForFarEndClosed(testsupport::kWaitLimitMs));

    // Nothing more reaches the wire: no thread polls, and a send does nothing.
    now_ = 5000;
    ALL_WriteRegisters(0, -32, 1);
    EXPECT_TRUE(peer_->WaitForDrained(testsupport::kWaitLimitMs));
    EXPECT_EQ(peer_->PollCount(), 1);
    EXPECT_EQ(peer_->BadFrameCount(), 0);
  }
}

TEST_F(SerialLinkTest, StopWithTheLinkDownLeavesTheThreadToTheQuitPath) {
  activeInstrument = "TRX803";
  ASSERT_EQ(ALL_StartUsbComService(), 1);  // the families start it before the open
  EXPECT_EQ(ALL_StopUsbComService(), 0);
  EXPECT_EQ(ServiceStopFlag, 0);  // not told to end
  EXPECT_TRUE(UsbComThread.IsRunning());

  EXPECT_EQ(ALL_EndUsbComService(), 0);  // the quit path ends it whatever the link state
  EXPECT_FALSE(UsbComThread.IsRunning());
}

// A thread left running idle (the port never opened) while the signature analysers'
// FTDI device holds status_USB: it must neither poll nor time that link out.
std::atomic<int64_t> gPassesSeen{0};
void CountPass() { gPassesSeen.fetch_add(1); }
LinkProfile gCountingProfile{};  // outlives the test: the thread may read it until TearDown

TEST_F(SerialLinkTest, AnIdleSerialThreadLeavesTheFtdiLinkAlone) {
  HoldClock(1000);
  activeInstrument = "TRX803";
  ASSERT_EQ(ALL_StartUsbComService(), 1);
  status_USB = 1;  // as SGX_OpenFtdi leaves it
  now_ = 10000;
  // The thread's passes leave no trace here: the model's own profile with a receive
  // step that counts them. The third pass's receive comes after two whole passes that
  // saw the link and the clock as set above.
  gCountingProfile = *ALL_ActiveModelRow().link;
  gCountingProfile.receive = CountPass;
  gPassesSeen = 0;
  ActiveLinkProfile = &gCountingProfile;
  ASSERT_TRUE(WaitFor([] { return gPassesSeen.load() >= 3; }));
  EXPECT_EQ(status_USB, 1);
  EXPECT_EQ(ServiceStopFlag, 0);
  EXPECT_EQ(TxByteCount, 0);  // no poll went anywhere
  status_USB = 0;
}

}  // namespace
