// Vector drawing: stroke patterns and their lengths, round ends, source colours with
// alpha, circles, filling, a vector pass sharing its image with a raster pass, and
// stroke layers drawn later.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "draw_fixture.h"

namespace {

using namespace drawtest;  // the fixture, colours and pixel helpers

constexpr int64_t kOpaqueRed = 0xFF0000FF;

// Runs of lit pixels along a row: the start of each.
std::vector<int> RunStarts(int64_t image, int y) {
  std::vector<int> starts;
  bool lit = false;
  EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(image)));
  for (int x = 0; x < plat::ImageWidth(image); ++x) {
    const bool now = plat::Point(x, y) != kBlack;
    if (now && !lit) starts.push_back(x);
    lit = now;
  }
  plat::StopDrawing();
  return starts;
}

TEST_F(DrawTest, StrokePatternsFollowTheWidth) {
  const struct {
    const char* name;
    plat::StrokeStyle style;
    double width;
    int period;   // pixels from one dash or dot to the next; 0: one run
  } cases[] = {
      {"solid", plat::kStrokeSolid, 2, 0},
      {"dashes of 5 widths and gaps of 5", plat::kStrokeDash, 2, 20},
      {"dashes, wider", plat::kStrokeDash, 3, 30},
      {"dots 4 widths apart", plat::kStrokeDot, 2, 8},
      {"dots, wider", plat::kStrokeDot, 3, 12},
      {"dots of a one-pixel line", plat::kStrokeDot, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(plat::CreateImage(1, 140, 20), 1);
    ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
    plat::SetVectorSourceColour(kOpaqueRed);
    plat::MovePathCursor(10, 10);
    plat::AddPathLine(130, 10);
    plat::StrokePath(c.width, c.style);
    plat::StrokePath(c.width, c.style);   // the path was used up: draws nothing
    plat::StopVectorDrawing();
    const std::vector<int> starts = RunStarts(1, 10);
    ASSERT_FALSE(starts.empty());
    // Round ends reach half the width beyond the end points.
    EXPECT_LE(starts.front(), 10 - static_cast<int>(c.width / 2));
    if (c.period == 0) {
      EXPECT_EQ(starts.size(), 1u);
      EXPECT_EQ(PixelOf(1, 129, 10), kRed);
      continue;
    }
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i + 1 < starts.size(); ++i) {
      EXPECT_NEAR(starts[i] - starts[i - 1], c.period, 1) << i;
    }
  }
}

TEST_F(DrawTest, SourceColourCarriesAlpha) {
  const struct {
    int64_t abgr;
    int r, g, b;   // at the middle of a wide stroke over blue
  } cases[] = {
      {0xFF0000FF, 255, 0, 0},
      {0xFF00FF00, 0, 255, 0},
      {0x800000FF, 128, 0, 127},
      {0x000000FF, 0, 0, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.abgr);
    ASSERT_EQ(plat::CreateImage(1, 40, 20, 24, kBlue), 1);
    ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
    plat::SetVectorSourceColour(c.abgr);
    plat::MovePathCursor(5, 10);
    plat::AddPathLine(35, 10);
    plat::StrokePath(8);
    plat::StopVectorDrawing();
    const int64_t p = PixelOf(1, 20, 10);
    EXPECT_NEAR(Red(p), c.r, 1);
    EXPECT_NEAR(Green(p), c.g, 1);
    EXPECT_NEAR(Blue(p), c.b, 1);
  }
}

TEST_F(DrawTest, CirclesStrokeAndFillAntiAliased) {
  ASSERT_EQ(plat::CreateImage(1, 60, 30), 1);
  ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
  plat::SetVectorSourceColour(kOpaqueRed);
  plat::AddPathCircle(15, 15, 8);
  plat::StrokePath(2);
  plat::AddPathCircle(45, 15, 8);
  plat::FillPath();
  plat::StopVectorDrawing();
  EXPECT_EQ(PixelOf(1, 15, 15), kBlack);   // a ring
  EXPECT_EQ(PixelOf(1, 45, 15), kRed);     // a disc
  const Changed ring = Scan(1, [](int64_t p) { return p != kBlack; });
  EXPECT_EQ(ring.left, 15 - 9);
  EXPECT_EQ(ring.right, 45 + 7);   // pixels are 1 wide: the disc spans 37.0 .. 53.0
  // Edges are shaded between the colour and the background.
  EXPECT_GT(Scan(1, [](int64_t p) { return p != kBlack && p != kRed; }).count, 8);

  // A closed figure joins its last point to its first.
  ASSERT_EQ(plat::CreateImage(2, 30, 30), 2);
  ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(2)));
  plat::SetVectorSourceColour(kOpaqueRed);
  plat::MovePathCursor(5, 5);
  plat::AddPathLine(25, 5);
  plat::AddPathLine(25, 25);
  plat::ClosePath();
  plat::StrokePath(1);
  plat::StopVectorDrawing();
  EXPECT_NE(PixelOf(2, 15, 15), kBlack);   // on the closing diagonal
}

TEST_F(DrawTest, VectorAndRasterPassesShareAnImage) {
  ASSERT_EQ(plat::CreateImage(1, 30, 10), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
  plat::Box(0, 0, 5, 5, kBlue);
  plat::SetVectorSourceColour(kOpaqueRed);
  plat::MovePathCursor(10, 5);
  plat::AddPathLine(20, 5);
  plat::StrokePath(4);
  plat::StopVectorDrawing();
  // The raster pass goes on after the vector pass ended, and sees its strokes.
  EXPECT_EQ(plat::Point(15, 5), kRed);
  plat::Box(25, 0, 5, 5, kBlue);
  EXPECT_EQ(plat::Point(2, 2), kBlue);
  EXPECT_EQ(plat::Point(27, 2), kBlue);
  plat::StopDrawing();
  EXPECT_EQ(PixelOf(1, 15, 5), kRed);

  // Making the image again, at its size too, ends both passes on it.
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
  ASSERT_EQ(plat::CreateImage(1, 30, 10), 1);
  EXPECT_FALSE(plat::DrawingStarted());
  plat::MovePathCursor(0, 0);
  plat::AddPathLine(8, 8);
  plat::StrokePath(3);   // no pass: nothing happens
  EXPECT_EQ(ScanNot(1, kBlack).count, 0);
  EXPECT_FALSE(plat::StartVectorDrawing(plat::ImageTarget(99)));
}

TEST_F(DrawTest, ThinStrokesLeaveNoGapsAtJoinsAndKeepEverySpike) {
  // Polylines on whole pixels as the graph draws them: every pixel the centre line
  // passes through is lit, whatever the turns, and spikes reach their tips.
  using Line = std::vector<std::pair<double, double>>;
  const struct {
    const char* name;
    Line points;
  } cases[] = {
      {"one-sample spikes up and down", {{5, 40}, {20, 40}, {21, 5}, {22, 40}, {40, 40}, {41, 75}, {42, 40}, {70, 40}}},
      {"right angles", {{5, 5}, {30, 5}, {30, 30}, {60, 30}, {60, 70}, {20, 70}}},
      {"gentle turns across the diagonal", {{5, 70}, {25, 60}, {40, 45}, {50, 30}, {55, 10}, {75, 5}}},
      {"a steep sawtooth of single pixels", {{10, 20}, {11, 60}, {12, 20}, {13, 60}, {14, 20}, {15, 60}}},
      {"back over itself", {{10, 50}, {70, 52}, {10, 54}}},
  };
  for (double width : {1.0, 2.0, 3.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
      ASSERT_EQ(plat::CreateImage(1, 80, 80), 1);
      ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
      plat::SetVectorSourceColour(kOpaqueRed);
      plat::MovePathCursor(c.points[0].first, c.points[0].second);
      for (size_t i = 1; i < c.points.size(); ++i) plat::AddPathLine(c.points[i].first, c.points[i].second);
      plat::StrokePath(width);
      plat::StopVectorDrawing();
      ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
      for (size_t i = 1; i < c.points.size(); ++i) {
        const auto [ax, ay] = c.points[i - 1];
        const auto [bx, by] = c.points[i];
        // Up to the vertices, where the line only touches the corners of pixels.
        for (double f = 1.0 / 256; f < 1.0; f += 1.0 / 256) {
          const int x = static_cast<int>(std::floor(ax + f * (bx - ax)));
          const int y = static_cast<int>(std::floor(ay + f * (by - ay)));
          ASSERT_NE(plat::Point(x, y), kBlack) << "segment " << i << " at " << x << ", " << y;
        }
      }
      plat::StopDrawing();
      // Nothing further off the line than its half width and a pixel.
      const Changed lit = Scan(1, [](int64_t p) { return p != kBlack; });
      double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
      for (const auto& [x, y] : c.points) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      EXPECT_GE(lit.left, left - width / 2 - 1);
      EXPECT_LE(lit.right, right + width / 2 + 1);
      EXPECT_GE(lit.top, top - width / 2 - 1);
      EXPECT_LE(lit.bottom, bottom + width / 2 + 1);
    }
  }
}

// Every pixel of an image, row by row.
std::vector<int64_t> Pixels(int64_t image) {
  std::vector<int64_t> pixels;
  EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(image)));
  for (int y = 0; y < plat::ImageHeight(image); ++y) {
    for (int x = 0; x < plat::ImageWidth(image); ++x) pixels.push_back(plat::Point(x, y));
  }
  plat::StopDrawing();
  return pixels;
}

TEST_F(DrawTest, StrokesOnWholePixelsDrawAsStrokesJustOffThem) {
  // Segments between whole pixels are drawn from spans kept by their shape; the same
  // figures moved by a hair are drawn from the spans worked out afresh. Each pair of
  // images agrees to a level of rounding, over every shape, width, pattern and edge.
  using Line = std::vector<std::pair<double, double>>;
  const Line lines[] = {
      {{2, 20}, {3, 20}, {4, 21}, {5, 21}, {6, 22}, {8, 22}, {9, 25}, {17, 26}, {18, 40}, {19, 30}},
      {{30, 5}, {30, 6}, {31, 14}, {39, 6}, {39, 6}, {40, 2}, {58, 2}},   // a dot and a long one
      {{-3, 33}, {4, 38}, {1, 44}},                                       // over the left edge
      {{55, 44}, {62, 47}, {50, 50}, {41, 43}},                           // over the right and bottom
  };
  const struct {
    double width;
    plat::StrokeStyle style;
  } strokes[] = {{1, plat::kStrokeSolid}, {2, plat::kStrokeSolid}, {3, plat::kStrokeSolid},
                 {2, plat::kStrokeDash}, {2, plat::kStrokeDot}, {9, plat::kStrokeSolid}};
  for (const auto& stroke : strokes) {
    SCOPED_TRACE(testing::Message() << "width " << stroke.width << ", style " << stroke.style);
    for (int64_t image : {1, 2}) {
      const double off = image == 1 ? 0.0 : 1e-7;
      ASSERT_EQ(plat::CreateImage(image, 60, 48), image);
      ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(image)));
      plat::SetVectorSourceColour(kOpaqueRed);
      for (const Line& line : lines) {
        plat::MovePathCursor(line[0].first + off, line[0].second + off);
        for (size_t i = 1; i < line.size(); ++i) plat::AddPathLine(line[i].first + off, line[i].second + off);
      }
      plat::StrokePath(stroke.width, stroke.style);
      plat::StopVectorDrawing();
    }
    const std::vector<int64_t> whole = Pixels(1), off = Pixels(2);
    ASSERT_EQ(whole.size(), off.size());
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (std::abs(Red(whole[i]) - Red(off[i])) > 1 && differing++ < 3) {
        ADD_FAILURE() << "at " << i % 60 << ", " << i / 60 << ": " << Red(whole[i]) << " and " << Red(off[i]);
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ScanNot(1, kBlack).count, 50);
  }
}

TEST_F(DrawTest, LinesAddedTogetherDrawAsLinesAddedOneByOne) {
  // Before the lines: nothing (the path starts at the origin), a figure begun, and a
  // closed figure (the lines start again where it began).
  const std::vector<plat::PathPoint> points = {{30, 4}, {50, 20}, {12, 26}, {12, 26}, {40, 28}};
  const struct {
    const char* name;
    void (*before)();
  } cases[] = {
      {"no figure yet", [] {}},
      {"after a move", [] { plat::MovePathCursor(5, 5); }},
      {"after a closed figure", [] {
         plat::MovePathCursor(52, 2);
         plat::AddPathLine(58, 10);
         plat::AddPathLine(46, 10);
         plat::ClosePath();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int64_t image : {1, 2}) {
      ASSERT_EQ(plat::CreateImage(image, 60, 30), image);
      ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(image)));
      plat::SetVectorSourceColour(kOpaqueRed);
      c.before();
      if (image == 1) {
        for (const plat::PathPoint& p : points) plat::AddPathLine(p.x, p.y);
      } else {
        plat::AddPathLines(points.data(), points.size());
        plat::AddPathLines(points.data(), 0);
      }
      plat::StrokePath(2);
      plat::StopVectorDrawing();
    }
    EXPECT_GT(ScanNot(1, kBlack).count, 100);
    EXPECT_EQ(Pixels(2), Pixels(1));
  }
}

TEST_F(DrawTest, ALayerDrawsThePixelsItsStrokesWouldHaveDrawn) {
  // Overlapping strokes of every kind (the fast stroker's and Qt's) over a background
  // of two colours, drawn directly into image 1 and kept in a layer drawn onto image 2.
  const auto strokes = [] {
    plat::SetVectorSourceColour(kOpaqueRed);
    plat::MovePathCursor(4, 20);
    plat::AddPathLine(30, 5);
    plat::AddPathLine(56, 24);
    plat::StrokePath(2);
    plat::SetVectorSourceColour(0x8000FF00);
    plat::MovePathCursor(2, 12);
    plat::AddPathLine(58, 13);
    plat::StrokePath(3, plat::kStrokeDash);
    plat::AddPathCircle(40, 15, 6);
    plat::StrokePath(1.5, plat::kStrokeDot);
    plat::MovePathCursor(10, 24);
    plat::AddPathLine(20, 28);
    plat::AddPathLine(5, 28);
    plat::FillPath();
  };
  for (int64_t image : {1, 2}) {
    ASSERT_EQ(plat::CreateImage(image, 60, 30, 24, kBlue), image);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(image)));
    plat::Box(0, 0, 30, 30, kWhite);
    plat::StopDrawing();
  }
  ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
  strokes();
  plat::StopVectorDrawing();
  const int64_t layer = plat::StartLayerDrawing(plat::kNewNumber, 60, 30);
  ASSERT_GE(layer, plat::kFirstDynamicNumber);
  strokes();
  plat::StopVectorDrawing();
  EXPECT_NE(Pixels(1), Pixels(2));   // the layer's pass painted nothing
  EXPECT_TRUE(plat::DrawLayer(layer, plat::ImageTarget(2)));
  EXPECT_EQ(Pixels(2), Pixels(1));

  // Only onto 24-bit images of its size; a freed layer draws nowhere.
  ASSERT_EQ(plat::CreateImage(3, 61, 30), 3);
  ASSERT_EQ(plat::CreateImage(4, 60, 30, 32), 4);
  EXPECT_FALSE(plat::DrawLayer(layer, plat::ImageTarget(3)));
  EXPECT_FALSE(plat::DrawLayer(layer, plat::ImageTarget(4)));
  EXPECT_EQ(ScanNot(3, kBlack).count, 0);
  plat::FreeLayer(layer);
  EXPECT_FALSE(plat::LayerExists(layer));
  EXPECT_FALSE(plat::DrawLayer(layer, plat::ImageTarget(2)));
  EXPECT_EQ(plat::StartLayerDrawing(plat::kNewNumber, 0, 30), 0);
  EXPECT_EQ(plat::StartLayerDrawing(0, 60, 30), 0);
}

}  // namespace
