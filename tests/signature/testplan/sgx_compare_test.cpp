// Golden-against-live comparison: exact results of the bisection, and the point test.
#include "signature/testplan/sgx_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

using Points = std::vector<std::pair<float, float>>;   // volts, amperes

// The expected results are odd multiples of 10 / 2^16, as a bisection gives that first tries 10
// and then moves by 5, 2.5 and so on down to 10 / 2^16. Covered at each trial it ends at 10 /
// 2^16, uncovered at each one at 20 - 10 / 2^16.
constexpr float kBest = 0.000152587890625f;     // 10 / 2^16: covered at every step
constexpr float kWorst = 19.999847412109375f;   // never covered

// n points on a circle of the radius (volts and amperes alike).
Points Circle(int n, float radius) {
  // Dividing by n leaves the curve open: the last point lies one step before the first and does
  // not repeat it. With 64 points the second half of the circle starts at i = 32.
  Points points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    points.emplace_back(static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)));
  }
  return points;
}

// Input of one comparison in the units of the plan cells: millivolts and ohms as text, points in
// volts and amperes. An empty text stands for a cell that was not filled in.
struct CompareCase {
  const char* name;
  std::string amplitude, ohms, count;   // columns 2, 4, 31 of record 2
  Points golden, live;
  int64_t pointCount;                   // SGX_PointCount
  // A result may lie just above or just below the true distance. Counted in steps of 10 / 2^16, 3
  // % is 19660.8 and gives 19661 (3.00003), while 1 % is 6553.6 and gives 6553 (0.99991).
  float expected;                       // SGX_Difference afterwards (7.5 before)
};

void Compare(const CompareCase& c) {
  SGX_ResetState();
  SGX_ResetPlanTable(2, 576);
  SGX_RecordIndex = 2;
  // The device-under-test block gets numbers far from each golden curve here, so a comparison that
  // read a golden point from there would change its result.
  for (int64_t column = 288; column <= 576; ++column) SGX_SetPlanCell(2, column, "999");
  SGX_SetPlanCell(2, 2, c.amplitude);
  SGX_SetPlanCell(2, 4, c.ohms);
  SGX_SetPlanCell(2, kPointCountColumn, c.count);
  for (size_t i = 0; i < c.golden.size(); ++i) {
    // Points lie in pairs, X and then Y, from column 32 on: the point with i = 1 takes columns 34
    // and 35.
    const int64_t column = kFirstPointColumn + 2 * static_cast<int64_t>(i);
    SGX_SetPlanCell(2, column, SGX_PlanPointText(c.golden[i].first));
    SGX_SetPlanCell(2, column + 1, SGX_PlanPointText(c.golden[i].second));
  }
  for (size_t i = 0; i < c.live.size(); ++i) {
    // The live arrays count from 1, the vectors from 0.
    SGX_LiveScaledX[i + 1] = c.live[i].first;
    SGX_LiveScaledY[i + 1] = c.live[i].second;
  }
  SGX_PointCount = c.pointCount;
  // A preset that differs from each computed result, so a comparison that returns early shows as
  // 7.5.
  SGX_Difference = 7.5f;
  EXPECT_EQ(SGX_CompareGoldenVsLive(), 0);
}

TEST(GoldenVsLive, Results) {
  // Amplitude 1000 mV and 1 ohm: 1 V and 1 A are 100 % of full scale.
  const Points segment = {{0.0f, 0.0f}, {0.1f, 0.0f}};
  // Radius 0.5 is 50 % of full scale, and the first 64 points of the 128-point circle cover just
  // its first half. That is why a point count of 64 leaves golden points of the larger circle
  // without a live curve nearby.
  const Points circle64 = Circle(64, 0.5f);
  const Points circle128 = Circle(128, 0.8f);
  // Currents are scaled by ohms / volts: in the last case 0.00006 A * 1000 ohms / 2 V is 3 %. A
  // golden count of 200 would reach column 431, inside the "999" cells, so it has to be cut to the
  // 128 points a block holds.
  const CompareCase cases[] = {
      {"identical", "1000", "1", "64", circle64, circle64, 64, kBest},
      {"3 % above, reached only at the segment's ends", "1000", "1", "2", segment,
       {{0.0f, 0.03f}, {0.1f, 0.03f}}, 64, 3.000030517578125f},
      {"50 % away", "1000", "1", "2", segment, {{0.0f, 0.5f}, {0.1f, 0.5f}}, 64, kWorst},
      {"amplitude empty: the last result stays", "", "1", "64", circle64, {}, 64, 7.5f},
      {"amplitude 0", "0", "1", "64", circle64, {}, 64, 7.5f},
      {"resistance 0: only X counts", "1000", "0", "2", segment, {{0.0f, 5.0f}, {0.1f, -5.0f}}, 64, kBest},
      {"resistance empty", "1000", "", "2", segment, {{0.0f, 5.0f}, {0.1f, -5.0f}}, 64, kBest},
      {"count 200 read as 128", "1000", "1", "200", circle128, circle128, 128, kBest},
      {"live points beyond the point count are not measured", "1000", "1", "128", circle128, circle128, 64,
       kWorst},
      {"count empty: one point, a zero-length segment", "1000", "1", "", {{0.05f, 0.0f}},
       {{0.06f, 0.0f}}, 64, 0.999908447265625f},
      {"two equal points", "1000", "1", "2", {{0.05f, 0.0f}, {0.05f, 0.0f}}, {{0.05f, 0.02f}, {0.05f, 0.02f}},
       64, 1.999969482421875f},
      {"scaled by the resistance", "2000", "1000", "2", {{0.0f, 0.0f}, {0.2f, 0.0f}},
       {{0.0f, 0.00006f}, {0.2f, 0.00006f}}, 64, 3.000030517578125f},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(c);
    // Exact equality is intended: odd multiples of 10 / 2^16 in this range have exact float
    // values, so a trial more or less in the bisection fails the test.
    EXPECT_EQ(SGX_Difference, c.expected);
  }
}

TEST(GoldenVsLive, WorkArraysHoldBothCurvesInPercent) {
  // At 500 mV and 1 ohm full scale is 0.5 V and 0.5 A, so 0.25 V becomes 50 and 0.125 A becomes
  // 25. The last value, 0, is not checked here.
  Compare({"", "500", "1", "2", {{0.25f, 0.125f}, {-0.5f, 0.0f}}, {{0.125f, -0.5f}, {0.0f, 0.0f}}, 64, 0});
  EXPECT_EQ(SGX_GoldenScaledX[1], 50.0f);
  EXPECT_EQ(SGX_GoldenScaledY[1], 25.0f);
  EXPECT_EQ(SGX_GoldenScaledX[2], -100.0f);
  // The live curve in percent goes to the metric arrays; the live inputs are in volts and amperes.
  EXPECT_EQ(SGX_MetricX[1], 25.0f);
  EXPECT_EQ(SGX_MetricY[1], -100.0f);
}

TEST(GoldenVsLive, PointNearSegment) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float px, py, tolerance;
    int64_t expected;
  } cases[] = {
      {"over the middle, within", 5.0f, 0.5f, 1.0f, 1},
      {"over the middle, beyond", 5.0f, 1.5f, 1.0f, -1},
      {"near the first end", -0.5f, 0.5f, 1.0f, 1},
      {"near the second end", 10.5f, 0.0f, 1.0f, 1},
      {"foot beyond the second end", 12.0f, 0.5f, 1.0f, -1},
      {"foot before the first end", -2.0f, 0.1f, 1.0f, -1},
      {"on an end, tolerance 0: a zero distance counts as 1e-9", 10.0f, 0.0f, 0.0f, -1},
      {"on an end, tolerance 1e-9", 10.0f, 0.0f, 1e-9f, 1},
      {"on the line", 5.0f, 0.0f, 1e-6f, 1},
      {"not a number", nan, 0.0f, 1.0f, -1},
      {"tolerance not a number", 5.0f, 0.5f, nan, -1},
      {"infinitely far", inf, 0.0f, 1.0f, -1},
  };
  // The segment runs from (0, 0) to (10, 0). The limit itself counts as near, since a distance
  // taken as 1e-9 passes a tolerance of 1e-9, and NaN on either side gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SGX_IsPointNearSegment(0.0f, 0.0f, 10.0f, 0.0f, c.tolerance, c.px, c.py), c.expected);
  }
  // A zero-length segment is near only within the tolerance of its point.
  EXPECT_EQ(SGX_IsPointNearSegment(1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.4f), 1);
  // The distances are 0.4 and 0.6 against a tolerance of 0.5; with no direction to project on,
  // only the distance to the point decides.
  EXPECT_EQ(SGX_IsPointNearSegment(1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.6f), -1);
}

}  // namespace
