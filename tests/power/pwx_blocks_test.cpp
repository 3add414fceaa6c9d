// Block processing, the frequency measurement and the PWX700 block path with its
// acquisition results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "power/pwx_acquire.h"
#include "power/pwx_block.h"
#include "power/pwx_fixture.h"
#include "power/pwx_ranges.h"

namespace {

using pwxtest::PwxTest;

// Fills ring block b from functions of the ring position.
void FillBlock(int64_t b, const std::function<double(int64_t)>& v, const std::function<double(int64_t)>& i) {
  for (int64_t p = b * 1600; p < (b + 1) * 1600; ++p) {
    PWX_VoltageSamples[p] = v(p);
    PWX_CurrentSamples[p] = i(p);
  }
}

double Sine(int64_t p, double hz, double degrees = 0.0) {
  return std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(p) / 16000.0 + degrees * std::numbers::pi / 180.0);
}

TEST_F(PwxTest, BlockValuesOfConstantBlocks) {
  FillBlock(3, [](int64_t) { return 10.0; }, [](int64_t) { return 2.0; });
  PWX_ProcessBlock(3);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageRms, 10.0);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageMean, 10.0);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageMax, 10.0);
  EXPECT_EQ(PWX_BlkVoltageMin, 0.0);  // the search starts at 0
  EXPECT_DOUBLE_EQ(PWX_BlkCurrentRms, 2.0);
  EXPECT_EQ(PWX_BlockCount, 1);
  EXPECT_DOUBLE_EQ(PWX_BlockPower[0], 20.0);
  EXPECT_DOUBLE_EQ(PWX_BlockApparentPower[0], 20.0);
  EXPECT_EQ(PWX_Frequency, 0.0);  // no crossing

  FillBlock(4, [](int64_t) { return -5.0; }, [](int64_t) { return 0.0; });
  PWX_ProcessBlock(4);
  EXPECT_EQ(PWX_BlkVoltageMax, 0.0);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageMin, -5.0);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageRms, 5.0);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageMean, -5.0);
  EXPECT_EQ(PWX_BlockCount, 2);

  // A full history takes no more entries; the block values still change.
  PWX_BlockCount = 1000000;
  FillBlock(5, [](int64_t) { return 1.0; }, [](int64_t) { return 1.0; });
  PWX_ProcessBlock(5);
  EXPECT_EQ(PWX_BlockCount, 1000000);
  EXPECT_EQ(PWX_BlockVrms[1000000], 0.0);
  EXPECT_DOUBLE_EQ(PWX_BlkVoltageRms, 1.0);
}

// A 50 Hz sine, 320 samples a period, 5 rising crossings a block. The first crossing
// opens the first span, so the first value (10 blocks in) is already close to 50 Hz;
// from then on every 10 blocks gives 50 Hz, also for spans across the ring's end.
TEST_F(PwxTest, FrequencyFromFiftyPeriodSpans) {
  std::vector<double> afterBlock;
  for (int64_t n = 0; n < 230; ++n) {  // 200 blocks, then round the ring again
    const int64_t b = n % 200;
    FillBlock(b, [n, b](int64_t p) { return 100.0 * Sine(p + (n - b) * 1600, 50.0, 30.0); },
              [](int64_t) { return 0.0; });
    PWX_ProcessBlock(b);
    afterBlock.push_back(PWX_Frequency);
  }
  // No value before the 51st crossing; one at the end of the 11th block.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(afterBlock[static_cast<size_t>(n)], 0.0) << n;
  EXPECT_NEAR(afterBlock[10], 50.0, 0.01);
  for (size_t n = 20; n < afterBlock.size(); ++n) EXPECT_NEAR(afterBlock[n], 50.0, 1e-6) << n;
  EXPECT_EQ(PWX_BlockFrequency[229], afterBlock[229]);
}

TEST_F(PwxTest, WindowResults) {
  struct Case {
    const char* name;
    std::function<double(int64_t)> v, i;
    double urms, irms, p, s, q, pf;
  };
  const double r = 100.0 / std::numbers::sqrt2;
  const Case cases[] = {
      {"constant 10 V, 2 A", [](int64_t) { return 10.0; }, [](int64_t) { return 2.0; }, 10, 2, 20, 20, 0, 1},
      {"quadrature", [](int64_t p) { return 100.0 * Sine(p, 50); }, [](int64_t p) { return 2.0 * Sine(p, 50, -90); },
       r, std::numbers::sqrt2, 0, 100, 100, 0},
      {"no current", [](int64_t p) { return 100.0 * Sine(p, 50); }, [](int64_t) { return 0.0; }, r, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // Blocks 1..199 are processed one per pass right after start-up; block 1 first.
    FillBlock(1, c.v, c.i);
    ASSERT_EQ(PWX_RunBlockPath(), 1);
    EXPECT_NEAR(PWX_Urms, c.urms, 1e-9);
    EXPECT_NEAR(PWX_Irms, c.irms, 1e-9);
    EXPECT_NEAR(PWX_ActivePower, c.p, 1e-9);
    EXPECT_NEAR(PWX_ApparentPower, c.s, 1e-6);
    EXPECT_NEAR(PWX_ReactivePower, c.q, 1e-6);
    EXPECT_NEAR(PWX_PowerFactor, c.pf, 1e-9);
  }
  EXPECT_EQ(PWX_ReadoutValue[6], "0.000");
  EXPECT_EQ(PWX_ReadoutValue[4], "0.000");
  EXPECT_EQ(PWX_ReadoutValue[1], "70.711");
  EXPECT_EQ(PWX_ReadoutUnit[3], "W");
}

TEST_F(PwxTest, StartUpRunThroughTheRingThenOneBlockBehindTheFeed) {
  std::vector<int64_t> processed;
  while (PWX_RunBlockPath() == 1) {
    processed.push_back(PWX_ProcessedBlock);
    ASSERT_LT(processed.size(), 300u);
  }
  ASSERT_EQ(processed.size(), 199u);
  EXPECT_EQ(processed.front(), 1);
  EXPECT_EQ(processed.back(), 199);
  EXPECT_EQ(PWX_NewestBlock, 199);
  EXPECT_EQ(PWX_ReadoutValue[1], "0.000");  // zeros published at every block
  EXPECT_EQ(PWX_ReadoutValue[8], "0.000");

  // The feed writes block 1: block 0 is processed, then the path waits for block 2.
  HoldClock(1000);
  PWX_RecordRequest = 1;
  PWX_SynthStartTime = 700;
  EXPECT_EQ(PWX_FeedSyntheticBlock(), 1);
  EXPECT_EQ(LastWholeBlock, 1);
  EXPECT_EQ(PWX_SynthStartTime, 800);
  EXPECT_EQ(PWX_RunBlockPath(), 1);
  EXPECT_EQ(PWX_ProcessedBlock, 0);
  EXPECT_EQ(PWX_RunBlockPath(), 0);
  EXPECT_EQ(PWX_FeedSyntheticBlock(), 1);  // late: one block per pass catches up
  EXPECT_EQ(PWX_FeedSyntheticBlock(), 0);  // 1000 is not past 1000
  EXPECT_EQ(PWX_RunBlockPath(), 1);
  EXPECT_EQ(PWX_NewestBlock, 1);

  // No synthetic block while an instrument link is up.
  now_ = 5000;
  status_USB = 1;
  EXPECT_EQ(PWX_FeedSyntheticBlock(), 0);
  status_USB = 0;
  EXPECT_EQ(PWX_FeedSyntheticBlock(), 1);
}

TEST_F(PwxTest, TenSecondWindowsPublishEveryHundredBlocksAndRestartThePeaks) {
  PWX_VoltagePeakPos = 99.0;
  PWX_AcquisitionIndex = 2;
  PWX_ApplyAcquisition();
  EXPECT_EQ(PWX_AcquisitionLabel, "10s");
  EXPECT_EQ(PWX_VoltagePeakPos, -1e38);
  EXPECT_EQ(PWX_CurrentPeakNeg, 1e38);
  for (int64_t b = 1; b <= 100; ++b) {
    FillBlock(b, [b](int64_t) { return b == 50 ? 7.0 : 3.0; }, [](int64_t) { return -1.0; });
  }
  for (int n = 1; n < 100; ++n) ASSERT_EQ(PWX_RunBlockPath(), 1);
  EXPECT_EQ(PWX_ReadoutValue[1], "");  // nothing published yet
  EXPECT_EQ(PWX_AcqBlockCount, 99);
  ASSERT_EQ(PWX_RunBlockPath(), 1);
  EXPECT_EQ(PWX_AcqBlockCount, 0);
  EXPECT_NEAR(PWX_Urms, std::sqrt((99 * 9.0 + 49.0) / 100), 1e-12);
  EXPECT_EQ(PWX_ReadoutValue[13], "7.000");  // the peaks run on over the window
  EXPECT_EQ(PWX_ReadoutValue[14], "0.000");
  EXPECT_EQ(PWX_ReadoutValue[16], "-1.000");
  EXPECT_EQ(PWX_ReadoutUnit[16], "A");
}

}  // namespace
