// Raster drawing passes: exact pixels of boxes, lines and circles at and beyond the
// edges, single pixels, the drawing modes, fonts and text.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "platform/draw_testing.h"

namespace {

using namespace drawtest;  // the fixture, colours and pixel helpers

TEST_F(DrawTest, ShapesSetExactlyTheirPixels) {
  const struct {
    const char* name;
    std::function<void()> draw;
    int count, left, top, right, bottom;   // red pixels and their bounds (inclusive)
  } cases[] = {
      {"box", [] { plat::Box(2, 3, 4, 2, kRed); }, 8, 2, 3, 5, 4},
      {"box over the top left", [] { plat::Box(-3, -3, 5, 5, kRed); }, 4, 0, 0, 1, 1},
      {"box over the bottom right", [] { plat::Box(18, 17, 10, 10, kRed); }, 6, 18, 17, 19, 19},
      {"box of negative size", [] { plat::Box(6, 6, -2, -3, kRed); }, 6, 4, 3, 5, 5},
      {"box far away", [] { plat::Box(2000000000, 5, 2000000000, 5, kRed); }, 0, 0, 0, 0, 0},
      {"horizontal line, both ends", [] { plat::Line(1, 10, 8, 10, kRed); }, 8, 1, 10, 8, 10},
      {"vertical line upwards", [] { plat::Line(4, 9, 4, 2, kRed); }, 8, 4, 2, 4, 9},
      {"diagonal line", [] { plat::Line(0, 0, 5, 5, kRed); }, 6, 0, 0, 5, 5},
      {"line through the image", [] { plat::Line(-50, 15, 70, 15, kRed); }, 20, 0, 15, 19, 15},
      {"line of one point", [] { plat::Line(7, 7, 7, 7, kRed); }, 1, 7, 7, 7, 7},
      // dx² + dy² <= r² + r: rows of 3, 5, 7, 7, 7, 5, 3 pixels.
      {"circle", [] { plat::Circle(10, 10, 3, kRed); }, 37, 7, 7, 13, 13},
      {"circle over the corner", [] { plat::Circle(0, 0, 3, kRed); }, 13, 0, 0, 3, 3},
      {"circle of radius 0", [] { plat::Circle(5, 6, 0, kRed); }, 1, 5, 6, 5, 6},
      {"circle of negative radius", [] { plat::Circle(5, 6, -2, kRed); }, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(plat::CreateImage(1, 20, 20), 1);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
    c.draw();
    plat::StopDrawing();
    const Changed red = Scan(1, [](int64_t p) { return p == kRed; });
    EXPECT_EQ(ScanNot(1, kBlack).count, red.count);   // nothing else touched
    ASSERT_EQ(red.count, c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(red.Bounds(), (std::array{c.left, c.top, c.right, c.bottom}));
  }
  // The circle's centre row and column are its widest.
  ASSERT_EQ(plat::CreateImage(1, 20, 20), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::Circle(10, 10, 3, kRed);
  EXPECT_EQ(plat::Point(10, 10), kRed);
  EXPECT_EQ(plat::Point(13, 10), kRed);
  EXPECT_EQ(plat::Point(10, 7), kRed);
  EXPECT_EQ(plat::Point(13, 8), kBlack);
  EXPECT_EQ(plat::Point(12, 12), kRed);
}

TEST_F(DrawTest, BoxesAndStraightLinesGiveQtsOwnPixels) {
  // Each shape drawn in a pass and, on a copy of the image from before it, by Qt's own
  // fillRect of its (normalised) box in the pass's composition mode: the same pixels,
  // alpha included, on 24- and 32-bit images, whether written directly (opaque
  // colours) or left to Qt (translucent ones).
  const struct {
    const char* name;
    int x1, y1, x2, y2;   // a box: corner and size; a line: its two ends
    bool line;
    int64_t colour;
    bool blend;
    int qx, qy, qw, qh;   // the box Qt fills
  } cases[] = {
      {"box", 3, 4, 10, 6, false, 0x123456, false, 3, 4, 10, 6},
      {"box of negative size", 12, 9, -5, -4, false, 0x00FF00, false, 7, 5, 5, 4},
      {"box of no size", 5, 5, 0, 3, false, 0x00FF00, false, 5, 5, 0, 3},
      {"box over the left and top edges", -4, -2, 9, 6, false, 0xABCDEF, false, -4, -2, 9, 6},
      {"box over the right and bottom edges", 30, 20, 15, 15, false, 0x0000FF, false, 30, 20, 15, 15},
      {"box over every edge", -1, -1, 42, 32, false, 0x010203, false, -1, -1, 42, 32},
      {"box outside", 41, 3, 5, 5, false, 0x0000FF, false, 41, 3, 5, 5},
      {"top byte ignored without blending", 2, 2, 6, 6, false, 0x400000FF, false, 2, 2, 6, 6},
      {"opaque colour blended", 8, 8, 7, 3, false, 0xFF00FF00, true, 8, 8, 7, 3},
      {"translucent colour blended", 8, 8, 7, 3, false, 0x8000FF00, true, 8, 8, 7, 3},
      {"transparent colour blended", 8, 8, 7, 3, false, 0x0000FF00, true, 8, 8, 7, 3},
      {"level line", 2, 7, 30, 7, true, 0x0000FF, false, 2, 7, 29, 1},
      {"upright line upwards", 6, 25, 6, 1, true, 0x0000FF, false, 6, 1, 1, 25},
      {"level line through both edges", -10, 29, 100, 29, true, 0xFFFF00, false, -10, 29, 111, 1},
      {"upright line off the image", 40, 0, 40, 10, true, 0xFFFF00, false, 40, 0, 1, 11},
      {"translucent upright line", 39, -5, 39, 50, true, 0x80FF0000, true, 39, -5, 1, 56},
  };
  for (int depth : {24, 32}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", depth " << depth);
      // Images 1 and 2 with the same background of a few colours (translucent ones on
      // the 32-bit image); the shape drawn on 1 by a pass, on 2 by Qt.
      for (int64_t n : {1, 2}) {
        ASSERT_EQ(plat::CreateImage(n, 40, 30, depth, kBlue), n);
        ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(n)));
        plat::SetDrawingMode(plat::kDrawAlphaBlend);
        plat::Box(0, 0, 20, 15, 0x60FFFFFF);
        plat::Box(15, 10, 25, 20, 0xC0204080);
        plat::StopDrawing();
      }
      ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
      if (c.blend) plat::SetDrawingMode(plat::kDrawAlphaBlend);
      if (c.line) {
        plat::Line(c.x1, c.y1, c.x2, c.y2, c.colour);
      } else {
        plat::Box(c.x1, c.y1, c.x2, c.y2, c.colour);
      }
      plat::StopDrawing();
      ASSERT_TRUE(plat::QtFillForTest(2, c.qx, c.qy, c.qw, c.qh, c.colour, c.blend));

      const std::vector<uint32_t> drawn = plat::ImagePixelsForTest(1), expected = plat::ImagePixelsForTest(2);
      ASSERT_EQ(drawn.size(), expected.size());
      int differing = 0;
      for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != expected[i] && differing++ < 3) {
          ADD_FAILURE() << "at " << i % 40 << ", " << i / 40 << ": " << std::hex << drawn[i] << " where Qt gives "
                        << expected[i];
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(DrawTest, PixelsAndModes) {
  ASSERT_EQ(plat::CreateImage(1, 4, 4, 32, kBlue), 1);
  EXPECT_EQ(plat::Point(0, 0), 0);   // no pass
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  EXPECT_TRUE(plat::DrawingStarted());
  plat::Plot(1, 2, 0x123456);
  EXPECT_EQ(plat::Point(1, 2), 0x123456);
  EXPECT_EQ(plat::Point(2, 1), kBlue);
  plat::Plot(-1, 0, kRed);   // outside: ignored
  plat::Plot(4, 0, kRed);
  EXPECT_EQ(plat::Point(-1, 0), 0);
  EXPECT_EQ(plat::Point(0, 4), 0);

  // The default mode ignores the top byte; blending reads it as alpha.
  plat::Box(0, 0, 1, 1, 0x800000FF);
  EXPECT_EQ(plat::Point(0, 0), kRed);
  plat::SetDrawingMode(plat::kDrawAlphaBlend);
  plat::Box(3, 3, 1, 1, 0x800000FF);
  plat::Plot(3, 0, 0x800000FF);
  plat::Box(2, 2, 1, 1, 0x000000FF);   // alpha 0: nothing
  for (auto [x, y] : {std::pair{3, 3}, std::pair{3, 0}}) {
    const int64_t p = plat::Point(x, y);
    EXPECT_NEAR(Red(p), 128, 1);
    EXPECT_EQ(Green(p), 0);
    EXPECT_NEAR(Blue(p), 127, 1);
  }
  EXPECT_EQ(plat::Point(2, 2), kBlue);
  plat::StopDrawing();
  EXPECT_FALSE(plat::DrawingStarted());

  // A new pass starts in the default mode; freeing its image ends it.
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::Box(2, 2, 1, 1, 0x000000FF);
  EXPECT_EQ(plat::Point(2, 2), kRed);
  plat::FreeImage(1);
  EXPECT_FALSE(plat::DrawingStarted());
  plat::Box(0, 0, 1, 1, kRed);   // no pass: nothing happens
}

TEST_F(DrawTest, FontsMeasureTheSameEveryTime) {
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 11, plat::kFontProof), 1);
  ASSERT_EQ(plat::LoadFont(2, "Carlito", 11, plat::kFontProof), 2);
  ASSERT_EQ(plat::LoadFont(3, "Calibri", 11, plat::kFontBold | plat::kFontProof), 3);
  ASSERT_EQ(plat::LoadFont(4, "Calibri", 20, plat::kFontBold), 4);
  EXPECT_TRUE(plat::FontExists(4));
  EXPECT_EQ(plat::LoadFont(5, "Calibri", 0), 0);
  EXPECT_EQ(plat::LoadFont(5, "", 10), 0);
  EXPECT_EQ(plat::LoadFont(0, "Calibri", 10), 0);
  EXPECT_FALSE(plat::FontExists(5));
  const int64_t fresh = plat::LoadFont(plat::kNewNumber, "Calibri", 8);
  EXPECT_GE(fresh, plat::kFirstDynamicNumber);
  plat::FreeFont(fresh);
  EXPECT_FALSE(plat::FontExists(fresh));

  const std::string text = "Curve Tracer 0.125 mA";
  ASSERT_EQ(plat::CreateImage(1, 10, 10), 1);
  auto measure = [&](int64_t font) {
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
    plat::SetDrawingFont(font);
    const std::pair<int, int> size{plat::TextWidth(text), plat::TextHeight(text)};
    plat::StopDrawing();
    return size;
  };
  const auto plain = measure(1);
  EXPECT_GT(plain.first, 0);
  EXPECT_GT(plain.second, 0);
  EXPECT_EQ(measure(1), plain);
  EXPECT_EQ(measure(2), plain);   // "Calibri" is Carlito
  EXPECT_GT(measure(3).first, plain.first);   // bold is wider
  EXPECT_GT(measure(4).second, plain.second);
  // A font made again measures the same; the default font is another one.
  plat::FreeFont(1);
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 11, plat::kFontProof), 1);
  EXPECT_EQ(measure(1), plain);
  EXPECT_NE(measure(0), plain);
  EXPECT_EQ(measure(0).first, plat::TextWidth(text));   // outside a pass: the default font
  EXPECT_EQ(plat::TextWidth(""), 0);
  // Widths are remembered per font: a font loaded again under its number at another
  // size is measured anew, and so is one freed (the default font takes its place).
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 22), 1);
  EXPECT_GT(measure(1).first, plain.first);
  plat::FreeFont(1);
  EXPECT_EQ(measure(1), measure(0));
}

TEST_F(DrawTest, TextSitsAtItsTopLeftCorner) {
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 14), 1);
  const std::string text = "Hello 42";
  ASSERT_EQ(plat::CreateImage(1, 120, 40), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::SetDrawingFont(1);
  const int w = plat::TextWidth(text), h = plat::TextHeight(text);
  EXPECT_EQ(plat::DrawText(10, 5, text, kRed, kWhite), 10 + w);
  plat::StopDrawing();
  // The opaque background fills exactly the text's box, the ink lies inside it.
  const Changed box = ScanNot(1, kBlack);
  EXPECT_EQ(box.count, w * h);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.Width(), w);
  EXPECT_EQ(box.Height(), h);
  EXPECT_GT(Scan(1, [](int64_t p) { return p != kWhite && p != kBlack; }).count, 0);

  ASSERT_EQ(plat::CreateImage(1, 120, 40), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::SetDrawingFont(1);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(10, 5, text, kGreen, kWhite);
  EXPECT_EQ(plat::DrawText(3, 3, "", kGreen), 3);
  plat::StopDrawing();
  const Changed ink = ScanNot(1, kBlack);
  EXPECT_GT(ink.count, 0);
  EXPECT_LT(ink.count, w * h / 2);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 10 + w);
  EXPECT_LT(ink.bottom, 5 + h);
  EXPECT_GT(ink.Width(), w * 3 / 4);
}

TEST_F(DrawTest, RotatedTextRunsUpwardsFromItsAnchor) {
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 14, plat::kFontBold), 1);
  const std::string text = "Voltage";
  ASSERT_EQ(plat::CreateImage(1, 60, 100), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::SetDrawingFont(1);
  const int w = plat::TextWidth(text), h = plat::TextHeight(text);
  plat::DrawRotatedText(20, 80, text, kWhite);
  plat::StopDrawing();
  // Width and height swap: the text covers x 20 .. 20 + h and y 80 - w .. 80.
  const Changed ink = ScanNot(1, kBlack);
  ASSERT_GT(ink.count, 0);
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 20 + h);
  EXPECT_GE(ink.top, 80 - w - 1);
  EXPECT_LE(ink.bottom, 80);
  EXPECT_GT(ink.Height(), w * 3 / 4);
  EXPECT_LT(ink.Width(), h);
}

// Texts are shaped once and their glyphs kept; what they paint must be what the toolkit
// paints when it shapes the text at every call, in every font, mode and direction, and
// after a font is loaded again under its number.
TEST_F(DrawTest, KeptTextsPaintAsTextsShapedAtEveryCall) {
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 11, plat::kFontProof), 1);
  ASSERT_EQ(plat::LoadFont(2, "Calibri", 14, plat::kFontBold), 2);
  ASSERT_EQ(plat::LoadFont(3, "Calibri", 9, plat::kFontItalic), 3);
  enum Way { kOpaque, kTransparent, kUpwards, kDownwards };
  // Draws the text twice (the second from the cache when it is on) into image `number`.
  auto paint = [](int64_t number, int64_t font, const std::string& text, Way way) {
    EXPECT_EQ(plat::CreateImage(number, 160, 160), number);
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(number)));
    plat::SetDrawingFont(font);
    if (way == kTransparent) plat::SetDrawingMode(plat::kDrawTransparentText);
    for (int y : {7, 83}) {
      if (way == kUpwards) {
        plat::DrawRotatedText(y, 150, text, kWhite);
      } else if (way == kDownwards) {
        plat::DrawTextDownwards(y + 20, 5, text, kGreen);
      } else {
        plat::DrawText(3, y, text, kRed, kBlue);
      }
    }
    plat::StopDrawing();
  };
  auto pixels = [](int64_t image) {
    std::vector<int64_t> all;
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(image)));
    for (int y = 0; y < 160; ++y) {
      for (int x = 0; x < 160; ++x) all.push_back(plat::Point(x, y));
    }
    plat::StopDrawing();
    return all;
  };
  auto samePixels = [&pixels](int64_t a, int64_t b) {
    const std::vector<int64_t> pa = pixels(a), pb = pixels(b);
    for (size_t i = 0; i < pa.size(); ++i) {
      if (pa[i] != pb[i]) return ::testing::AssertionFailure() << "at " << i % 160 << "," << i / 160;
    }
    return ::testing::AssertionSuccess();
  };
  const struct {
    int64_t font;
    std::string text;
    Way way;
  } cases[] = {
      {1, "Curve Tracer 0.125 mA", kOpaque},
      {0, "Default font: Vce 12.5 V", kOpaque},
      {2, "Ic/Ib (hFE) 243", kTransparent},
      {3, "\xC2\xB5" "A \xCE\xA9 \xC2\xB0" "C \xE2\x88\x9A" "Hz", kOpaque},
      {1, "", kOpaque},
      {2, "Voltage", kUpwards},
      {3, "Current (mA)", kDownwards},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    plat::SetShapedTextCacheForTest(false);
    paint(1, c.font, c.text, c.way);
    plat::SetShapedTextCacheForTest(true);
    paint(2, c.font, c.text, c.way);
    EXPECT_TRUE(samePixels(1, 2));
  }
  // Font 1 loaded again at another size: the kept glyphs of the old one are not used.
  paint(2, 1, "Curve Tracer 0.125 mA", kOpaque);
  ASSERT_EQ(plat::LoadFont(1, "Calibri", 16), 1);
  paint(2, 1, "Curve Tracer 0.125 mA", kOpaque);
  plat::SetShapedTextCacheForTest(false);
  paint(1, 1, "Curve Tracer 0.125 mA", kOpaque);
  plat::SetShapedTextCacheForTest(true);
  EXPECT_TRUE(samePixels(1, 2));
}

// Texts with live numbers change at every frame: the kept ones stay bounded.
TEST_F(DrawTest, KeptTextsStayBounded) {
  plat::SetShapedTextCacheForTest(true);
  ASSERT_EQ(plat::CreateImage(1, 200, 20), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  for (int i = 0; i < 20000; ++i) plat::DrawText(0, 0, std::to_string(i) + " mA", kWhite, kBlack);
  plat::StopDrawing();
  EXPECT_GT(plat::ShapedTextCountForTest(), 0u);
  EXPECT_LE(plat::ShapedTextCountForTest(), 4096u);
}

}  // namespace
