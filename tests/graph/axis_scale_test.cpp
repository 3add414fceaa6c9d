// Axis scaling: the full scale and prefix of a data range with its tick labels, and the
// cursors kept on their values as the range, the links and the drags change.
#include "graph/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class AxisScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ALL_InitialiseGlobals()); }
};

TEST_F(AxisScaleTest, RangesBecomeLadderScalesWithPrefixedLabels) {
  const struct {
    double a, b;
    double sign, mantissa, decade, multiplier;
    const char* prefix;
    std::vector<std::string> labels;   // 5 divisions
  } cases[] = {
      {-5, 3, -1, 5, 1, 1, "", {"0", "-1", "-2", "-3", "-4", "-5"}},
      {0, 0.0123, 1, 1.25, 0.01, 1e-3, "m", {"0", "2.5", "5", "7.5", "10", "12.5"}},
      {0, 20, 1, 2, 10, 1, "", {"0", "4", "8", "12", "16", "20"}},
      // 9.5 rounds up to the next decade's 10, but the prefix is not promoted.
      {0, 950, 1, 10, 100, 1, "", {"0", "200", "400", "600", "800", "1000"}},
      {0, 0, 1, 1, 1, 1, "", {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      {0, 7.3, 1, 7.5, 1, 1, "", {"0", "1.5", "3", "4.5", "6", "7.5"}},
      {0, 0.0023, 1, 2.5, 1e-3, 1e-3, "m", {"0", "0.5", "1", "1.5", "2", "2.5"}},
      {0, 120, 1, 1.25, 100, 1, "", {"0", "25", "50", "75", "100", "125"}},
      {-4.2, 1, -1, 4.5, 1, 1, "", {"0", "-0.9", "-1.8", "-2.7", "-3.6", "-4.5"}},
      // A quotient a hair above a ladder step keeps the step.
      {0, 0.0015, 1, 1.5, 1e-3, 1e-3, "m", {"0", "0.3", "0.6", "0.9", "1.2", "1.5"}},
      {0, 2.5e6, 1, 2.5, 1e6, 1e6, "M", {"0", "0.5", "1", "1.5", "2", "2.5"}},
      {0, 3400, 1, 3.5, 1e3, 1e3, "K", {"0", "0.7", "1.4", "2.1", "2.8", "3.5"}},
      {-2e-7, 0, -1, 2, 1e-7, 1e-9, "n", {"0", "-40", "-80", "-120", "-160", "-200"}},
      // The sign goes by which end is larger, a (the minimum) giving -1; b wins a tie.
      {0, -2e-7, 1, 2, 1e-7, 1e-9, "n", {"0", "40", "80", "120", "160", "200"}},
      {-3, 3, 1, 3, 1, 1, "", {"0", "0.6", "1.2", "1.8", "2.4", "3"}},
      // Non-finite ends count as 0.
      {kNaN, 5, 1, 5, 1, 1, "", {"0", "1", "2", "3", "4", "5"}},
      {kInf, -kInf, 1, 1, 1, 1, "", {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      // Beyond the decade table: the nearest row.
      {0, 3e15, 1, 10, 1e14, 1e12, "T", {"0", "200", "400", "600", "800", "1000"}},
      {0, 1e-20, 1, 1, 1e-18, 1e-18, "a", {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
    ALL_ComputeNiceScale(c.a, c.b, "X");
    EXPECT_EQ(GraphXSign, c.sign);
    EXPECT_EQ(GraphXFullScaleMantissa, c.mantissa);
    EXPECT_EQ(GraphXDecade, c.decade);
    EXPECT_EQ(GraphXPrefixMultiplier, c.multiplier);
    ALL_SelectAxisPrefix();
    EXPECT_EQ(GraphXUnitPrefix, c.prefix);
    EXPECT_EQ(std::vector<std::string>(TickLabelsX, TickLabelsX + 6), c.labels);
  }
}

TEST_F(AxisScaleTest, EachAxisHasItsOwnScaleAndDivisions) {
  GraphYDivisions = 4;
  ALL_ComputeNiceScale(0, 0.8, "Y");
  ALL_ComputeNiceScale(0, 40, "X");
  TickLabelsY[5] = "stale";
  ALL_SelectAxisPrefix();
  EXPECT_EQ(GraphYFullScaleMantissa, 8);
  EXPECT_EQ(GraphYUnitPrefix, "m");
  EXPECT_EQ(std::vector<std::string>(TickLabelsY, TickLabelsY + 6),
            (std::vector<std::string>{"0", "200", "400", "600", "800", "stale"}));
  EXPECT_EQ(GraphXFullScaleMantissa, 4);
  EXPECT_EQ(TickLabelsX[5], "40");
}

// The plot of these tests: x 100 .. 300, y 50 .. 150.
void UsePlot() {
  PlotLeft = 100;
  PlotWidth = 200;
  PlotTop = 50;
  PlotHeight = 100;
}

TEST_F(AxisScaleTest, CursorPixelsFollowTheirValuesAndTheRange) {
  UsePlot();
  CursorXA.Value = 2;
  CursorXB.Value = 12;   // beyond the axis: outside the plot
  CursorYA.Value = 1;
  CursorYB.Value = 5;
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(GraphXUnitsPerPixel, 0.005);
  EXPECT_DOUBLE_EQ(GraphYUnitsPerPixel, 0.0025);
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 140);
  EXPECT_DOUBLE_EQ(CursorXB.Pixel, 340);
  EXPECT_DOUBLE_EQ(CursorYA.Pixel, 130);
  EXPECT_DOUBLE_EQ(CursorYB.Pixel, 50);

  // A rescale moves the pixels, never the values.
  ALL_SetGraphRange(0, 20, 0, 10);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 2);
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 120);
  EXPECT_DOUBLE_EQ(CursorXB.Pixel, 220);
  EXPECT_DOUBLE_EQ(CursorYB.Pixel, 100);

  // An empty or non-finite span keeps that axis's previous range.
  CursorXA.Value = 5;
  ALL_SetGraphRange(0, 0, 0, kNaN);
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 150);
  EXPECT_DOUBLE_EQ(GraphXUnitsPerPixel, 0.01);
  EXPECT_DOUBLE_EQ(CursorYB.Pixel, 100);

  // A non-finite value keeps its pixel; a huge one still gives a finite pixel.
  CursorXA.Value = kNaN;
  CursorXB.Value = 1e300;
  ALL_SetGraphRange(0, 20, 0, 10);
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 150);
  EXPECT_TRUE(std::isfinite(CursorXB.Pixel));
  EXPECT_GT(CursorXB.Pixel, 300);
}

TEST_F(AxisScaleTest, NoRangeYetLeavesTheCursorsAlone) {
  UsePlot();
  CursorXA.Value = 3;
  CursorXA.Pixel = 7;
  ALL_SetGraphRange(0, 0, 0, 0);   // no scale has been computed yet
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 7);
  EXPECT_DOUBLE_EQ(GraphXUnitsPerPixel, 0);
}

TEST_F(AxisScaleTest, LinkedCursorsMoveTogether) {
  UsePlot();
  CursorXA.Value = 2;
  CursorXB.Value = 6;
  CursorYA.Value = 1;
  CursorYB.Value = 3;
  ALL_SetGraphRange(0, 10, 0, 5);   // unlinked: the values are only recorded
  CursorXLink.Linked = 1;

  CursorXA.Value += 0.2;   // XA nudged: XB follows
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXB.Value, 6.2);
  EXPECT_DOUBLE_EQ(CursorXB.Pixel, 100 + 200 * 0.62);

  CursorXB.Value += 1;     // XB alone: XA follows
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 3.2);
  EXPECT_DOUBLE_EQ(CursorXB.Value, 7.2);

  CursorXA.Value += 1;     // both moved: B keeps its move plus A's, A does not follow
  CursorXB.Value += 0.5;
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 4.2);
  EXPECT_DOUBLE_EQ(CursorXB.Value, 8.7);

  CursorXA.Value = kNaN;   // a non-finite move carries nothing over
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXB.Value, 8.7);

  // The Y pair is not linked: each keeps its own value.
  CursorYA.Value = 2;
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorYB.Value, 3);
}

TEST_F(AxisScaleTest, DragsStayInsideTheAxisAndCarryTheLinkedPartner) {
  UsePlot();
  CursorYA.Value = 1;
  CursorYB.Value = 2;
  ALL_SetGraphRange(0, 10, 0, 5);
  CursorYLink.Linked = 1;

  CursorYA.Dragging = 1;
  CursorYA.DragPixel = 10;   // above the plot: the top of the axis
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorYA.Value, 5);
  EXPECT_DOUBLE_EQ(CursorYA.Pixel, 50);
  EXPECT_DOUBLE_EQ(CursorYB.Value, 2);   // the partner follows on the next call
  CursorYA.Dragging = 0;
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorYB.Value, 6);

  CursorYA.Dragging = 1;
  CursorYA.DragPixel = 500;  // below: the bottom
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorYA.Value, 0);

  CursorXA.Dragging = 1;
  CursorXA.DragPixel = 150;
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 2.5);

  // A plot without width cannot place a drag: the value stays.
  PlotWidth = 0;
  CursorXA.DragPixel = 250;
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 2.5);
}

}  // namespace
