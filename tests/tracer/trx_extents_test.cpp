// The curve tracer's graph preparation: data range, cursor crossings, polarity clamp,
// the empty run's range, trace styles, current gain and the pixels of the points.
#include <initializer_list>
#include <vector>

#include "graph/axis_scale.h"
#include "graph/graph_fixture.h"
#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

using namespace graphtest;

class TrxExtentsTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    Fresh();
  }

  // Every global at its initial value, the axes VC and IC, the steps stepping IB.
  static void Fresh() {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    TRX_GraphConfig.xQuantity = "vc";
    TRX_GraphConfig.yQuantity = "IC";   // any letter case
    TRX_StepSource = "tib";
  }

  // Step s holds the points (x as VC, y as IC) at entries 0..n-1 and one more entry n,
  // the step's last recorded one, which takes no part.
  static void SetStep(int64_t s, std::vector<double> xs, std::vector<double> ys) {
    for (size_t e = 0; e < xs.size(); ++e) {
      TRX_RunVC_V[s][e] = xs[e];
      TRX_RunIC_A[s][e] = ys[e];
    }
    TRX_RunVC_V[s][xs.size()] = 1e6;   // the last recorded entry: never counted
    TRX_RunIC_A[s][xs.size()] = 1e6;
    TRX_RunCount[s] = static_cast<int64_t>(xs.size());
  }

  static void Cursors(double xa, double xb, double ya, double yb) {
    CursorXA.Value = xa;
    CursorXB.Value = xb;
    CursorYA.Value = ya;
    CursorYB.Value = yb;
  }
};

TEST_F(TrxExtentsTest, CursorCrossingsPerStep) {
  const struct Case {
    const char* name;
    std::vector<double> xs, ys;
    int64_t stopCodedEntry;   // -1: none
    double xa, xb, ya, yb;
    double atXA, atXB, atYA, atYB;
    int64_t points;
  } cases[] = {
      // Bounds inclusive, and only the first crossing of each cursor counts.
      {"first segment wins", {0, 1, 2, 3}, {0, 10, 20, 10}, -1, 1, 2.5, 10, 15, 10, 15, 1, 1.5, 4},
      {"vertical segment: mean of y", {1, 1}, {2, 4}, -1, 1, 9, 99, 99, 3, 0, 0, 0, 2},
      {"level segment: mean of x", {2, 4}, {5, 5}, -1, 9, 9, 5, 9, 0, 0, 3, 0, 2},
      // A stop-coded entry is left out and the curve bridges it.
      {"stop code skipped", {0, 1, 2}, {0, 100, 20}, 1, 1, 9, 99, 99, 10, 0, 0, 0, 2},
      {"one point, no segment", {1}, {1}, -1, 1, 1, 1, 1, 0, 0, 0, 0, 1},
      {"no point", {}, {}, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetStep(3, c.xs, c.ys);
    if (c.stopCodedEntry >= 0) TRX_RunStatus[3][c.stopCodedEntry] = 0x50;
    Cursors(c.xa, c.xb, c.ya, c.yb);
    TRX_ComputeLiveGraphExtents(c.xa, c.xb);
    EXPECT_DOUBLE_EQ(TRX_StepValueAtXA[3], c.atXA);
    EXPECT_DOUBLE_EQ(TRX_StepValueAtXB[3], c.atXB);
    EXPECT_DOUBLE_EQ(TRX_StepValueAtYA[3], c.atYA);
    EXPECT_DOUBLE_EQ(TRX_StepValueAtYB[3], c.atYB);
    EXPECT_EQ(TracePointCount[3], c.points);
  }
}

TEST_F(TrxExtentsTest, RangeSkipsTheLastEntryAndStopCodes) {
  SetStep(0, {1, 2, 3}, {0.001, 0.002, 0.003});
  SetStep(1, {-1, 5}, {0.004, -0.002});
  TRX_RunStatus[1][1] = 0x10;   // the 5 V point carries a stop code
  TRX_ComputeLiveGraphExtents(0, 0);
  EXPECT_DOUBLE_EQ(GraphXMin, -1);
  EXPECT_DOUBLE_EQ(GraphXMax, 3);
  EXPECT_DOUBLE_EQ(GraphYMin, 0.001);
  EXPECT_DOUBLE_EQ(GraphYMax, 0.004);
}

TEST_F(TrxExtentsTest, NoDataGivesAPlainUnitRange) {
  // No run at all, and a run whose every entry carries a stop code.
  for (bool stopCoded : {false, true}) {
    SCOPED_TRACE(stopCoded);
    Fresh();
    if (stopCoded) {
      SetStep(0, {1, 2}, {3, 4});
      TRX_RunStatus[0][0] = TRX_RunStatus[0][1] = 0xF0;
    }
    TRX_ComputeLiveGraphExtents(1, 2);
    EXPECT_EQ(GraphXMin, 0.0);
    EXPECT_EQ(GraphXMax, 1.0);
    EXPECT_EQ(GraphYMin, 0.0);
    EXPECT_EQ(GraphYMax, 1.0);
    for (int64_t s = 0; s < kTrxSteps; ++s) EXPECT_EQ(TracePointCount[s], 0);
    ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
    EXPECT_EQ(GraphXSign * GraphXFullScaleMantissa * GraphXDecade, 1.0);
  }
}

TEST_F(TrxExtentsTest, BaseAxesKeepToTheRunsPolarity) {
  const struct Case {
    const char* name;
    const char* xQuantity;
    double tib0, tvb0, tvb1;     // programmed base at entry 0 of steps 0 and 1
    double x0, x1;               // the two X values of step 0
    double min, max;
  } cases[] = {
      {"positive: vb minimum raised to 0", "vb", 1e-5, 0, 0, -0.05, 0.7, 0, 0.7},
      {"negative: ib maximum lowered to 0", "IB", -1e-5, 0, 0, -0.7, 0.05, -0.7, 0},
      {"negative wins in the same step", "vb", 1e-5, -1, 0, -0.5, 0.2, -0.5, 0},
      {"decided by the first step that has a level", "vb", 0, 0, -2, -0.5, 0.2, -0.5, 0},
      {"no level: no clamp", "vb", 0, 0, 0, -0.5, 0.2, -0.5, 0.2},
      {"other quantities never clamped", "vc", 1e-5, 0, 0, -0.05, 0.7, -0.05, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TRX_GraphConfig.xQuantity = c.xQuantity;
    SetStep(0, {0, 0}, {1, 2});
    TRX_RunVB_V[0][0] = TRX_RunIB_A[0][0] = TRX_RunVC_V[0][0] = c.x0;
    TRX_RunVB_V[0][1] = TRX_RunIB_A[0][1] = TRX_RunVC_V[0][1] = c.x1;
    TRX_RunTIB_A[0][0] = c.tib0;
    TRX_RunTVB_V[0][0] = c.tvb0;
    TRX_RunTVB_V[1][0] = c.tvb1;
    TRX_ComputeLiveGraphExtents(0, 0);
    EXPECT_DOUBLE_EQ(GraphXMin, c.min);
    EXPECT_DOUBLE_EQ(GraphXMax, c.max);
  }
}

TEST_F(TrxExtentsTest, PointsScaleFromTheOriginToTheNiceFullScale) {
  PlotLeft = 100;
  PlotWidth = 300;
  PlotTop = 20;
  PlotHeight = 200;
  const struct Case {
    double xLow, xHigh;    // data range of the X axis
    double fullScale;      // the nice scale it gets
    double x;              // a point
    double pixel;          // where it lies
  } cases[] = {
      {0, 7.3, 7.5, 7.3, 100 + 7.3 * 300 / 7.5},
      {-9.6, 0, -10, -5, 250},
      {-9.6, 0, -10, 0.2, 94},        // the other side of 0 lies left of the plot
      {0, 0, 1, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xLow << ".." << c.xHigh << " at " << c.x);
    ALL_ComputeNiceScale(c.xLow, c.xHigh, "X");
    const double full = GraphXSign * GraphXFullScaleMantissa * GraphXDecade;
    EXPECT_DOUBLE_EQ(full, c.fullScale);
    SetStep(0, {c.x, c.x}, {0.001, 0.002});
    TRX_ComputeLiveGraphExtents(0, 0);
    TRX_ComputeGraphScale(0, full, 0, 0.004);
    EXPECT_NEAR(TraceX[0][0], c.pixel, 1e-9);
    EXPECT_DOUBLE_EQ(TraceValueX[0][0], c.x);
    EXPECT_NEAR(TraceY[0][1], 220 - 0.002 * 200 / 0.004, 1e-9);
  }
  // A full scale of 0 takes one pixel per unit.
  SetStep(0, {2, 3}, {0.5, 0.5});
  TRX_ComputeLiveGraphExtents(0, 0);
  TRX_ComputeGraphScale(0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(TraceX[0][1], 103);
  EXPECT_DOUBLE_EQ(TraceY[0][1], 219.5);
}

TEST_F(TrxExtentsTest, GainAgainstTheProgrammedBaseAndStepValues) {
  PlotWidth = PlotHeight = 100;
  SetStep(0, {1, 2, 3}, {0.001, 0.002, 0.003});
  SetStep(1, {1, 2}, {0.004, 0.005});
  for (int e = 0; e < 3; ++e) TRX_RunTIB_A[0][e] = 1e-5;
  TRX_RunTIB_A[1][0] = 0;        // no programmed base: gain 0
  TRX_RunTIB_A[1][1] = 2e-5;
  TRX_ComputeLiveGraphExtents(0, 0);
  TRX_ComputeGraphScale(0, 5, 0, 0.01);
  EXPECT_DOUBLE_EQ(TRX_RunHFE[0][2], 300);
  EXPECT_DOUBLE_EQ(TRX_RunHFE[1][0], 0);
  EXPECT_DOUBLE_EQ(TRX_RunHFE[1][1], 250);
  EXPECT_DOUBLE_EQ(TraceStepValue[0], 1e-5);
  EXPECT_DOUBLE_EQ(TraceStepValue[1], 2e-5);   // the step's last point leaves its value

  // An unknown quantity reads 0 everywhere.
  TRX_GraphConfig.yQuantity = "xyz";
  TRX_ComputeLiveGraphExtents(0, 0);
  EXPECT_EQ(GraphYMin, 0.0);
  EXPECT_EQ(GraphYMax, 0.0);
}

TEST_F(TrxExtentsTest, TraceStylesFromTheDefaultColours) {
  DefaultTraceColours[1] = 0x0000FF;
  ALL_SetTraceLook(1, 0, 0.0, "Dash");
  TRX_InitTraceStyles();
  EXPECT_EQ(TraceColour[1], 0xFF0000FF);
  EXPECT_EQ(TraceTextColour[1], 0x0000FF);
  EXPECT_EQ(TraceWidth[1], 2.0);
  EXPECT_EQ(TraceStyle[1], "Solid");
}

}  // namespace
