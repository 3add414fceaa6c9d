// The PWX70 against the simulated instrument: connecting, the status texts, the
// disconnect, the watchdog's report; and the debug log's two writers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/files.h"
#include "power/pwx_fixture.h"
#include "power/pwx_link.h"
#include "power/pwx_reports.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace {

using pwxtest::PwxTest;

// Runs the connection against a simulated instrument, and checks the report and performance texts
// as plain functions of a filled-in struct. Setting ConnectRequestFlag and running PWX_Tick starts
// or ends the link; in between a service thread talks to the peer, so the tests wait on shared
// counters and states before they check results. The clock is held, so timeouts and log intervals
// follow now_ alone. Status texts are refreshed by PWX_Tick, which is why a changed state needs
// another tick before its text is compared.
constexpr uint32_t kComms = 0x10000;

class Pwx70LinkTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    StartPeer();
    activeInstrument = "PWX70";
    // Must match the port the peer opened, or the connect would not reach it.
    pwxComPort = pwxtest::kCom;
  }

  // The value of the last frame to register 1.
  uint32_t LastCommandWord() const {
    // Starts with all bits set, so that without any write to register 1 both the check for exactly
    // kComms and the check for a cleared kComms bit fail. Frames come in arrival order, so the
    // last one wins.
    uint32_t word = 0xFFFFFFFF;
    for (const auto& [address, value] : Writes()) {
      if (address == 1) word = value;
    }
    return word;
  }

  // The same press connects or disconnects, depending on the link's state; the tick must take the
  // request and clear the flag.
  void PressConnect() {
    ConnectRequestFlag = 1;
    PWX_Tick();
    EXPECT_EQ(ConnectRequestFlag, 0);
  }

  std::vector<std::string> DebugLogLines() const {
    std::string text;
    plat::ReadFile(kPwxDebugLogFile, text);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      // Only lines closed by CR LF count, so an unfinished last line is left out. Empty lines are
      // kept, because the report's lines are checked by position.
      const size_t end = text.find("\r\n", at);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

TEST_F(Pwx70LinkTest, ConnectShowsTheLinkComingUpAndConnectAgainEndsIt) {
  HoldClock(10000);       // however slow the machine, the watchdog keeps out of this
  peer_->SetStall(true);  // no message yet: the link stays "connecting"
  PressConnect();
  EXPECT_EQ(InstrumentState, 11);
  EXPECT_EQ(status_USB, 1);
  EXPECT_TRUE(UsbComThread.IsRunning());
  EXPECT_EQ(PWX_TimingStatsFlag, 1);
  EXPECT_EQ(ConnectionStatusText, "Disconnected");  // the text of the pass that connected
  // The connect command may reach the peer after PressConnect has returned, so its frames are read
  // only once it is streaming.
  ASSERT_TRUE(WaitFor([this] { return peer_->Streaming(); }));
  EXPECT_EQ(LastCommandWord(), kComms);

  PWX_Tick();
  // The stalled peer has sent nothing, so the counters in the text are all still 0.
  EXPECT_EQ(ConnectionStatusText, "Connecting... RX:0 V2pkt:0 st:0");

  peer_->SetStall(false);
  // The state goes from 11 to 1 once messages arrive; opening the port alone doesn't do it.
  ASSERT_TRUE(WaitFor([] { return InstrumentState == 1; }));
  PWX_Tick();
  EXPECT_EQ(ConnectionStatusText, "Connected");
  EXPECT_EQ(PWX_ReadoutValue[1], "230.000");
  EXPECT_EQ(PWX_ReadoutUnit[1], "V");
  ASSERT_TRUE(WaitFor([] { return PWX_SamplePacketCount >= 2; }));
  EXPECT_EQ(PWX_BadPackets, 0);

  // Forgets the connect command, so the word read below can only come from the disconnect.
  peer_->Port().ClearFrames();
  PressConnect();
  EXPECT_EQ(LastCommandWord() & kComms, 0u);  // the instrument is told to stop
  EXPECT_EQ(PWX_CommsState, "Off");
  EXPECT_EQ(InstrumentState, 0);
  EXPECT_EQ(status_USB, 0);
  EXPECT_EQ(ServiceStopFlag, 1);
  // The disconnect must also release the port, not just change the flags.
  EXPECT_TRUE(peer_->Port().WaitForFarEndClosed(testsupport::kWaitLimitMs));
  PWX_Tick();
  EXPECT_EQ(ConnectionStatusText, "Disconnected");
}

TEST_F(Pwx70LinkTest, CrLfAndBLinesAndBrokenLinesOnTheWire) {
  HoldClock(10000);
  peer_->SetCrLf(true);
  peer_->SetBLines(true);
  PressConnect();
  // Good results come first, so the broken lines hit a stream that is already running.
  ASSERT_TRUE(WaitFor([] { return PWX_ResultPacketCount >= 2; }));
  peer_->QueueBrokenLine();
  peer_->QueueOverlongLine(9000);
  ASSERT_TRUE(WaitFor([] { return PWX_BadPackets >= 2; }));  // the broken line, the overlong tail
  // Counted after both bad lines. Two further results show that reading has recovered.
  const int64_t results = PWX_ResultPacketCount;
  ASSERT_TRUE(WaitFor([results] { return PWX_ResultPacketCount > results + 1; }));
  // Two bad packets, but only one resync, and the link survives both.
  EXPECT_EQ(ResyncCount, 1);
  EXPECT_EQ(InstrumentState, 1);
}

TEST_F(Pwx70LinkTest, SilenceEndsTheLinkWithAReport) {
  HoldClock(10000);
  PressConnect();
  ASSERT_TRUE(WaitFor([] { return InstrumentState == 1 && PWX_GoodPackets >= 3; }));
  peer_->SetStall(true);
  const int64_t zeroBefore = ZeroReadCount;
  // Data sent before the stall must be used up first; a packet parsed after the clock moved would
  // renew the time of the last valid packet and delay the timeout.
  ASSERT_TRUE(WaitFor([zeroBefore] { return ZeroReadCount > zeroBefore + 5; }));  // all read

  // The clock runs on in poll steps, so that the keep-alives go out as usual.
  for (int64_t t = 10250; t <= 12000; t += 250) {
    // Read before the clock moves, or a prompt keep-alive would already be counted and the wait
    // would need another. Moving straight to 12001 would leave a keep-alive gap above 1000 ms, and
    // the report would then name that gap instead of the timeout.
    const int64_t sent = KeepAlivesSent;
    now_ = t;
    ASSERT_TRUE(WaitFor([sent] { return KeepAlivesSent > sent; })) << t;
  }
  // At 12000 the silence is exactly 2000 ms and the link holds; the next millisecond exceeds the
  // limit.
  EXPECT_EQ(status_USB, 1);
  now_ = 12001;
  ASSERT_TRUE(WaitFor([] { return status_USB == 0 && InstrumentState == 0; }));
  // The thread has to be finished before its counters and its report are read.
  ASSERT_TRUE(WaitFor([] { return !UsbComThread.IsRunning(); }));
  const std::string good = std::to_string(PWX_GoodPackets.load());
  const std::vector<std::string> report = DebugLogLines();
  ASSERT_EQ(report.size(), 50u);
  EXPECT_EQ(report[2], "PWX70 DISCONNECT DEBUG REPORT");
  EXPECT_EQ(report[5], "Reason:          TIMEOUT: no valid packet for >2000ms");
  EXPECT_EQ(report[13], "Uptime:          2001 ms (2.0 sec)");
  EXPECT_EQ(report[14], "LastGoodAge:     2001 ms (time since last valid packet)");
  EXPECT_EQ(report[19], "Good packets:    " + good);
  EXPECT_EQ(report[25], "COM port:        COM7");
  EXPECT_EQ(report[46], ">>> TIMEOUT - data stream stopped after " + good + " good packets.");

  const std::string log = testsupport::ReadAll(folder_.Path() + "log.txt");
  // The same event also leaves a one-line summary in the general log. Its port figure is not the
  // COM number: the link is on COM7 and the text says 1.
  EXPECT_NE(log.find("PWX70 DISCONNECT: TIMEOUT: no valid packet for >2000ms | good=" + good +
                     " bad=0 age=2001ms uptime=2001ms port=1"),
            std::string::npos)
      << log;
  PWX_Tick();
  EXPECT_EQ(ConnectionStatusText, "Disconnected");
}

TEST_F(Pwx70LinkTest, PerfLineEveryFiveSecondsOnTheHeldClock) {
  // Supplies only the time of day in the line; the five-second interval runs on the held clock.
  plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2026, 3, 4, 14, 3, 21, 0}; });
  HoldClock(1000);
  PWX_ResetPerfCounters();
  PWX70_WritePerfLogLine();
  now_ = 7000;
  PWX70_WritePerfLogLine();  // statistics are off until the first connection
  EXPECT_FALSE(plat::FileExists(kPwxDebugLogFile));

  PWX_TimingStatsFlag = 1;
  // Restarts the interval at 7000, so 11999 is 4999 ms later and still too early, and 12000 is
  // due. The figures are set after the reset so that they survive it.
  PWX_ResetPerfCounters();
  PWX_PerfPeriodSum = 5002;
  PWX_PerfSampleCount = 305;
  PWX_PerfLastPass = 31;
  now_ = 11999;
  PWX70_WritePerfLogLine();
  EXPECT_FALSE(plat::FileExists(kPwxDebugLogFile));
  now_ = 12000;
  PWX70_WritePerfLogLine();
  PWX70_WritePerfLogLine();  // the statistics restarted at 12000
  plat::SetLocalTimeSourceForTest(nullptr);
  // One line from three calls. The average loop time is 5002 / 305 = 16.4 ms, and the groups
  // without any passes print 0.0 instead of dividing by zero.
  EXPECT_EQ(DebugLogLines(),
            std::vector<std::string>{"PERF 14:03:21 | TB=100ms Acq=100ms Algo=MinMax | Loop: avg=16.4ms peak=31ms "
                                     "(305 iters) | Mutex: avg=0.0ms peak=0ms | Render: avg=0.0ms peak=0ms (0x) | "
                                     "Block: avg=0.0ms peak=0ms (0x)"});
  EXPECT_EQ(PWX_PerfSampleCount, 0);
  EXPECT_EQ(PWX_PerfLastLog, 12000);
}

// --- the debug log's texts

PwxDisconnectFigures Figures() {
  // A plain timeout that meets no other diagnosis: 10 bad of 100 packets is a tolerated share, and
  // two figures sit exactly on their limits. The tests change single fields from here, and fields
  // not set keep the struct's defaults.
  PwxDisconnectFigures f;
  f.when = plat::DateTime{2026, 3, 4, 5, 6, 7, 0};
  f.reason = "TIMEOUT: no valid packet for >2000ms";
  f.timebase = "2s";
  f.acquisition = "1s";
  f.decimationAlgo = 0;
  f.uptime = 12345;
  f.good = 90;
  f.bad = 10;
  f.peakBuffer = 200000;  // exactly the limit: no buffer diagnosis
  f.keepAliveGap = 1000;  // exactly the limit: no keep-alive diagnosis
  f.comPort = 3;
  return f;
}

TEST(PwxReportText, DisconnectReportLines) {
  const std::vector<std::string> lines = PWX_BuildDisconnectReport(Figures());
  // Asserted first, since the lines are then picked by fixed index.
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(64, '='));
  EXPECT_EQ(lines[4], "Date/Time:       04-03-2026 05:06:07");
  EXPECT_EQ(lines[10], "Decimation:      Min/Max");
  EXPECT_EQ(lines[13], "Uptime:          12345 ms (12.3 sec)");
  // The share is taken of all packets: 10 / (90 + 10).
  EXPECT_EQ(lines[20], "Bad packets:     10 (10.0%)");
  EXPECT_EQ(lines[22], "Total packets:   100");
  EXPECT_EQ(lines[26], "Baud rate:       115200");
  EXPECT_EQ(lines[36], "SamplePointer:   0 / 1600");
  EXPECT_EQ(lines[43], "Mutex state:     (locked during report)");
  EXPECT_EQ(lines[46], ">>> TIMEOUT - data stream stopped after 90 good packets.");
  EXPECT_EQ(lines[47], "    Possible: Windows USB power management, cable disconnect, firmware hang.");
  EXPECT_EQ(lines[48], std::string(64, '='));
  EXPECT_EQ(lines[49], "");
  // The port figure stays 0 although comPort is 3, so the two are separate fields.
  EXPECT_EQ(PWX_DisconnectSummary(Figures()),
            "PWX70 DISCONNECT: TIMEOUT: no valid packet for >2000ms | good=90 bad=10 age=0ms uptime=12345ms port=0");
}

TEST(PwxReportText, TheFirstDiagnosisThatHoldsIsWritten) {
  struct Case {
    const char* name;
    void (*change)(PwxDisconnectFigures&);
    const char* first;
    size_t lines;
  };
  // Several cases meet more than one condition, which fixes the order. A vanished port beats a
  // lost link flag, the flag beats a bad share of 90 in 180, and a keep-alive gap beats an uptime
  // of 10 ms. Without good packets, a bad share or a short uptime is named before the zero count.
  // The reason stays a timeout throughout, so that diagnosis comes after all of these.
  const Case cases[] = {
      {"port vanished", [](PwxDisconnectFigures& f) { f.portVanished = 1; f.usbLosses = 1; },
       ">>> SERIAL PORT DISAPPEARED - CH340C USB driver lost device.", 50},
      {"link flag lost", [](PwxDisconnectFigures& f) { f.usbLosses = 2; f.bad = 90; },
       ">>> status_USB went #False - connection flag cleared externally.", 49},
      {"bad share", [](PwxDisconnectFigures& f) { f.good = 70; f.bad = 30; },
       ">>> HIGH BAD PACKET RATE (30.0%) - electrical noise or baud mismatch.", 50},
      {"buffer", [](PwxDisconnectFigures& f) { f.peakBuffer = 200001; },
       ">>> BUFFER NEAR OVERFLOW (peak 200001 of 250000) - thread starvation.", 50},
      {"keep-alive gap", [](PwxDisconnectFigures& f) { f.keepAliveGap = 1001; f.uptime = 10; },
       ">>> KEEP-ALIVE GAP (1001 ms) - thread may have stalled.", 50},
      {"immediate", [](PwxDisconnectFigures& f) { f.uptime = 1500; f.good = 0; f.bad = 0; },
       ">>> IMMEDIATE DISCONNECT - device may not have responded to initial packet.", 50},
      {"all bad", [](PwxDisconnectFigures& f) { f.good = 0; f.bad = 1; f.uptime = 2000; },
       ">>> HIGH BAD PACKET RATE (100.0%) - electrical noise or baud mismatch.", 50},
      {"nothing at all", [](PwxDisconnectFigures& f) { f.good = 0; f.bad = 0; },
       ">>> ZERO GOOD PACKETS - never received valid data.", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh figures in each round, so no case inherits the changes of the one before.
    PwxDisconnectFigures f = Figures();
    c.change(f);
    const std::vector<std::string> lines = PWX_BuildDisconnectReport(f);
    // The lost link flag gives 49 lines, as its diagnosis has no second line of explanation; the
    // others have one.
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[46], c.first);
  }
}

TEST(PwxReportText, PerfLineAverages) {
  // The lock time has no count of its own and is divided by the loop passes: 61 / 305 = 0.2 ms.
  // Render and block use their own counts, 2703 / 297 = 9.1 and 20 / 50 = 0.4.
  PwxPerfFigures f;
  f.when = plat::DateTime{2026, 3, 4, 14, 3, 21, 0};
  f.timebase = "100ms";
  f.acquisition = "100ms";
  f.decimationAlgo = 1;
  f.loopSum = 5002;
  f.loopCount = 305;
  f.loopPeak = 31;
  f.mutexSum = 61;
  f.mutexPeak = 3;
  f.renderSum = 2703;
  f.renderCount = 297;
  f.renderPeak = 14;
  f.blockSum = 20;
  f.blockCount = 50;
  f.blockPeak = 2;
  EXPECT_EQ(PWX_FormatPerfLine(f),
            "PERF 14:03:21 | TB=100ms Acq=100ms Algo=LTTB | Loop: avg=16.4ms peak=31ms (305 iters) | Mutex: "
            "avg=0.2ms peak=3ms | Render: avg=9.1ms peak=14ms (297x) | Block: avg=0.4ms peak=2ms (50x)");
}

}  // namespace
