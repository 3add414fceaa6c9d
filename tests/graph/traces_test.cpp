// Trace plotting, read back from the pixels of a small composed display: styles,
// dotted runs of flagged points, clamping into the plot, and which traces are drawn.
#include "graph/traces.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "graph/trace_store.h"
#include "graph/traces_testing.h"
#include "graph_fixture.h"

namespace {

using namespace graphtest;

constexpr int64_t kOpaqueRed = 0xFF0000FF;
constexpr int64_t kOpaqueGreen = 0xFF00FF00;

// Puts a horizontal polyline into trace t at row y through the given x positions.
void SetTrace(int64_t t, int y, const std::vector<double>& xs, const std::string& style,
              int64_t colour = kOpaqueRed, std::vector<int64_t> flags = {}) {
  ALL_SetTracePointCount(t, static_cast<int64_t>(xs.size()));
  ALL_SetTraceLook(t, colour, 2.0, style);
  for (size_t p = 0; p < xs.size(); ++p) {
    ALL_SetTracePoint(t, static_cast<int64_t>(p), xs[p], y, p < flags.size() ? flags[p] : 0);
  }
}

void Plot() { ALL_PlotTraces(0, 0, 0, 199, 119); }

TEST_F(GraphTest, TraceStylesFollowTheWidth) {
  const struct {
    const char* style;
    int runs;   // lit runs in x 20 .. 180 of a line from 10 to 190; -1: nothing drawn
  } cases[] = {
      {"Solid", 1},
      {"Dash", 9},    // dashes and gaps of 10 pixels
      {"Dot", 20},    // dots 8 pixels apart
      {"solid", -1},  // not a style
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    NewDisplay(200, 120);
    SetTrace(0, 40, {10, 190}, c.style);
    Plot();
    if (c.runs < 0) {
      EXPECT_EQ(Lit().count, 0);
      continue;
    }
    const std::string row = LitRow(40, 20, 180);
    EXPECT_NEAR(Runs(row), c.runs, 1) << row;
    const Changed lit = Lit();   // 2 pixels wide about row 40
    EXPECT_GE(lit.top, 38);
    EXPECT_LE(lit.bottom, 41);
  }
}

TEST_F(GraphTest, FlaggedRunsAreDotted) {
  // Points every 40 pixels; a dotted stretch shows gaps, a solid one none.
  const std::vector<double> xs = {10, 50, 90, 130, 170};
  const struct {
    const char* name;
    std::vector<int64_t> flags;
    bool solid[4];   // segment i (points i .. i + 1) drawn solid
  } cases[] = {
      {"no flags", {0, 0, 0, 0, 0}, {true, true, true, true}},
      {"run of 1s ending at the last point", {0, 0, 1, 1, 0}, {true, true, false, false}},
      {"flag on the last point only", {0, 0, 0, 0, 1}, {true, true, true, true}},
      {"flags start the trace", {2, 2, 0, 0, 0}, {false, false, true, true}},
      {"one flagged point in the middle", {0, 0, 1, 0, 0}, {true, true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewDisplay(200, 120);
    SetTrace(0, 40, xs, "Solid", kOpaqueRed, c.flags);
    Plot();
    for (int i = 0; i < 4; ++i) {
      const std::string row =
          LitRow(40, static_cast<int>(xs[i]) + 4, static_cast<int>(xs[i + 1]) - 4);
      EXPECT_EQ(Runs(row) == 1 && row.find('.') == std::string::npos, c.solid[i])
          << "segment " << i << ": " << row;
    }
  }
}

TEST_F(GraphTest, FlaggedRunsOfADashedTraceStayDottedAndTheRestDashed) {
  SetTrace(0, 40, {10, 100, 190}, "Dash", kOpaqueRed, {1, 0, 0});
  Plot();
  EXPECT_NEAR(Runs(LitRow(40, 14, 96)), 10, 1);   // dots 8 apart
  EXPECT_NEAR(Runs(LitRow(40, 104, 186)), 5, 1);  // dashes 20 apart
}

TEST_F(GraphTest, PointsOutsideThePlotRunAlongItsBorder) {
  NewDisplay(200, 120);
  ALL_SetTracePointCount(0, 3);
  ALL_SetTraceLook(0, kOpaqueRed, 2.0, "Solid");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, double> points[] = {{-500, 60}, {nan, 60}, {900, -300}};
  for (int p = 0; p < 3; ++p) {
    ALL_SetTracePoint(0, p, points[p].first, points[p].second);
  }
  ALL_PlotTraces(0, 40, 30, 100, 60);   // x 40 .. 140, y 30 .. 90
  const Changed c = Lit();
  // From (40, 60) to (140, 30): inside the plot plus the stroke's round ends.
  EXPECT_GE(c.left, 38);
  EXPECT_LE(c.right, 142);
  EXPECT_GE(c.top, 28);
  EXPECT_LE(c.bottom, 62);
  EXPECT_NE(PixelOf(kDisplay, 139, 30), kBlack);
  EXPECT_NE(PixelOf(kDisplay, 41, 59), kBlack);

  // An empty plot rectangle draws nothing.
  NewDisplay(200, 120);
  ALL_PlotTraces(0, 40, 30, 0, 60);
  EXPECT_EQ(Lit().count, 0);
}

TEST_F(GraphTest, PointsSnapToWholePixelsWithHalvesToEven) {
  const struct {
    double y;
    int centre;   // the row the 2-pixel line is centred on: it lights centre - 1 and centre
  } cases[] = {{40.0, 40}, {40.5, 40}, {41.5, 42}, {40.49, 40}, {40.51, 41}, {-7.5, 0}, {1e300, 119}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    NewDisplay(200, 120);
    ALL_SetTracePointCount(0, 2);
    ALL_SetTraceLook(0, kOpaqueRed, 2.0, "Solid");
    ALL_SetTracePoint(0, 0, 20.5, c.y);
    ALL_SetTracePoint(0, 1, 180, c.y);
    Plot();
    const Changed lit = LitIn(30, 0, 140, 120);
    EXPECT_EQ(lit.top, std::max(c.centre - 1, 0));
    EXPECT_EQ(lit.bottom, std::min(c.centre, 119));
    EXPECT_NE(PixelOf(kDisplay, 19, c.centre == 0 ? 0 : c.centre - 1), kBlack);   // x 20.5 -> 20
  }
}

TEST_F(GraphTest, OnlyTracesZeroToTwentyFourWithTwoPointsAreDrawnLaterOnTop) {
  SetTrace(0, 40, {10, 190}, "Solid", kOpaqueRed);
  SetTrace(1, 40, {100, 190}, "Solid", kOpaqueGreen);   // over trace 0
  SetTrace(2, 80, {10}, "Solid");                       // one point
  SetTrace(25, 100, {10, 190}, "Solid");                // beyond the plotted traces
  Plot();
  EXPECT_EQ(PixelOf(kDisplay, 50, 40), kRed);
  EXPECT_EQ(PixelOf(kDisplay, 150, 40), kGreen);
  EXPECT_EQ(LitIn(0, 60, 200, 60).count, 0);
}

TEST_F(GraphTest, TheTraceLayerIsStrokedAgainAfterADataScaleOrSizeChangeAndOnlyThen) {
  SetTrace(0, 40, {10, 190}, "Solid");
  GraphXFullScaleMantissa = GraphYFullScaleMantissa = 1;
  int rectWidth = 199;
  const struct {
    const char* name;
    std::function<void()> change;
    bool stroked;   // the layer is stroked again
    int row;        // where the trace shows afterwards
  } steps[] = {
      {"the first plot", [] {}, true, 40},
      {"nothing changed", [] {}, false, 40},
      {"a new frame of the same size", [] { NewDisplay(200, 120); }, false, 40},
      {"the trace refilled with the same points", [] { SetTrace(0, 40, {10, 190}, "Solid"); }, false, 40},
      {"a point moved", [] { ALL_SetTracePoint(0, 0, 10, 60); }, true, 60},
      {"the trace's colour", [] { ALL_SetTraceColour(0, kOpaqueGreen); }, true, 60},
      {"three points on another row", [] { SetTrace(0, 50, {10, 100, 190}, "Solid"); }, true, 50},
      {"the X scale", [] { GraphXFullScaleMantissa = 2; }, true, 50},
      {"the Y scale", [] { GraphYDecade = 10; }, true, 50},
      {"the plot rectangle", [&] { rectWidth = 150; }, true, 50},
      {"the display's size", [] { NewDisplay(220, 120); }, true, 50},
      {"the same again", [] {}, false, 50},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const int64_t before = ALL_TraceLayerRedraws();
    step.change();
    NewDisplay(plat::ImageWidth(kDisplay), plat::ImageHeight(kDisplay));
    ALL_PlotTraces(0, 0, 0, rectWidth, 119);
    EXPECT_EQ(ALL_TraceLayerRedraws() - before, step.stroked ? 1 : 0);
    // A kept layer draws as a fresh one: the trace is on the new frame.
    EXPECT_NE(PixelOf(kDisplay, 12, step.row), kBlack);
  }
}

TEST(TraceColours, TheDefaultCycleRepeatsEveryEightEntries) {
  ALL_SetDefaultTraceColours();
  const int64_t cycle[] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                           0x707C73, 0xCBC0FF, 0x00FFFF, 0x008800};
  for (int i = 0; i < 25; ++i) EXPECT_EQ(DefaultTraceColours[i], cycle[i % 8]) << i;
}

}  // namespace
