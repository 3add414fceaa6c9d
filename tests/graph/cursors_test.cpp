// The graph cursors on the pixels of a small display: label boxes inside and beyond
// the plot, the hit areas of grips and labels, the slope line, the crosshair box, and
// the texts of the cursor labels and the slope readout.
#include "graph/cursors.h"

#include <limits>

#include "graph/hit_areas.h"
#include "graph_fixture.h"

namespace {

using namespace graphtest;

constexpr int64_t kYellow = 0x00FFFF;

// The plot of these tests: x 40 .. 140, y 60 .. 100, on a 200 x 120 display.
void UsePlot() {
  GraphPlotRect = PlotRect{40, 60, 100, 40};
  PlotLeft = 40, PlotTop = 60, PlotWidth = 100, PlotHeight = 40;
}

struct Rect {
  int64_t left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

Rect HitOf(int64_t id) {
  return {HitAreaLeft[id], HitAreaTop[id], HitAreaRight[id], HitAreaBottom[id]};
}

TEST_F(GraphTest, XCursorsShowTheirBoxAboveThePlotAndYellowBeyondIt) {
  UsePlot();
  CursorXA.Enabled = CursorXB.Enabled = 1;
  CursorXA.Pixel = 90;    // inside
  CursorXB.Pixel = 400;   // beyond the right edge
  ALL_DrawCursors(kDisplay);

  EXPECT_DOUBLE_EQ(CursorXB.Pixel, 141);   // clamped one pixel outside
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 90);
  // XA's box in the lower cursor row (y 44 .. 59), XB's in the upper one (28 .. 43).
  EXPECT_EQ(PixelOf(kDisplay, 43, 45), kWhite);
  EXPECT_EQ(PixelOf(kDisplay, 94, 29), kYellow);
  // Grips: 16-pixel squares at the box's ends; the base ids stay empty.
  EXPECT_EQ(HitOf(kCursorXABaseId + 1), (Rect{42, 44, 58, 60}));
  EXPECT_EQ(HitOf(kCursorXABaseId + 2), (Rect{122, 44, 138, 60}));
  EXPECT_EQ(HitOf(kCursorXBBaseId + 1), (Rect{93, 28, 109, 44}));
  EXPECT_EQ(HitAreaRight[kCursorXABaseId], 0);
  // The label answers only over the text's width, centred on the cursor.
  const Rect label = HitOf(kCursorXABaseId + 3);
  EXPECT_EQ(label.top, 44);
  EXPECT_EQ(label.bottom, 60);
  EXPECT_NEAR((label.left + label.right) / 2.0, 90, 1);
  EXPECT_LT(label.right - label.left, 96);
  // The dashed line runs down through the plot.
  EXPECT_NE(Column(90, 60, 100, kWhite).find('#'), std::string::npos);
}

TEST_F(GraphTest, ACursorOnTheLimitIsYellowAndADisabledOneOnlyClamped) {
  UsePlot();
  CursorXA.Enabled = 1;
  CursorXA.Pixel = 39;                     // exactly one pixel left of the plot
  CursorXB.Pixel = -50;                    // disabled
  CursorYA.Pixel = std::numeric_limits<double>::quiet_NaN();   // disabled, not a number
  ALL_DrawCursors(kDisplay);
  EXPECT_EQ(PixelOf(kDisplay, 39 + 47, 45), kYellow);
  EXPECT_DOUBLE_EQ(CursorXB.Pixel, 39);
  EXPECT_DOUBLE_EQ(CursorYA.Pixel, 59);
  for (int64_t id = kCursorXBBaseId + 1; id <= kCursorXBBaseId + 3; ++id) {
    EXPECT_EQ(HitAreaRight[id], 0) << id;
  }
  EXPECT_EQ(LitIn(0, 0, 200, 28).count, 0);   // no XB box
}

TEST_F(GraphTest, YCursorsStandRightOfThePlot) {
  UsePlot();
  CursorYA.Enabled = CursorYB.Enabled = 1;
  CursorYA.Pixel = 80;
  CursorYB.Pixel = 70;
  ALL_DrawCursors(kDisplay);
  // YA's box touches the plot's right edge (x 141), YB's stands 16 further right.
  EXPECT_EQ(PixelOf(kDisplay, 142, 50), kWhite);
  EXPECT_EQ(PixelOf(kDisplay, 158, 40), kWhite);
  EXPECT_EQ(HitOf(kCursorYABaseId + 1), (Rect{141, 96, 157, 112}));   // lower grip
  EXPECT_EQ(HitOf(kCursorYABaseId + 2), (Rect{141, 48, 157, 64}));    // upper grip
  EXPECT_EQ(HitOf(kCursorYBBaseId + 3).left, 157);
  EXPECT_EQ(HitOf(kCursorYBBaseId + 3).right, 173);
  EXPECT_NE(Row(80, 40, 140, kWhite).find('#'), std::string::npos);   // dashed across
}

TEST_F(GraphTest, TheSlopeLineNeedsAllFourCursors) {
  UsePlot();
  CursorSlopeActive = 1;
  CursorXA.Enabled = CursorXB.Enabled = 1;
  CursorXA.Pixel = 50, CursorXB.Pixel = 130;
  CursorYA.Pixel = 95, CursorYB.Pixel = 65;
  ALL_DrawCursors(kDisplay);
  EXPECT_EQ(PixelOf(kDisplay, 90, 80), kBlack);   // X pair only: no line

  CursorYA.Enabled = CursorYB.Enabled = 1;
  ALL_DrawCursors(kDisplay);
  EXPECT_EQ(PixelOf(kDisplay, 90, 80), kWhite);   // on the line (50,95) .. (130,65)
}

TEST_F(GraphTest, TheCrosshairFollowsTheMouseInsideTheArea) {
  CrosshairOn = 1;
  PlotPressActive = 1;
  PlotPressX = 50, PlotPressY = 70;
  MouseX = 120, MouseY = 90;
  ALL_DrawCrosshair(kDisplay, 40, 60, 100, 40, kWhite);
  EXPECT_EQ(CrosshairX, 120);
  EXPECT_EQ(Row(70, 50, 120, kWhite), std::string(71, '#'));
  EXPECT_EQ(Column(120, 70, 90, kWhite), std::string(21, '#'));

  // Outside on one axis: that axis keeps its last corner.
  NewDisplay(200, 120);
  MouseX = 180, MouseY = 80;
  ALL_DrawCrosshair(kDisplay, 40, 60, 100, 40, kWhite);
  EXPECT_EQ(CrosshairX, 120);
  EXPECT_EQ(CrosshairY, 80);

  NewDisplay(200, 120);
  CrosshairOn = 0;
  ALL_DrawCrosshair(kDisplay, 40, 60, 100, 40, kWhite);
  EXPECT_EQ(Lit().count, 0);
}

TEST_F(GraphTest, CursorValuesChooseTheirDecimalsBeforeRounding) {
  const struct {
    double value, offset, multiplier;
    const char* text;
  } cases[] = {
      {9.9996, 0, 1, "10.000"},   {12.346, 0, 1, "12.35"},   {999.96, 0, 1, "1000.0"},
      {-1234.4, 0, 1, "-1234"},   {0.0123, 0, 1e-3, "12.30"}, {2, 0.5, 1, "2.500"},
      {-0.0001, 0, 1, "0.000"},   {5, 0, 0, "5.000"},        // no scale yet: as 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GraphXOffset = c.offset;
    GraphXPrefixMultiplier = c.multiplier;
    EXPECT_EQ(ALL_FormatCursorValue(c.value), c.text);
  }
}

TEST_F(GraphTest, SlopeTextsNameTheSlopeByTheAxes) {
  GraphXUnit = "s";
  GraphYUnitLabel = "nA";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double dx, dy;
    SlopeAxes axes;
    const char* name;
    const char* value;
  } cases[] = {
      {1.5, 0, {"V", "A", "", ""}, "Slope: ", "---"},
      {nan, 1, {"V", "A", "", ""}, "Slope: ", "---"},
      {1.5, 0.001, {"V", "A", "", ""}, "Slope Resistance: ", "1.500 KOhm"},
      {0, 2, {"V", "A", "", ""}, "Slope Resistance: ", "0.000 Ohm"},
      {-3, 1, {"V", "A", "", ""}, "Slope Resistance: ", "-3.000 Ohm"},
      {0.002, 4, {"A", "V", "", ""}, "Slope Conductance: ", "500.000 uS"},
      {2, 1, {"V", "V", "vc", "vb"}, "Slope Ratio (V/V): ", "2.000 "},
      {0.025, 0.0001, {"A", "A", "ic", "ib"}, "Slope HFE: ", "250.000 "},
      {0.025, 0.0001, {"A", "A", "IC", "tib"}, "Slope HFE: ", "250.000 "},
      {1, 250, {"A", "A", "ib", "ic"}, "Slope 1/HFE: ", "4.000 m"},
      {1, 2, {"A", "A", "ib", "tib"}, "Slope Ratio (A/A): ", "500.000 m"},
      {1, 1e20, {"V", "A", "", ""}, "Slope Resistance: ", "0.010 aOhm"},
      {3, 1, {"", "", "", ""}, "Slope (s/nA): ", "3.000 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << c.value);
    ALL_ComposeSlopeTexts(c.dx, c.dy, c.axes);
    EXPECT_EQ(SlopeText, c.name);
    EXPECT_EQ(SlopeValueText, c.value);
  }
}

}  // namespace
