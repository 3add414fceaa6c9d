// When the curve tracer's tick runs: the deadline of its next pass, what a decoded
// frame brings it, the pace at which the service thread wakes the main loop for that,
// and a connected, idle instrument that wakes the tick only for what it brings.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/family_ops.h"
#include "links/links_state.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_decode.h"
#include "tracer/trx_fixture.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"
#include "tracer/trx_wake.h"

namespace {

using trxtest::TracerTest;

TEST(TrxWakeTest, TheNextPassIsDueForRequestsNewStatesAndTheTicksOwnTimes) {
  const struct Case {
    const char* what;
    int64_t state, passState;
    bool request, linkUp;
    int64_t rateTimerStart, readoutsDue;
    int64_t want;   // with now = 1000
  } cases[] = {
      {"disconnected, nothing asked", 0, 0, false, false, 0, kNothingDue, kNothingDue},
      {"Connect pressed", 0, 0, true, false, 0, kNothingDue, 1000},
      {"dropped by the watchdog: its text", 0, 2, false, false, 500, kNothingDue, 1000},
      {"run started: state 4 acts", 4, 3, false, true, 500, kNothingDue, 1000},
      {"stop code found moves on", 7, 6, false, true, 500, kNothingDue, 1000},
      {"Run pressed while idling", 3, 3, true, true, 500, kNothingDue, 1000},
      {"idling: the rates' next second", 2, 2, false, true, 500, kNothingDue, 1500},
      {"the rates overdue", 3, 3, false, true, -200, kNothingDue, 800},
      {"smoothed read-outs first", 2, 2, false, true, 500, 1017, 1017},
      {"waiting for frames in a sweep", 6, 6, false, true, 700, kNothingDue, 1700},
      {"link lost under a sweep", 6, 6, false, false, 700, kNothingDue, 1700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrxPassFacts f;
    f.now = 1000;
    f.state = c.state;
    f.passState = c.passState;
    f.request = c.request;
    f.linkUp = c.linkUp;
    f.rateTimerStart = c.rateTimerStart;
    f.readoutsDue = c.readoutsDue;
    EXPECT_EQ(TRX_ChoosePassDue(f), c.want);
  }
}

TEST(TrxWakeTest, AFrameIsNewsForWhatTheTickActsOnOrShows) {
  constexpr uint16_t kHvOn = kTrxHvOnBit;
  const TrxFrameFacts idle{kHvOn, {10, 20, 30, 40}, 9};
  auto with = [&](auto change) {
    TrxFrameFacts f = idle;
    change(f);
    return f;
  };
  const struct Case {
    const char* what;
    TrxFrameFacts now;
    bool fresh;
    int64_t state;
    TrxNews want;
  } cases[] = {
      {"the same again", idle, false, 3, TrxNews::kNone},
      {"the first of a link", idle, true, 2, TrxNews::kAtOnce},
      {"the same while a run waits for its step", idle, false, 4, TrxNews::kAtOnce},
      {"high voltage off", with([](TrxFrameFacts& f) { f.status = 0; }), false, 3, TrxNews::kAtOnce},
      {"a stop code", with([](TrxFrameFacts& f) { f.status |= 0x0020; }), false, 6, TrxNews::kAtOnce},
      {"pre-ramp", with([](TrxFrameFacts& f) { f.status |= kTrxPreRamp; }), false, 6, TrxNews::kAtOnce},
      {"the download's next status", with([](TrxFrameFacts& f) { f.calStatus = 3; }), false, 2,
       TrxNews::kAtOnce},
      {"only the download marker", with([](TrxFrameFacts& f) { f.status |= kTrxCalMarkerBit; }), false, 3,
       TrxNews::kNone},
      {"only an uninterpreted bit", with([](TrxFrameFacts& f) { f.status |= 0x0100; }), false, 3,
       TrxNews::kNone},
      {"a new reading", with([](TrxFrameFacts& f) { f.sums[3] = 41; }), false, 3, TrxNews::kDisplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TRX_FrameNews(idle, c.now, c.fresh, c.state), c.want);
  }
  // Ramping frames store a sample each, even when their sums repeat.
  const TrxFrameFacts ramping = with([](TrxFrameFacts& f) { f.status |= kTrxRamping; });
  EXPECT_EQ(TRX_FrameNews(ramping, ramping, false, 6), TrxNews::kDisplay);
}

// Idle frames are read in batches, and the main loop hears of them at once or at the
// next display frame.
TEST(TrxWakeTest, DisplayNewsWakesTheLoopOncePerFrameAndActedOnNewsAtOnce) {
  InstrumentState = 2;
  TRX_ForgetDecodedFrames();
  const TrxFrameFacts first{0, {1, 2, 3, 4}, 0};
  TRX_NoteDecodedFrame(first);
  EXPECT_EQ(TRX_ReadGapMs(), 0);                   // untold news that is acted on
  EXPECT_EQ(TRX_MainLoopDue(1000), 1000);          // a new link's first frame: now
  EXPECT_EQ(TRX_MainLoopDue(1000), kNothingDue);   // told
  EXPECT_EQ(TRX_ReadGapMs(), kTrxIdleReadGapMs);
  TRX_NoteDecodedFrame(first);
  EXPECT_EQ(TRX_MainLoopDue(1003), kNothingDue);   // a repeat is no news

  TRX_NoteDecodedFrame({0, {1, 2, 3, 5}, 0});
  EXPECT_EQ(TRX_MainLoopDue(1005), 1000 + kTrxDisplayFollowMs);   // the next display frame
  TRX_NoteDecodedFrame({0, {1, 2, 3, 6}, 0});
  EXPECT_EQ(TRX_MainLoopDue(1016), 1000 + kTrxDisplayFollowMs);
  EXPECT_EQ(TRX_MainLoopDue(1017), 1017);
  EXPECT_EQ(TRX_MainLoopDue(1018), kNothingDue);

  TRX_NoteDecodedFrame({0, {1, 2, 3, 7}, 0});
  TRX_NoteDecodedFrame({kTrxHvOnBit, {1, 2, 3, 7}, 0});   // acted on: it does not wait its turn
  EXPECT_EQ(TRX_MainLoopDue(1020), 1020);
  InstrumentState = 6;
  EXPECT_EQ(TRX_ReadGapMs(), 0);   // a sweep reads each frame as it comes
  InstrumentState = 0;
}

// A new scaling (a calibration download, another collector range) makes the next frame
// news even when it repeats the last sums: the read-outs are the sums times the scaling.
TEST_F(TracerTest, ANewScalingMakesTheNextFrameNews) {
  const TrxFrameFacts steady{0, {1, 2, 3, 4}, 0};
  TRX803_Tick();
  TRX_ForgetDecodedFrames();
  TRX_NoteDecodedFrame(steady);
  ASSERT_EQ(TRX_MainLoopDue(1000), 1000);   // the first frame, told
  TRX803_Tick();                            // the same scaling again
  TRX_NoteDecodedFrame(steady);
  EXPECT_EQ(TRX_MainLoopDue(2000), kNothingDue);

  TRX_CalCoefficient1 = TRX_CalCoefficient1 * 1.01 + 0.001;
  TRX803_Tick();
  TRX_NoteDecodedFrame(steady);
  EXPECT_EQ(TRX_MainLoopDue(3000), 3000);
}

// Connected and idle, with frames streaming: the tick runs for the first frame, the
// download's steps and the rates' second, not once per frame or per millisecond.
TEST_F(TracerTest, ConnectedAndIdleTheTickRunsOnlyForWhatTheFramesBring) {
  StartSim();
  atDueTimes_ = true;
  ConnectRequestFlag = 1;
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
  ASSERT_TRUE(PassUntil([] { return TRX_CollectorVoltageText != "-"; }));
  EXPECT_EQ(ConnectionStatusText, "Idling, HV is OFF");

  passes_ = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < end) Pass();
  EXPECT_LE(passes_, 10);   // against 300 passes a millisecond apart
  EXPECT_EQ(status_USB, 1);

  TRX_HvStartRequest = 1;   // what the instrument reports still reaches the tick at once
  ASSERT_TRUE(PassUntil([] { return InstrumentState == 3; }));
  Pass();
  EXPECT_EQ(ConnectionStatusText, "Idling, HV is ON");
}

}  // namespace
