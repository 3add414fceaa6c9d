// Raster drawing passes: exact pixels of boxes, lines and circles at and beyond the
// edges, single pixels, the drawing modes, fonts and text.
#include <array>
#include <functional>
#include <string>

#include "draw_fixture.h"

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

}  // namespace
