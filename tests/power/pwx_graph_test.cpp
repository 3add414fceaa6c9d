// Display decimation of the sample ring and the waveform graph built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "power/pwx_decimate.h"
#include "power/pwx_fixture.h"
#include "power/pwx_graph.h"

namespace {

using pwxtest::PwxTest;

using RingFunction = std::function<double(int64_t)>;

// The whole ring from functions of the ring position.
void FillRing(const RingFunction& v, const RingFunction& i) {
  for (int64_t p = 0; p < kPwxRingSamples; ++p) {
    PWX_VoltageSamples[p] = v(p);
    PWX_CurrentSamples[p] = i(p);
  }
}

double Wave(int64_t p) { return 3.0 * std::sin(static_cast<double>(p) * 0.0031) + 0.001 * static_cast<double>(p % 7); }
double Wave2(int64_t p) { return std::cos(static_cast<double>(p) * 0.0017) - 0.002 * static_cast<double>(p % 5); }

struct Bucket {
  double vLow, vHigh, iLow, iHigh;
  int64_t vLowPos, vHighPos, iLowPos, iHighPos;
};

Bucket BucketAt(int64_t i) {
  return {PWX_BucketVLow[i],    PWX_BucketVHigh[i],    PWX_BucketILow[i],    PWX_BucketIHigh[i],
          PWX_BucketVLowPos[i], PWX_BucketVHighPos[i], PWX_BucketILowPos[i], PWX_BucketIHighPos[i]};
}

void ExpectSameBuckets(const std::vector<Bucket>& want, int64_t count) {
  ASSERT_EQ(PWX_DecimatedCount, count);
  for (int64_t i = 0; i < count; ++i) {
    SCOPED_TRACE("bucket " + std::to_string(i));
    const Bucket got = BucketAt(i);
    EXPECT_EQ(got.vLow, want[i].vLow);
    EXPECT_EQ(got.vHigh, want[i].vHigh);
    EXPECT_EQ(got.iLow, want[i].iLow);
    EXPECT_EQ(got.iHigh, want[i].iHigh);
    EXPECT_EQ(got.vLowPos, want[i].vLowPos);
    EXPECT_EQ(got.vHighPos, want[i].vHighPos);
    EXPECT_EQ(got.iLowPos, want[i].iLowPos);
    EXPECT_EQ(got.iHighPos, want[i].iHighPos);
  }
}

std::vector<Bucket> Snapshot(int64_t count) {
  std::vector<Bucket> out;
  for (int64_t i = 0; i < count; ++i) out.push_back(BucketAt(i));
  return out;
}

TEST_F(PwxTest, WindowIndexesWrapOnceAroundTheRing) {
  EXPECT_EQ(PWX_WindowRingPosition(0, 0), 0);
  EXPECT_EQ(PWX_WindowRingPosition(5, 3), 4805);
  EXPECT_EQ(PWX_WindowRingPosition(319999, 0), 319999);
  EXPECT_EQ(PWX_WindowRingPosition(1600, 199), 0);
  EXPECT_EQ(PWX_WindowRingPosition(319999, 199), 318399);
}

// One full pass per case over a small hand-made window, checked bucket by bucket.
TEST_F(PwxTest, FullPassBucketsAndExtremes) {
  struct Case {
    const char* name;
    int64_t width, algo, first, last;
    RingFunction v, i;
    int64_t wantCount;
    std::vector<Bucket> want;      // the first buckets
    double vMin, vMax, iMin, iMax;
  };
  const auto ramp = [](int64_t p) { return static_cast<double>(p % 1000); };
  const auto neg = [](int64_t p) { return -static_cast<double>(p % 1000); };
  const auto flat = [](int64_t) { return 2.5; };
  const auto spike = [](int64_t p) { return p == 13 ? 9.0 : 1.0; };
  const std::vector<Case> cases = {
      // Fewer samples than columns: one sample a bucket, then 0.0 past the end.
      {"short window", 6, 0, 10, 12, ramp, neg, 6,
       {{10, 10, -10, -10, 10, 10, 10, 10}, {11, 11, -11, -11, 11, 11, 11, 11},
        {12, 12, -12, -12, 12, 12, 12, 12}, {0, 0, 0, 0, 13, 13, 13, 13},
        {0, 0, 0, 0, 14, 14, 14, 14}, {0, 0, 0, 0, 15, 15, 15, 15}},
       10, 12, -12, -10},
      // Min/Max of a rising ramp: low first, high last in every bucket.
      {"ramp min/max", 2, 0, 0, 7, ramp, neg, 2,
       {{0, 3, -3, 0, 0, 3, 3, 0}, {4, 7, -7, -4, 4, 7, 7, 4}}, 0, 7, -7, 0},
      // Equal samples: both points at the bucket's first sample.
      {"equal samples", 2, 0, 4, 11, flat, flat, 2,
       {{2.5, 2.5, 2.5, 2.5, 4, 4, 4, 4}, {2.5, 2.5, 2.5, 2.5, 8, 8, 8, 8}}, 2.5, 2.5, 2.5, 2.5},
      // Largest triangle on a flat signal keeps each bucket's first sample.
      {"triangle flat", 4, 1, 0, 15, flat, ramp, 4,
       {{2.5, 2.5, 0, 0, 0, 0, 0, 0}, {2.5, 2.5, 4, 4, 4, 4, 4, 4},
        {2.5, 2.5, 8, 8, 8, 8, 8, 8}, {2.5, 2.5, 12, 12, 12, 12, 12, 12}},
       2.5, 2.5, 0, 15},
      // A spike wins its bucket; the current follows the voltage's choice.
      {"triangle spike", 4, 1, 0, 15, spike, ramp, 4,
       {{1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 4, 4, 4, 4, 4, 4},
        {1, 1, 11, 11, 11, 11, 11, 11}, {9, 9, 13, 13, 13, 13, 13, 13}},
       1, 9, 0, 15},
      // No column at all still gives one bucket over the whole window.
      {"width 0", 0, 0, 0, 99, ramp, neg, 1, {{0, 99, -99, 0, 0, 99, 99, 0}}, 0, 99, -99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillRing(c.v, c.i);
    PlotWidth = c.width;
    decimationAlgo = c.algo;
    PWX_DecimationValid = 0;
    PWX_DecimateFull(c.first, c.last, 0);
    EXPECT_EQ(PWX_DecimationValid, 1);
    ASSERT_EQ(PWX_DecimatedCount, c.wantCount);
    for (size_t k = 0; k < c.want.size(); ++k) {
      SCOPED_TRACE("bucket " + std::to_string(k));
      const Bucket got = BucketAt(static_cast<int64_t>(k));
      EXPECT_EQ(got.vLow, c.want[k].vLow);
      EXPECT_EQ(got.vHigh, c.want[k].vHigh);
      EXPECT_EQ(got.iLow, c.want[k].iLow);
      EXPECT_EQ(got.iHigh, c.want[k].iHigh);
      EXPECT_EQ(got.vLowPos, c.want[k].vLowPos);
      EXPECT_EQ(got.vHighPos, c.want[k].vHighPos);
      EXPECT_EQ(got.iLowPos, c.want[k].iLowPos);
      EXPECT_EQ(got.iHighPos, c.want[k].iHighPos);
    }
    EXPECT_EQ(PWX_Trace1Min, c.vMin);
    EXPECT_EQ(PWX_DecimatedMax1, c.vMax);
    EXPECT_EQ(PWX_BlockMinimum, c.iMin);
    EXPECT_EQ(PWX_Trace2Max, c.iMax);
  }
}

TEST_F(PwxTest, WideWindowsAreCappedAt4000BucketsAndReadWrappedBlocks) {
  FillRing(Wave, Wave2);
  PlotWidth = 5000;
  PWX_DecimateFull(0, kPwxRingSamples - 1, 150);
  EXPECT_EQ(PWX_DecimatedCount, 4000);
  // 80 samples a bucket; bucket 0 reads from block 150 on.
  double low = 1e38;
  for (int64_t p = 150 * 1600; p < 150 * 1600 + 80; ++p) low = std::min(low, Wave(p));
  EXPECT_EQ(PWX_BucketVLow[0], low);
  // The last bucket lies in block 149, just before the oldest.
  double high = -1e38;
  for (int64_t p = 150 * 1600 - 80; p < 150 * 1600; ++p) high = std::max(high, Wave(p));
  EXPECT_EQ(PWX_BucketVHigh[3999], high);
}

// A scroll by one block gives what a full pass over the moved window gives (Min/Max,
// buckets that a block spans exactly).
TEST_F(PwxTest, ScrollOfOneBlockMatchesAFullPass) {
  FillRing(Wave, Wave2);
  PlotWidth = 1000;
  decimationAlgo = 0;
  const int64_t first = kPwxRingSamples - 16000;  // 1 s: 16 samples a bucket
  PWX_DecimateFull(first, kPwxRingSamples - 1, 10);
  PWX_DecimationValid = 0;
  PWX_DecimateScroll(first, kPwxRingSamples - 1, 11, 1);
  EXPECT_EQ(PWX_DecimationValid, 1);
  const std::vector<Bucket> scrolled = Snapshot(1000);
  const double extremes[] = {PWX_Trace1Min, PWX_DecimatedMax1, PWX_BlockMinimum, PWX_Trace2Max};
  PWX_DecimateFull(first, kPwxRingSamples - 1, 11);
  ExpectSameBuckets(scrolled, 1000);
  EXPECT_EQ(extremes[0], PWX_Trace1Min);
  EXPECT_EQ(extremes[1], PWX_DecimatedMax1);
  EXPECT_EQ(extremes[2], PWX_BlockMinimum);
  EXPECT_EQ(extremes[3], PWX_Trace2Max);
}

TEST_F(PwxTest, ScrollShiftsAtLeastOneBucketAndFallsBackToAFullPass) {
  FillRing(Wave, Wave2);
  decimationAlgo = 0;
  // 50 buckets of 6400 samples: one block is a quarter bucket, rounded to 0 and
  // applied as 1; the kept buckets lose one block of position.
  PlotWidth = 50;
  PWX_DecimateFull(0, kPwxRingSamples - 1, 0);
  const Bucket second = BucketAt(1);
  PWX_DecimateScroll(0, kPwxRingSamples - 1, 1, 1);
  EXPECT_EQ(PWX_BucketVLow[0], second.vLow);
  EXPECT_EQ(PWX_BucketVLowPos[0], second.vLowPos - 1600);
  EXPECT_EQ(PWX_BucketIHighPos[0], second.iHighPos - 1600);

  // One bucket: every scroll is a full pass, so the largest-triangle extremes cover
  // every sample of the new window, not only the kept point.
  decimationAlgo = 1;
  PlotWidth = 1;
  PWX_DecimateFull(0, 3199, 0);
  PWX_DecimateScroll(0, 3199, 1, 1);
  const double scrolled[] = {PWX_Trace1Min, PWX_DecimatedMax1};
  PWX_DecimateFull(0, 3199, 1);
  EXPECT_EQ(scrolled[0], PWX_Trace1Min);
  EXPECT_EQ(scrolled[1], PWX_DecimatedMax1);
  EXPECT_LT(PWX_Trace1Min, PWX_DecimatedMax1);

  // A shift of three quarters of the buckets or more (6.4 of 8 here): a full pass,
  // not buckets kept at the wrong place.
  decimationAlgo = 0;
  PlotWidth = 8;
  PWX_DecimateFull(318000, 319999, 0);
  PWX_DecimateScroll(318000, 319999, 1, 1);
  const std::vector<Bucket> moved = Snapshot(8);
  PWX_DecimateFull(318000, 319999, 1);
  ExpectSameBuckets(moved, 8);
}

// --- the graph

class PwxGraphTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    PlotLeft = 100;
    PlotTop = 50;
    PlotWidth = 800;
    PlotHeight = 400;
  }
};

double CurrentFullScale() {
  return PWX_CurrentAxisSign * PWX_CurrentAxisMantissa * PWX_CurrentAxisDecade;
}

TEST_F(PwxGraphTest, YRangesAreSymmetricAboutZero) {
  struct Case {
    const char* name;
    RingFunction v, i;
    double vLow, vHigh;
    double currentScale;   // the current axis's rounded full scale
  };
  const std::vector<Case> cases = {
      {"-2..5 V", [](int64_t p) { return p % 2 == 0 ? -2.0 : 5.0; }, [](int64_t) { return 0.3; },
       -5.0, 5.0, 0.35},
      {"empty ring", [](int64_t) { return 0.0; }, [](int64_t) { return 0.0; }, -1e-12, 1e-12, 1e-12},
      {"constant", [](int64_t) { return -4.0; }, [](int64_t) { return 2.0; }, -4.4, 4.4, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillRing(c.v, c.i);
    PWX_DecimationValid = 0;
    PWX_DrawGraph();
    EXPECT_DOUBLE_EQ(GraphYMin, c.vLow);
    EXPECT_DOUBLE_EQ(GraphYMax, c.vHigh);
    EXPECT_NEAR(CurrentFullScale(), c.currentScale, c.currentScale * 1e-9);
  }
}

TEST_F(PwxGraphTest, AxesTextsAndTracesOfAWindow) {
  FillRing([](int64_t p) { return (p / 100) % 2 == 0 ? 200.0 : -200.0; },
           [](int64_t p) { return (p / 100) % 2 == 0 ? 0.004 : -0.004; });
  PWX_TimebaseSeconds = 0.1;
  PWX_NewestBlock = 199;
  PWX_DrawGraph();
  EXPECT_EQ(GraphXMin, 0.0);
  EXPECT_DOUBLE_EQ(GraphXMax, 1599.0 / 16000.0);
  EXPECT_DOUBLE_EQ(GraphXOffset, 318400.0 / 16000.0);
  EXPECT_EQ(GraphXUnit, "ms");
  EXPECT_EQ(GraphYUnitLabel, "V");
  EXPECT_EQ(GraphY2UnitLabel, "mA");
  // Both axes are labelled from -full scale at the bottom to +full scale at the top.
  const std::string currentLabels[] = {"-4", "-2", "0", "2", "4"};
  const std::string voltageLabels[] = {"-200", "-100", "0", "100", "200"};
  for (int64_t i = 0; i <= 4; ++i) {
    EXPECT_EQ(AxisTitleTexts[i], currentLabels[i]);
    EXPECT_EQ(TickLabelsY[i], voltageLabels[i]);
  }
  // Two points a bucket (a sign change in most), in time order, inside the plot.
  // Buckets of two equal samples give one point each.
  ASSERT_EQ(TracePointCount[0], 800);
  EXPECT_EQ(TracePointCount[1], TracePointCount[0]);
  for (int64_t n = 1; n < TracePointCount[0]; ++n) {
    ASSERT_LE(TraceX[0][n - 1], TraceX[0][n]) << n;
  }
  EXPECT_EQ(TraceX[0][0], 100.0);
  EXPECT_EQ(TraceY[0][0], 50.0);      // +200 V is the top of a 200 V full scale
  EXPECT_EQ(TraceColour[0], 0xFF0000FF);
  EXPECT_EQ(TraceColour[1], 0xFFFF6400);
  EXPECT_EQ(TraceStyle[1], "Solid");
  EXPECT_EQ(TraceWidth[0], 2.0);

  PWX_VoltageTraceOn = 0;
  PWX_ShowCurrentTrace = 0;
  ALL_SetTracePointCount(7, 12);
  PWX_DrawGraph();
  for (int64_t slot = 0; slot < kPlottedTraces; ++slot) EXPECT_EQ(TracePointCount[slot], 0) << slot;
}

bool MarkKept() {
  for (int64_t i = 0; i < PWX_DecimatedCount; ++i) {
    if (PWX_BucketVHigh[i] == 1000.0) return true;
  }
  return false;
}

// Which pass a redraw runs: a bucket of the previous pass is marked; a scroll keeps
// the mark (moved), a full pass recomputes it away.
TEST_F(PwxGraphTest, NewBlocksScrollUpToTenAndAJumpRunsAFullPass) {
  struct Case {
    const char* name;
    int64_t previous, newest;
    bool full;
  };
  const Case cases[] = {
      {"no new block", 50, 50, false},
      {"one block", 50, 51, false},
      {"ten blocks", 50, 60, false},
      {"eleven blocks", 50, 61, true},
      {"twelve across the wrap", 195, 7, true},
      {"five across the wrap", 198, 3, false},
  };
  FillRing(Wave, Wave2);
  PWX_TimebaseSeconds = 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PWX_NewestBlock = c.previous;
    PWX_DecimationValid = 0;
    PWX_DrawGraph();
    PWX_BucketVHigh[300] = 1000.0;  // no sample is this large
    PWX_NewestBlock = c.newest;
    PWX_DrawGraph();
    EXPECT_EQ(MarkKept(), !c.full);
  }
  // A change of timebase or plot width is a full pass as well.
  PWX_DrawGraph();
  PWX_BucketVHigh[300] = 1000.0;
  PlotWidth = 801;
  PWX_NewestBlock = PWX_NewestBlock + 1;
  PWX_DrawGraph();
  EXPECT_FALSE(MarkKept());
}

}  // namespace
