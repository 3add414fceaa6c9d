// The curve tracer's small read-outs: the run settings summary, the live read-out
// texts in their three modes and without a link, and the framed status box.
#include <string>

#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/settings.h"
#include "graph/graph_fixture.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_display.h"
#include "tracer/trx_readouts.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

using namespace graphtest;

using TrxReadoutsTest = GraphTest;

TEST_F(TrxReadoutsTest, SettingsSummaryTexts) {
  const struct Case {
    double volts, amps, ohms, collectorPulse, basePulse, rate;
    const char* texts[6];
  } cases[] = {
      {12.5, 0.05, 4700, 0.0003, 0, 50,
       {"12.5 V", "50 mA", "4.7 kR", "Pulsed 300 us", "Continuous", "50 Hz"}},
      {100, 2, 1000000, 0, 0.00008, 0,
       {"100 V", "2 A", "1 MR", "Continuous", "Pulsed 80 us", "0 Hz"}},
      {-30, 20e-6, 47, 0, 0, 1000.25,
       {"-30 V", "20 uA", "47 R", "Continuous", "Continuous", "1000.25 Hz"}},
      {0, 0, 0, 0, 0, 0, {"0 V", "0 uA", "0 R", "Continuous", "Continuous", "0 Hz"}},
      {0, -0.5, -2200, 0, 0, 0, {"0 V", "-500 mA", "-2.2 kR", "Continuous", "Continuous", "0 Hz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0] + std::string(" ") + c.texts[1]);
    TRX_PlanCollectorMaxVoltage[0] = c.volts;
    TRX_PlanCollectorMaxCurrent[0] = c.amps;
    TRX_PlanCollectorResistorOhms[0] = c.ohms;
    TRX_PlanCollectorPulseLength[0] = c.collectorPulse;
    TRX_PlanBaseGatePulseLength[0] = c.basePulse;
    TRX_PlanSampleRate[0] = c.rate;
    TRX_PlanSampleRate[1] = 7;   // only step 0 counts
    TRX_FormatRunSettingsSummary();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TRX_RunSettingsText[i], c.texts[i]) << i;
  }
}

TEST_F(TrxReadoutsTest, LiveReadoutTextsByMode) {
  const auto texts = [] {
    return TRX_CollectorVoltageText + "|" + TRX_DutTileText2 + "|" + TRX_CollectorCurrentText +
           "|" + TRX_DutTileText;
  };
  status_USB = 1;
  TRX_LiveVC = 12.3456;
  TRX_LiveVR = -0.5;
  TRX_LiveIC = 0.00123456;
  const struct Case {
    double vb;
    const char* expected;
  } realtime[] = {
      {1.5, "12.346 V|-0.500 V|1.235 mA|1.500 V"},
      {1.5001, "12.346 V|-0.500 V|1.235 mA|>+1.50 V"},
      {-1.6, "12.346 V|-0.500 V|1.235 mA|<-1.50 V"},
  };
  liveReadings = "RealTime";   // any letter case
  for (const Case& c : realtime) {
    SCOPED_TRACE(c.vb);
    TRX_LiveVB = c.vb;
    TRX_UpdateLiveReadouts();
    EXPECT_EQ(texts(), c.expected);
  }

  // Raw: the last frame's sums per sample, as whole codes.
  liveReadings = "raw";
  TRX_LiveSumVC = 1001;
  TRX_ReadoutDivisorB = 2;
  TRX_LiveSumVR = -30;
  TRX_ReadoutDivisorC = 4;
  TRX_LiveSumIC = 90;
  TRX_TimingReg11Minus10 = 0;   // acts as 1
  TRX_LiveSumVB = 7;
  TRX_ReadoutDivisorA = 7;
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(texts(), "501|-8|90|1");

  // Smoothed: starts at the reading, then follows it by a sixteenth per millisecond,
  // however many updates fall in that time.
  int64_t ms = 1000;
  plat::SetElapsedMsSourceForTest([&ms] { return ms; });
  liveReadings = "Smoothed";
  TRX_LiveVC = 1.0;
  TRX_LiveVR = 0;
  TRX_LiveIC = 0;
  TRX_LiveVB = 2.0;
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(texts(), "1.000 V|0.000 V|0.000 mA|>+1.50 V");
  EXPECT_EQ(TRX_LiveReadoutsDue(), kNothingDue);   // it shows the reading
  TRX_LiveVC = 17.0;
  TRX_LiveVB = 0.0;
  TRX_UpdateLiveReadouts();   // the same millisecond: no way gone yet
  EXPECT_EQ(TRX_CollectorVoltageText, "1.000 V");
  ms += 1;
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(TRX_CollectorVoltageText, "2.000 V");
  EXPECT_EQ(TRX_DutTileText, ">+1.50 V");   // 1.875 V
  EXPECT_EQ(TRX_LiveReadoutsDue(), ms + 17);   // it moves on by itself: due at the next frame
  ms += 16;   // one update after 16 ms goes as far as 16 updates a millisecond apart
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(TRX_CollectorVoltageText, "11.659 V");   // 17 - 15 x (15/16)^16
  ms += 1000;
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(texts(), "17.000 V|0.000 V|0.000 mA|0.000 V");
  EXPECT_EQ(TRX_LiveReadoutsDue(), kNothingDue);   // settled on the reading
  plat::SetElapsedMsSourceForTest(nullptr);

  // Any other mode leaves the texts; without a link every text is "-".
  liveReadings = "sometimes";
  TRX_LiveVC = 5.0;
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(TRX_CollectorVoltageText, "17.000 V");
  status_USB = 0;
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(texts(), "-|-|-|-");
  // The average starts again from the next reading after the link returns.
  status_USB = 1;
  liveReadings = "smoothed";
  TRX_UpdateLiveReadouts();
  EXPECT_EQ(TRX_CollectorVoltageText, "5.000 V");
  status_USB = 0;
}

TEST_F(TrxReadoutsTest, StatusBoxFramesItsTextsAndRegistersItsId) {
  NewDisplay(300, 100);
  for (int i = 1; i <= 6; ++i) HitAreaText[1765 + i].clear();
  HitAreaText[1766] = "Idle";
  TRX_DrawRunStatusBox(kDisplay, 10, 20, 200, 72, 1765, kWhite, kBlue, kRed);
  EXPECT_EQ(HitAreaLeft[1765], 10);
  EXPECT_EQ(HitAreaTop[1765], 20);
  EXPECT_EQ(HitAreaRight[1765], 210);
  EXPECT_EQ(HitAreaBottom[1765], 92);
  EXPECT_EQ(PixelOf(kDisplay, 10, 20), kRed);        // one-pixel frame
  EXPECT_EQ(PixelOf(kDisplay, 209, 91), kRed);
  EXPECT_EQ(PixelOf(kDisplay, 205, 88), kBlue);      // paper inside
  EXPECT_GT(CountIn(11, 21, 198, 70, kWhite), 0);    // the captions
  EXPECT_EQ(LitIn(0, 0, 300, 20).count, 0);           // nothing outside the box
  EXPECT_EQ(LitIn(211, 0, 89, 100).count, 0);
}

}  // namespace
