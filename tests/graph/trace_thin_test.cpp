// Thinning a trace per pixel column: every column keeps its minimum, its maximum, and
// the points where the line enters and leaves it, whatever the data.
#include "graph/trace_thin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Exact equality is intended: thinning must hand back points of the input unchanged, not
// recomputed ones.
bool operator==(const TracePixel& a, const TracePixel& b) { return a.x == b.x && a.y == b.y; }

// A run of consecutive points in one column: where it enters and leaves, its extremes.
struct ColumnRun {
  double column;
  size_t count;
  TracePixel first, last;
  double low, high;
};

// A new run starts whenever the floor of x differs from that of the previous point, so a column
// visited again later gets a run of its own: x 4.2, 4.9, 5.0, 4.1 gives three runs, for columns 4,
// 5 and 4.
std::vector<ColumnRun> RunsOf(const std::vector<TracePixel>& points) {
  std::vector<ColumnRun> runs;
  for (const TracePixel& p : points) {
    const double column = std::floor(p.x);
    if (runs.empty() || runs.back().column != column) {
      // The count starts at 0 because the shared code below counts this point too.
      runs.push_back({column, 0, p, p, p.y, p.y});
    }
    ColumnRun& r = runs.back();
    ++r.count;
    r.last = p;
    r.low = std::min(r.low, p.y);
    r.high = std::max(r.high, p.y);
  }
  return runs;
}

// Input and output are the same buffer, so this also checks thinning in place. The vector is taken
// by value, which leaves the caller's points whole for comparison.
std::vector<TracePixel> Thinned(std::vector<TracePixel> points) {
  const size_t n = ALL_ThinToPixelColumns(points.data(), points.size(), points.data());
  points.resize(n);
  return points;
}

TEST(TraceThinning, AMillionPointsKeepEveryColumnsExtremes) {
  constexpr size_t kPoints = 1000000;
  // A fixed seed repeats the same data on every run. It must not be zero, as xorshift would then
  // yield only zeros.
  uint64_t seed = 0x2545F4914F6CDD1Dull;
  const auto noise = [&seed] {   // xorshift: 0 .. 1
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return static_cast<double>(seed >> 11) / static_cast<double>(1ull << 53);
  };
  const struct {
    const char* name;
    std::function<TracePixel(size_t)> point;   // point i of kPoints
  } cases[] = {
      {"noise, a thousand points a column",
       [&](size_t i) { return TracePixel{std::floor(i / 1000.0), std::round(500 * noise())}; }},
      {"flat with one-sample spikes up and down",
       [](size_t i) {
         // A column holds about 833 points, fewer than the 991 or 997 between spikes, so it has at
         // most one spike of each kind, and losing that single sample would change its extreme.
         const double y = i % 997 == 0 ? 0.0 : i % 991 == 0 ? 450.0 : 200.0;
         return TracePixel{std::floor(i * 1200.0 / kPoints), y};
       }},
      {"a sine of fractional pixels",
       [](size_t i) {
         return TracePixel{100 + i * 0.0007, 300 + 250 * std::sin(i * 2e-4)};
       }},
      {"every point in one column", [&](size_t) { return TracePixel{7, 1000 * noise()}; }},
      {"one point a column", [](size_t i) { return TracePixel{static_cast<double>(i), i % 7 * 1.0}; }},
      {"a sweep out and back over the same columns",
       [&](size_t i) {
         // Four legs of 250000 points, the odd ones running back from 800 to 0. Neighbouring legs
         // share the column where they turn, so there are 4 x 801 - 3 = 3201 runs rather than 801
         // columns.
         const double f = static_cast<double>(i % 250000) / 250000.0;
         const double x = (i / 250000) % 2 == 0 ? f * 800 : 800 - f * 800;
         return TracePixel{std::round(x), std::round(100 * noise())};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TracePixel> points(kPoints);
    for (size_t i = 0; i < kPoints; ++i) points[i] = c.point(i);
    const std::vector<ColumnRun> whole = RunsOf(points);
    const std::vector<TracePixel> thin = Thinned(points);
    const std::vector<ColumnRun> kept = RunsOf(thin);
    // Must stop the test on failure, since the loop below indexes both lists by the same r.
    ASSERT_EQ(kept.size(), whole.size());
    EXPECT_TRUE(thin.front() == points.front());
    EXPECT_TRUE(thin.back() == points.back());
    for (size_t r = 0; r < whole.size(); ++r) {
      const ColumnRun &w = whole[r], &k = kept[r];
      ASSERT_EQ(k.column, w.column) << "run " << r;
      ASSERT_EQ(k.low, w.low) << "column " << w.column;
      ASSERT_EQ(k.high, w.high) << "column " << w.column;
      ASSERT_TRUE(k.first == w.first && k.last == w.last) << "column " << w.column;
      // Entry, exit, minimum and maximum make four at most; fewer remain where they coincide.
      ASSERT_LE(k.count, 4u) << "column " << w.column;
    }
  }
}

TEST(TraceThinning, KeepsTheExtremesInTheirOrderAndTwoPointsOfADot) {
  using P = std::vector<TracePixel>;
  // In the first case column 0 enters at 5 and leaves at 6, and keeps 9 before 1 as they came,
  // dropping 7 and 2. In the last, column 4 keeps three points because its entry is also its
  // minimum. Repeats collapse to one point, except that a trace lying wholly on one spot keeps
  // two, as a single point would not be plotted.
  const struct {
    const char* name;
    P in, out;
  } cases[] = {
      {"maximum before minimum",
       {{0, 5}, {0, 9}, {0, 7}, {0, 1}, {0, 2}, {0, 6}, {1, 4}},
       {{0, 5}, {0, 9}, {0, 1}, {0, 6}, {1, 4}}},
      {"entry and exit are the extremes", {{2, 1}, {2, 5}, {2, 3}, {2, 9}}, {{2, 1}, {2, 9}}},
      {"repeated points", {{0, 3}, {0, 3}, {1, 3}, {1, 3}, {2, 4}}, {{0, 3}, {1, 3}, {2, 4}}},
      {"a dot", {{3, 3}, {3, 3}, {3, 3}}, {{3, 3}, {3, 3}}},
      {"one point", {{3, 3}}, {{3, 3}}},
      {"columns by the floor of x",
       {{4.2, 1}, {4.4, 5}, {4.9, 8}, {4.5, 2}, {4.6, 3}, {5.0, 0}},
       {{4.2, 1}, {4.9, 8}, {4.6, 3}, {5.0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const P thin = Thinned(c.in);
    ASSERT_EQ(thin.size(), c.out.size());
    for (size_t i = 0; i < thin.size(); ++i) {
      EXPECT_TRUE(thin[i] == c.out[i]) << i << ": " << thin[i].x << ", " << thin[i].y;
    }
  }
  // An empty trace may come with null pointers and yields zero points.
  EXPECT_EQ(ALL_ThinToPixelColumns(nullptr, 0, nullptr), 0u);
}

}  // namespace
