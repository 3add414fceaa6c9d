// The curve tracer's periodic procedure against the simulated instrument: the first
// block after a connect, the high-voltage switch and the disconnect, a sweep of several
// steps to "Test complete", remote and manual halts, and the watchdog.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "common/common_state.h"
#include "core/fonts.h"
#include "core/model_row.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "links/register_frames.h"
#include "platform/draw.h"
#include "tracer/trx_fixture.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"
#include "tracer/trx_test_configs.h"

namespace {

using trxtest::DrivenTracerTest;
using trxtest::Driver;
using trxtest::TracerTest;

INSTANTIATE_TEST_SUITE_P(Drivers, DrivenTracerTest, ::testing::Values(Driver::kEveryMillisecond, Driver::kAtDueTimes),
                         trxtest::DriverName);

constexpr int64_t kRampEntries = 20;

// Settings of a run of steps 0..3 of an NPN transistor: 3 V, 10 mA, base currents
// 0, 10, 20 and 30 uA (what the run preparation makes of these control values).
void PrepareNpnRun() {
  maxVoltageID = 0;        // 3 V
  maxCurrentID = 4;        // 10 mA
  currentStepSizeID = 10;  // 10 uA
  offsetStep = 0;
  stepGeneratorSteps = 3;
  TRX_RunTotalSteps = 3;
  for (int64_t s = 0; s <= 3; ++s) {
    TRX_StepCollectorMaxVoltage[s] = 3.0;
    TRX_StepCollectorMaxCurrent[s] = 0.01;
    TRX_StepCollectorPulseLength[s] = 0.0003;
    TRX_StepBaseGatePulseLength[s] = 0.0;
    TRX_StepBaseGateOutputMode[s] = "I";
    TRX_StepBaseGateClampMode[s] = "ClampOnIdle";
    TRX_StepBaseGateActiveCurrent[s] = 1e-5 * static_cast<double>(s);
    TRX_StepExtra3[s] = 1.0;
    TRX_StepExtra4[s] = 10.0;
  }
}

// A frame as the instrument must receive it, encoded here on its own.
std::array<uint8_t, 8> Frame(int64_t address, uint32_t value) {
  std::array<uint8_t, 8> f{static_cast<uint8_t>(0x80 | (address >> 8)), static_cast<uint8_t>(address),
                           static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  const uint32_t sum = ((f[0] << 8) | f[1]) + ((f[2] << 8) | f[3]) + ((f[4] << 8) | f[5]) + 0x5555u;
  f[6] = static_cast<uint8_t>(sum >> 8);
  f[7] = static_cast<uint8_t>(sum);
  return f;
}

TEST_F(TracerTest, ConnectSendsTheIdleBlockFromRegister31Down) {
  StartSim();
  ConnectRequestFlag = 1;
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
  ASSERT_TRUE(peer_->Peer().WaitForFrames(32, testsupport::kWaitLimitMs));

  // The controls at start-up choose 13 V / 10 mA, so the automatic collector range 1
  // (2e-7 A per code: 10 mA is 50000 codes); 30 V is 30000 codes of the voltage ADC.
  // Control word: stop (1), HV stop (3), base pulsed (7), clamp on idle (10),
  // collector pulsed (11), request 13, HV on (16).
  const uint32_t want[32] = {
      0,          0x00012C8A, 469,   50,    108,        500,   100,   107,
      92,         108,        103,   108,   0xFFFF8ACF, 30000, 0xFFFF3CAF, 50000,
      0,          0,          108,   100,   100,        107,   104,   1,
      0,          0,          1,     104,   96,         103,   0,     0};
  const std::vector<sim::PeerFrame> frames = peer_->Peer().Frames();
  for (int64_t k = 0; k < 32; ++k) {
    const int64_t reg = 31 - k;
    SCOPED_TRACE("register " + std::to_string(reg));
    EXPECT_EQ(frames[static_cast<size_t>(k)].bytes, Frame(reg, want[reg]));
  }
  EXPECT_EQ(frames[30].bytes, (std::array<uint8_t, 8>{0x80, 0x01, 0x00, 0x01, 0x2C, 0x8A, 0x01, 0xE1}));
  EXPECT_EQ(peer_->Peer().BadFrameCount(), 0);
  // The one-shot bits are gone from the image once sent; bit 13 stays until the next.
  EXPECT_EQ(RegisterImage[1], 0x12C8A & ~0xF);
}

TEST_P(DrivenTracerTest, HighVoltageSwitchAndDisconnect) {
  StartSim();
  ConnectRequestFlag = 1;
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
  EXPECT_EQ(ConnectionStatusText, "Disconnected");  // the text of the state the pass began in
  Pass();
  EXPECT_EQ(ConnectionStatusText, "Idling, HV is OFF");

  RunRequestFlag = 1;  // no run with the high voltage off; the request is dropped
  Pass();
  EXPECT_EQ(RunRequestFlag, 0);
  EXPECT_EQ(peer_->RampsStarted(), 0);

  TRX_HvStartRequest = 1;
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 3; }));
  EXPECT_TRUE(peer_->HvOn());
  EXPECT_EQ(TRX_HvOn, 1);

  TRX_HvStartRequest = 1;  // the button again switches it off
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
  EXPECT_FALSE(peer_->HvOn());

  TRX_HvStartRequest = 1;
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 3; }));
  ConnectRequestFlag = 1;  // disconnect: HV off and stop sent before the port closes
  Pass();
  EXPECT_EQ(InstrumentState, 0);
  EXPECT_EQ(status_USB, 0);
  EXPECT_EQ(TRX_HvOn, 0);
  EXPECT_EQ(ServiceStopFlag, 1);
  EXPECT_FALSE(peer_->HvOn());
  EXPECT_EQ(peer_->Register(1) & (1u << 16), 0u);
  EXPECT_TRUE(peer_->Peer().WaitForFarEndClosed(testsupport::kWaitLimitMs));
}

TEST_P(DrivenTracerTest, SweepOfFourStepsRunsThroughEveryStateToTestComplete) {
  StartSim();
  peer_->SetRampEntries(kRampEntries);
  ConnectWithHighVoltage();
  PrepareNpnRun();
  states_.clear();

  RunRequestFlag = 1;
  ASSERT_TRUE(PassUntil([this] { return InstrumentState == 3 && !states_.empty() && states_.back() == 8; },
                        10000))
      << "stopped in state " << InstrumentState;
  const std::vector<int64_t> want = {3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 8};
  EXPECT_EQ(StatesVisited(), want);
  EXPECT_EQ(ConnectionStatusText, "Test complete");
  EXPECT_EQ(TRX_StopReasonText, "RAMP +V EXCEEDED");
  EXPECT_EQ(IsRecording, 0);
  EXPECT_EQ(TRX_SavePending, 0);  // handed to the save once the lock was released
  EXPECT_GT(TRX_HaltTime, 0);
  EXPECT_EQ(peer_->RampsStarted(), 4);
  EXPECT_GE(peer_->StopCodeAcks(), 3);  // steps 1..3 began with the code of the step before
  EXPECT_EQ(peer_->Peer().BadFrameCount(), 0);

  std::lock_guard<std::mutex> hold(CommsMutex);
  EXPECT_EQ(TRX_RunTruncated, 0);
  for (int64_t s = 0; s <= TRX_RunTotalSteps; ++s) {
    SCOPED_TRACE("step " + std::to_string(s));
    ASSERT_EQ(TRX_RunCount[s], kRampEntries - 1);
    const double vmax = std::fabs(TRX_StepCollectorMaxVoltage[s]);
    const double ib = TRX_StepBaseGateActiveCurrent[s];
    for (int64_t j = 0; j < kRampEntries; ++j) {
      const double vc = vmax * static_cast<double>(j + 1) / kRampEntries;
      EXPECT_NEAR(TRX_RunVC_V[s][j], vc, 1e-3);
      // The simulated transistor: gain 100, a 50 mV knee, 0.1 % per volt.
      const double ic = 100.0 * ib * (1.0 - std::exp(-vc / 0.05)) * (1.0 + 1e-3 * vc);
      EXPECT_NEAR(TRX_RunIC_A[s][j], ic, 1e-5);
      EXPECT_EQ(TRX_RunTIB_A[s][j], ib);
      EXPECT_EQ(TRX_RunStatus[s][j] & 3, 2);  // stored while ramping
    }
  }
}

// The whole road of a sweep to the screen: the graph type's row read from the file,
// a sweep of four steps, then the main loop's redraw of the TRX803 display: the step
// traces on the plot, their key labels, the cursor crossings and the live read-outs.
TEST_F(TracerTest, AfterASweepTheDisplayShowsTheCurvesKeyCursorsAndReadouts) {
  testsupport::WriteAll("settings/TestConfigurations.csv",
                        "100,NPN,Output characteristic,IC against VCE,,,vc,V,CE,,ic,I,C,,tib\n");
  TRX_LoadTestConfigurations();
  StartSim();
  peer_->SetRampEntries(kRampEntries);
  ConnectWithHighVoltage();
  PrepareNpnRun();
  RunRequestFlag = 1;
  ASSERT_TRUE(PassUntil([this] { return InstrumentState == 3 && !states_.empty() && states_.back() == 8; },
                        10000));
  EXPECT_EQ(TRX_StepSource, "tib");

  ALL_LoadFonts(0);
  DisplayWidth = 1400;
  ScreenHeight = 900;
  ScreenOpenFlag = 1;
  CursorXA = {};
  CursorXB = {};
  CursorXA.Enabled = CursorXB.Enabled = 1;
  CursorXA.Value = 1.0;   // V
  CursorXB.Value = 2.0;
  const ModelRow& row = ALL_ActiveModelRow();
  ASSERT_NE(row.RedrawChain(), nullptr);
  row.RedrawChain()();
  row.RedrawChain()();   // the plot rectangle of the first redraw places the points

  for (int64_t s = 0; s <= 3; ++s) EXPECT_EQ(TracePointCount[s], kRampEntries - 1) << s;
  EXPECT_EQ(TracePointCount[4], 0);
  EXPECT_EQ(TraceName[2], "20.000 uA");
  EXPECT_EQ(KeyEntryCount, 4);
  // Step 2 (20 uA, gain 100) at 1 V and 2 V.
  EXPECT_NEAR(TRX_StepValueAtXA[2], 2.0e-3, 2e-5);
  EXPECT_NEAR(TRX_StepValueAtXB[2], 2.0e-3, 2e-5);
  // The traces of steps 1..3 are drawn inside the plot in their own colours.
  for (int64_t s = 1; s <= 3; ++s) {
    int lit = 0;
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
    for (int64_t y = GraphPlotRect.Y; y < GraphPlotRect.Y + GraphPlotRect.Height; ++y) {
      for (int64_t x = GraphPlotRect.X; x < GraphPlotRect.X + GraphPlotRect.Width; ++x) {
        lit += plat::Point(static_cast<int>(x), static_cast<int>(y)) == TraceTextColour[s] ? 1 : 0;
      }
    }
    plat::StopDrawing();
    EXPECT_GT(lit, 20) << "step " << s;
  }
  // The live read-outs follow the instrument.
  EXPECT_EQ(TRX_CollectorVoltageText.substr(TRX_CollectorVoltageText.size() - 2), " V");
  EXPECT_EQ(TRX_CollectorCurrentText.substr(TRX_CollectorCurrentText.size() - 3), " mA");
  plat::FreeImage(kMainDisplayImage);
  for (int64_t font = 1; font <= 24; ++font) plat::FreeFont(font);
}

TEST_P(DrivenTracerTest, RemoteHaltEndsTheRunUnsaved) {
  StartSim();
  peer_->SetRampEntries(200);
  ConnectWithHighVoltage();
  PrepareNpnRun();
  RunRequestFlag = 1;
  ASSERT_TRUE(PassUntil([] {
    std::lock_guard<std::mutex> hold(CommsMutex);
    return InstrumentState == 6 && TRX_RxEntry >= 3;
  }));
  states_.clear();
  peer_->RemoteHalt();
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 3; }));
  EXPECT_EQ(StatesVisited(), (std::vector<int64_t>{6, 9}));
  EXPECT_EQ(ConnectionStatusText, "REMOTE HALT");
  EXPECT_EQ(TRX_StopReasonText, "REMOTE/MANUAL REQUEST");
  EXPECT_EQ(IsRecording, 0);
  EXPECT_EQ(peer_->RampsStarted(), 1);
  EXPECT_TRUE(peer_->HvOn());  // a remote halt leaves the high voltage on
}

TEST_P(DrivenTracerTest, ManualHaltStopsTheSweepAndTheHighVoltage) {
  StartSim();
  peer_->SetRampEntries(200);
  ConnectWithHighVoltage();
  PrepareNpnRun();
  RunRequestFlag = 1;
  ASSERT_TRUE(PassUntil([] {
    std::lock_guard<std::mutex> hold(CommsMutex);
    return InstrumentState == 6 && TRX_RxEntry >= 3;
  }));
  Pass();
  const std::string sweepingText = ConnectionStatusText;
  EXPECT_EQ(sweepingText.rfind("Ramping 0/", 0), 0u) << sweepingText;

  TRX_ManualHalt = 1;
  Pass();
  EXPECT_EQ(InstrumentState, 10);
  const std::string textBefore = ConnectionStatusText;
  Pass();
  EXPECT_EQ(InstrumentState, 2);
  EXPECT_EQ(ConnectionStatusText, textBefore);  // the halt's own pass sets no text
  EXPECT_EQ(TRX_StopReasonText, "MANUAL HALT REQUEST");
  EXPECT_EQ(IsRecording, 0);
  ASSERT_TRUE(WaitFor([this] { return !peer_->HvOn() && peer_->RunState() == sim::kSimIdling; }));
  EXPECT_EQ(peer_->RampsFinished(), 0);
  // Frames sent before the instrument switched off may still say "on" for a moment.
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 2 && TRX_HvOn == 0; }));
  Pass();
  EXPECT_EQ(ConnectionStatusText, "Idling, HV is OFF");
}

// No valid frame for more than 2000 ms drops the link. The models that share the
// tracer's tick have no decoder: their link is dropped the same way.
TEST_F(TracerTest, SilentInstrumentIsDroppedAfter2000ms) {
  for (const char* model : {"TRX803", "PKM700"}) {
    SCOPED_TRACE(model);
    activeInstrument = model;
    StartSim();
    HoldClock(1000);
    ConnectRequestFlag = 1;
    ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
    if (std::string(model) == "TRX803") {
      ASSERT_TRUE(peer_->Peer().WaitForFrames(32, testsupport::kWaitLimitMs));
      TRX_HvStartRequest = 1;
      ASSERT_TRUE(PassUntil([] { return InstrumentState == 3; }));
      peer_->Stall(true);
      // Frames already on their way are read first (the thread reads whole frames).
      ASSERT_TRUE(WaitFor([] { return ALL_ComBytesWaiting() < 32; }));
      for (int k = 0; k < 5; ++k) Pass();
    }
    const int64_t lastGood = LastGoodPacketTime;

    now_ = lastGood + 2000;  // not yet: the limit is "more than 2000 ms"
    for (int k = 0; k < 20; ++k) Pass();
    EXPECT_EQ(status_USB, 1);

    now_ = lastGood + 2001;
    ASSERT_TRUE(PassUntil([] { return InstrumentState == 0; }));
    EXPECT_EQ(status_USB, 0);
    EXPECT_EQ(TRX_HvOn, 0);
    Pass();
    EXPECT_EQ(ConnectionStatusText, "Disconnected");
    // The instrument that only fell silent was told to switch its high voltage off.
    EXPECT_TRUE(WaitFor([&] { return !peer_->HvOn(); }));
    EXPECT_TRUE(peer_->Peer().WaitForFarEndClosed(testsupport::kWaitLimitMs));
    ALL_EndUsbComService();
    peer_.reset();
    now_.Release();
  }
}

// A port that vanishes while the curve tracer idles, the high voltage off or on, ends
// the link: state 0, "Disconnected" and the high voltage shown off, as the watchdog's
// time-out does.
TEST_F(TracerTest, AVanishedPortWhileIdlingShowsDisconnected) {
  for (const bool highVoltage : {false, true}) {
    SCOPED_TRACE(highVoltage ? "HV on" : "HV off");
    StartSim();
    if (highVoltage) {
      ConnectWithHighVoltage();
    } else {
      ConnectRequestFlag = 1;
      ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
    }
    peer_->Vanish();
    ASSERT_TRUE(PassUntil([] { return InstrumentState == 0; }));
    Pass();
    EXPECT_EQ(ConnectionStatusText, "Disconnected");
    EXPECT_EQ(status_USB, 0);
    EXPECT_EQ(TRX_HvOn, 0);
    EXPECT_EQ(DisconnectReason.rfind("SERIAL PORT VANISHED: ", 0), 0u) << DisconnectReason;
    ALL_EndUsbComService();
    peer_.reset();
  }
}

TEST_F(TracerTest, YCursorsFollowTheirButtonsMode) {
  struct Case {
    int64_t mode, ya, yb, linked;
  };
  const Case cases[] = {{3, 1, 1, 1}, {2, 1, 1, 0}, {1, 1, 0, 0}, {9, 1, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    CursorYMode.Mode = c.mode;
    Pass();
    EXPECT_EQ((std::vector<int64_t>{CursorYA.Enabled, CursorYB.Enabled, CursorYLink.Linked}),
              (std::vector<int64_t>{c.ya, c.yb, c.linked}))
        << "mode " << c.mode;
  }
}

// Rates are the byte counts of the last window in kB, whatever time really passed.
TEST_F(TracerTest, DataRatesOncePerSecond) {
  HoldClock(10000);
  RateTimerStart = 9500;
  RxByteCount = 2500;
  TxByteCount = 512;
  Pass();
  EXPECT_EQ(CommsRxRate, 0.0);  // not yet a second
  now_ = 10700;
  Pass();
  EXPECT_EQ(CommsRxRate, 2.44140625);
  EXPECT_EQ(CommsTxRate, 0.5);
  EXPECT_EQ(RxByteCount, 0);
  EXPECT_EQ(RateTimerStart, 10700);
}

TEST_F(TracerTest, EraseRequestCarriesTheGuardFromTheSettings) {
  trxCalEraseGuard = 0x1234;
  StartSim();
  peer_->SetEraseGuard(0x1234);
  ConnectRequestFlag = 1;
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    TRX_CalEraseRequest = 1;
    TRX_SendSweepConfiguration(0);
    EXPECT_EQ(RegisterImage[30], 0);  // the guard does not outlive its block
    EXPECT_NE(RegisterImage[1] & (1 << 14), 0);
  }
  ASSERT_TRUE(WaitFor([this] { return peer_->Erases() == 1; }));
  EXPECT_EQ(peer_->Register(30), 0x1234u);
}

}  // namespace
