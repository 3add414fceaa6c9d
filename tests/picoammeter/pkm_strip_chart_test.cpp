// The picoammeters' strip chart, overview strip and pause markers: which samples they
// show, the ranges and labels they leave for the graph engine, and where they draw.
#include <gtest/gtest.h>

#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "picoammeter/pkm_overview.h"
#include "picoammeter/pkm_pause_markers.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_strip_chart.h"
#include "picoammeter/pkm_time.h"
#include "pkm_fixture.h"
#include "platform/draw.h"

namespace {

using pkmtest::PkmTest;

class PkmStripChartTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    activeInstrument = "PKM600";
    PlotLeft = 100;
    PlotTop = 50;
    PlotWidth = 1000;
    PlotHeight = 500;
    PKM_OverviewSelectionStart = -1;
  }
  static void Record(int64_t n, double value) {
    for (int64_t i = 0; i < n; ++i) {
      PKM_SampleCh1[i] = value;
      PKM_SampleOverrangeCh1[i] = 0;
      PKM_SampleTimeMs[i] = 1000 * i;
    }
    SessionSampleCount = n;
  }
};

TEST_F(PkmStripChartTest, WindowLengthAndPosition) {
  struct Case {
    double seconds, rate;
    int64_t n, selection, length, first, last;
  };
  const Case cases[] = {
      {0.5, 2, 100, -1, 2, 98, 99},             // asks for 1, gets 2
      {3000, 20, 100000, -1, 31999, 68001, 99999},   // asks for 60,000
      {25, 10, 100, -1, 250, 0, 99},            // a short record: all of it
      {25, 10, 1000, 10, 250, 10, 260},         // a chosen start: n + 1 samples
      {25, 10, 1000, 900, 250, 900, 999},       // ... cut at the end
      {25, 10, 1, -1, 250, 0, 0},               // one sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(PKM_StripWindowLength(c.seconds, c.rate), c.length);
    const PkmWindow w = PKM_StripWindow(c.n, c.length, c.selection);
    EXPECT_EQ(w.first, c.first);
    EXPECT_EQ(w.last, c.last);
  }
}

TEST_F(PkmStripChartTest, RangesOfEmptyFlatAndFixedRecords) {
  SessionSampleCount = 0;
  PKM_DrawMainGraph();
  EXPECT_EQ(GraphXMax, 1);
  EXPECT_EQ(GraphYMin, -1);
  EXPECT_EQ(TracePointCount[0], 0);

  struct Case {
    double value;
    int64_t axisMode, scale;
    double lo, hi;
  };
  const Case cases[] = {
      {5e-9, 0, 0, 4.5e-9, 5.5e-9},   // flat: 10 % either way
      {0, 0, 0, -1e-12, 1e-12},
      {-3e-9, 1, 0, -3.3e-9, 3.3e-9},   // CENTRE: symmetric
      {-3e-9, 2, 0, 0, 1e-12},          // POS of a negative trace
      {2e-9, 3, 0, -1e-12, 0},          // NEG of a positive trace
      {1e-9, 1, 16, -2e-9, 2e-9},       // fixed 1 nA/div, CENTRE: 4 divisions
      {1e-9, 3, 16, -5e-9, 0},          // fixed, NEG: 5 divisions
  };
  PKM_SampleRateHz = 10;
  PKM_WindowSeconds = 25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Record(10, c.value);
    yAxisMode = c.axisMode;
    yScaleIndex = c.scale;
    PKM_GraphYSpan = c.scale == 0 ? 0 : 1e-9;
    PKM_DrawMainGraph();
    EXPECT_NEAR(GraphYMin, c.lo, 1e-21);
    EXPECT_NEAR(GraphYMax, c.hi, 1e-21);
    EXPECT_EQ(TracePointCount[0], 10);
  }
  // The CENTRE labels of the fixed 1 nA scale.
  yAxisMode = 1;
  yScaleIndex = 16;
  PKM_GraphYSpan = 1e-9;
  PKM_DrawMainGraph();
  EXPECT_EQ(GraphYDivisions, 4);
  EXPECT_EQ(GraphYUnitPrefix, "n");
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(TickLabelsY[k], std::to_string(k - 2)) << k;
}

TEST_F(PkmStripChartTest, ADenseWindowKeepsEachColumnsSpikesInTimeOrder) {
  PKM_SampleRateHz = 10;
  PKM_WindowSeconds = 300;   // 3,000 samples on 1,000 pixels
  Record(3000, 1e-9);
  PKM_SampleCh1[3] = 5e-9;    // column 1: the maximum comes first ...
  PKM_SampleCh1[5] = -5e-9;   // ... then the minimum
  PKM_SampleOverrangeCh1[4] = 1;
  yScaleIndex = 0;
  yAxisMode = 0;
  PKM_DrawMainGraph();
  EXPECT_LE(TracePointCount[0], 2000);
  EXPECT_GT(TracePointCount[0], 999);
  // Column 0 is flat (one point); column 1 gives the maximum, then the minimum.
  EXPECT_LT(TraceY[0][1], TraceY[0][2]);
  EXPECT_EQ(TracePointFlag[0][1], 1);
  EXPECT_EQ(TracePointFlag[0][2], 1);
  EXPECT_EQ(TracePointFlag[0][0], 0);

  PlotWidth = 0;   // a plot of no width: no points
  PKM_DrawMainGraph();
  EXPECT_EQ(TracePointCount[0], 0);
}

TEST_F(PkmStripChartTest, TimeLabelsAndTexts) {
  EXPECT_EQ(PKM_ElapsedLabel(12345 * 0.1), "20:34.500");
  EXPECT_EQ(PKM_ElapsedLabel(6000.25), "100:00.250");   // minutes widen
  EXPECT_EQ(PKM_PauseText(0, 3723004), "RECORDING PAUSED FOR 01:02:03.004");
  EXPECT_EQ(PKM_DurationText(360000000), "100:00:00.000");

  SegmentIndex = 1;
  SegmentCh1RangeFrom[0] = "2 nA";
  SegmentCh1RangeTo[1] = "20 nA";
  SegmentCh2RangeFrom[0] = "2 uA";
  SegmentCh2RangeTo[1] = "2 uA";
  EXPECT_EQ(PKM_PauseRangeText(0, false), "RANGE: 2 nA -> 20 nA");
  EXPECT_EQ(PKM_PauseRangeText(0, true), "CH1 RANGE: 2 nA -> 20 nA");
  SegmentCh1RangeTo[1] = "2 nA";
  EXPECT_EQ(PKM_PauseRangeText(0, false), "");

  PKM_SampleRateHz = 10;
  PKM_WindowSeconds = 25;
  Record(20, 1e-9);
  timeDisplayMode = 1;
  PKM_DrawMainGraph();
  EXPECT_EQ(TickLabelsX[0], "00:00.000");
  EXPECT_EQ(TickLabelsX[5], "00:01.900");
  EXPECT_EQ(GraphXUnitPrefix, "");
  timeDisplayMode = 2;
  PKM_DrawMainGraph();
  EXPECT_EQ(TickLabelsX[5], "00:00:19");
}

TEST_F(PkmStripChartTest, OverviewMarkersChooseTheWindow) {
  struct Case {
    bool markerB;
    int64_t x;
    int64_t selection;
  };
  // 100,000 samples, a 250-sample window, a 1,000-pixel strip from x 100.
  const Case cases[] = {
      {false, 600, 50000},   // A in the middle: the window starts under the mouse
      {false, 99, 0},        // left of the strip
      {false, 1098, -1},     // at the end: follow the live end again
      {true, 600, 49750},    // B: the window ends under the mouse
      {true, 1100, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PKM_OverviewSelection(c.markerB, c.x, 100, 1000, 100000, 250), c.selection) << c.x;
  }
}

TEST_F(PkmStripChartTest, OverviewAndPauseMarkersDrawWhereTheSamplesLie) {
  constexpr int64_t kImage = 7001;
  ASSERT_NE(plat::CreateImage(kImage, 400, 200), 0);
  GraphPlotRect = {50, 10, 300, 100};
  SubGraphLayout = {0, 100, 400, 80, 1};
  colours.graphBackground = 0x101010;
  colours.graphMajor = 0x808080;
  OverviewMarkerA = {};
  OverviewMarkerB = {};
  PKM_SampleRateHz = 10;
  PKM_WindowSeconds = 25;

  // An empty record: the framed strip, A at the left edge, B (green, live) at the right.
  SessionSampleCount = 0;
  PKM_DrawOverviewStrip(kImage);
  EXPECT_EQ(OverviewMarkerA.Pixel, 50);
  EXPECT_EQ(OverviewMarkerB.Pixel, 350);
  EXPECT_EQ(PKM_OverviewSelectionStart, -1);
  EXPECT_NE(HitAreaRight[kHitOverviewMarkerB], 0);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kImage)));
  EXPECT_EQ(plat::Point(200, 178), 0x505050);            // frame
  EXPECT_EQ(plat::Point(200, 150), 0x101010);            // empty strip
  EXPECT_EQ(plat::Point(350, 120), 0x00B400);            // B's dashes, green
  plat::StopDrawing();

  // A record of 300 samples paused after sample 149: one dashed line at its middle.
  Record(300, 1e-9);
  SegmentIndex = 1;
  SegmentEnd[0] = 149;
  SegmentStart[1] = 150;
  timeDisplayMode = 0;
  plat::CreateImage(kImage, 400, 200);
  PKM_DrawOverviewStrip(kImage);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kImage)));
  const int64_t bottom = 114 + 64;   // strip top + height
  EXPECT_EQ(plat::Point(200, static_cast<int>(bottom) - 2), 0x808080);
  EXPECT_NE(plat::Point(200, static_cast<int>(bottom) - 7), 0x808080);   // between dashes
  plat::StopDrawing();

  // Strips less than 10 pixels high are not drawn at all.
  HitAreaRight[kHitOverviewMarkerA] = 0;
  SubGraphLayout.Height = 20;
  PKM_DrawOverviewStrip(kImage);
  EXPECT_EQ(HitAreaRight[kHitOverviewMarkerA], 0);
  plat::FreeImage(kImage);
}

}  // namespace
