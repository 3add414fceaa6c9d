// Tinted icons, the watermark, the colour finders and the fonts.
#include "core/images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/fonts.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "support/program_folder.h"

namespace {

constexpr int64_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::InitApplication());
    ASSERT_TRUE(ALL_InitialiseGlobals());
  }

  // A new image made from rows of pixels (all rows equally long).
  static int64_t MakeImage(const std::vector<std::vector<int64_t>>& rows, int64_t number = plat::kNewNumber) {
    const int64_t image = plat::CreateImage(number, static_cast<int>(rows[0].size()),
                                            static_cast<int>(rows.size()), 24, 0);
    EXPECT_NE(image, 0);
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(image)));
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) plat::Plot(int(x), int(y), rows[y][x]);
    }
    plat::StopDrawing();
    return image;
  }

  static void SavePng(const std::vector<std::vector<int64_t>>& rows, const std::string& file) {
    const int64_t image = MakeImage(rows);
    ASSERT_TRUE(plat::SaveImagePng(image, file));
    plat::FreeImage(image);
  }

  static std::vector<std::vector<int64_t>> Pixels(int64_t image) {
    std::vector<std::vector<int64_t>> rows(plat::ImageHeight(image),
                                           std::vector<int64_t>(plat::ImageWidth(image)));
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(image)));
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) rows[y][x] = plat::Point(int(x), int(y));
    }
    plat::StopDrawing();
    return rows;
  }

  testsupport::ProgramFolder folder_;
};

TEST(ColourMaths, DistanceTintAndWatermarkPixels) {
  EXPECT_EQ(ALL_GetColourDistance(0x000000, 0xFFFFFF), 442);
  EXPECT_EQ(ALL_GetColourDistance(Rgb(0, 0, 0), Rgb(1, 1, 0)), 1);   // 1.414 rounds down
  EXPECT_EQ(ALL_GetColourDistance(Rgb(3, 4, 0), Rgb(0, 0, 0)), 5);
  EXPECT_EQ(ALL_GetColourDistance(Rgb(0, 0, 200), Rgb(0, 0, 0)), 200);   // blue byte counts

  // Artwork black background, red ink at 200: old span 200.
  const int64_t bg = 0x000000, ink = Rgb(200, 0, 0);
  struct Tint {
    int64_t pixel, newBg, newInk, expected;
  };
  const Tint tints[] = {
      {bg, 0x112233, 0x445566, 0x112233},                         // background exactly
      {ink, 0x112233, 0x445566, 0x445566},                        // ink exactly
      {Rgb(100, 0, 0), Rgb(0, 0, 0), Rgb(1, 3, 5), Rgb(0, 2, 2)},  // t = 0.5: halves to even
      {Rgb(100, 0, 0), Rgb(0, 0, 0), Rgb(200, 100, 50), Rgb(100, 50, 25)},
      {Rgb(100, 0, 0), Rgb(200, 100, 50), Rgb(0, 0, 0), Rgb(100, 50, 25)},  // swapped
      {Rgb(50, 0, 0), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(64, 64, 64)},   // t = 0.25
      {Rgb(0, 0, 255), Rgb(0, 0, 0), Rgb(100, 100, 100), Rgb(100, 100, 100)},  // beyond: t 1
  };
  for (const Tint& t : tints) {
    EXPECT_EQ(ALL_TintPixel(t.pixel, bg, ink, t.newBg, t.newInk), t.expected) << std::hex << t.pixel;
  }
  // Old colours 1 apart: the ink pixel still becomes the new ink.
  EXPECT_EQ(ALL_TintPixel(Rgb(1, 0, 0), 0, Rgb(1, 0, 0), 0x111111, 0x222222), 0x222222);
  // Old colours equal: the span counts as 1.
  EXPECT_EQ(ALL_TintPixel(Rgb(0, 0, 1), 0, 0, 0, Rgb(255, 0, 0)), Rgb(255, 0, 0));

  // Watermark on a paper (10, 20, 30), shade grey 100, accent dark blue.
  const int64_t paper = Rgb(10, 20, 30), shade = Rgb(100, 100, 100), accent = Rgb(0, 40, 120);
  struct Mark {
    int64_t pixel, expected;
  };
  const Mark marks[] = {
      {Rgb(255, 255, 255), paper},                 // white: background
      {Rgb(0, 0, 255), accent},                    // pure blue: a = 1
      {Rgb(102, 0, 255), Rgb(4, 32, 84)},          // a = 0.6
      {Rgb(195, 0, 205), paper},                   // blue not above red + 10: not bluish
      {Rgb(60, 60, 60), Rgb(79, 81, 84)},          // dark grey: a = 1 - 60/255
      {Rgb(0, 0, 0), shade},                       // black: a = 1
      {Rgb(100, 0, 0), paper},                     // dark but saturated
      {Rgb(141, 141, 141), paper},                 // value 0.553: not dark
  };
  for (const Mark& m : marks) {
    EXPECT_EQ(ALL_WatermarkPixel(m.pixel, paper, shade, accent), m.expected) << std::hex << m.pixel;
  }
}

TEST_F(ImagesTest, BorderAndInkFinders) {
  const int64_t W = 0xFFFFFF, K = 0x000000, G = 0x808080, R = Rgb(200, 0, 0);
  // The most frequent border colour, though the ink fills most of the image.
  int64_t image = MakeImage({{W, W, W, G, W}, {W, K, K, K, W}, {W, K, K, K, W}, {G, K, K, K, W}, {W, W, W, W, W}});
  EXPECT_EQ(ALL_FindBorderColour(image), W);
  EXPECT_EQ(ALL_FindInkColour(image, W), K);
  plat::FreeImage(image);

  // Four colours, each twice on the border: the first to reach the count wins.
  image = MakeImage({{R, G}, {K, W}});
  EXPECT_EQ(ALL_FindBorderColour(image), R);
  plat::FreeImage(image);

  // 3 x 3: the ink search covers the whole image, corners included; of two pixels
  // equally far the first in reading order wins.
  image = MakeImage({{K, W, W}, {W, W, W}, {W, W, G}});
  EXPECT_EQ(ALL_FindInkColour(image, W), K);
  plat::FreeImage(image);
  const int64_t yellow = Rgb(255, 255, 0), cyan = Rgb(0, 255, 255);   // both 255 from white
  image = MakeImage({{W, W, W}, {W, W, cyan}, {yellow, W, W}});
  EXPECT_EQ(ALL_FindInkColour(image, W), cyan);
  plat::FreeImage(image);

  // Uniform image: no ink, the background comes back.
  image = MakeImage({{G, G}, {G, G}});
  EXPECT_EQ(ALL_FindInkColour(image, G), G);
  plat::FreeImage(image);

  EXPECT_EQ(ALL_FindBorderColour(987654), 0);          // no such image
  EXPECT_EQ(ALL_FindInkColour(987654, G), G);
}

TEST_F(ImagesTest, TintedImageComesOutInTheTwoColoursWithEdgesBetween) {
  const int64_t W = 0xFFFFFF, K = 0x000000, E = Rgb(128, 128, 128);   // E: an edge shade
  const std::vector<std::vector<int64_t>> art = {
      {W, W, W, W, W, W}, {W, E, K, K, E, W}, {W, K, K, K, K, W},
      {W, K, K, K, K, W}, {W, E, K, K, E, W}, {W, W, W, W, W, W}};
  SavePng(art, "icon.png");
  const int64_t paper = Rgb(10, 20, 30), text = Rgb(240, 230, 220);

  const int64_t image = ALL_LoadTintedImage(2154, "icon.png", paper, text, 50);
  ASSERT_EQ(image, 2154);
  EXPECT_EQ(plat::ImageDepth(image), 24);
  const auto tinted = Pixels(image);
  EXPECT_EQ(tinted[0][0], paper);
  EXPECT_EQ(tinted[2][2], text);
  EXPECT_EQ(tinted[1][1], ALL_TintPixel(E, W, K, paper, text));
  EXPECT_NE(tinted[1][1], paper);
  EXPECT_NE(tinted[1][1], text);

  // Swapped colours give the inverted picture; the tolerance changes nothing.
  const int64_t inverted = ALL_LoadTintedImage(-1, "icon.png", text, paper, -5);
  ASSERT_GE(inverted, plat::kFirstDynamicNumber);
  EXPECT_EQ(Pixels(inverted)[0][0], text);
  EXPECT_EQ(Pixels(inverted)[2][2], paper);
  const int64_t other = ALL_LoadTintedImage(-1, "icon.png", paper, text, 150);
  EXPECT_EQ(Pixels(other), tinted);

  // A uniform icon comes out all background.
  SavePng({{E, E, E}, {E, E, E}}, "flat.png");
  for (const auto& row : Pixels(ALL_LoadTintedImage(-1, "flat.png", paper, text, 50))) {
    for (int64_t p : row) EXPECT_EQ(p, paper);
  }

  // A missing file builds nothing and leaves the image of that number as it was.
  EXPECT_EQ(ALL_LoadTintedImage(2154, "missing.png", text, paper, 50), 0);
  EXPECT_EQ(Pixels(2154), tinted);
}

TEST_F(ImagesTest, WatermarkRecoloursTheArtworkAtItsSize) {
  const int64_t W = 0xFFFFFF, B = Rgb(0, 0, 255), D = Rgb(60, 60, 60);
  SavePng({{W, B, W, W}, {W, D, W, W}, {W, W, W, W}, {W, W, W, D}}, "mark.png");
  const int64_t paper = 0x000000, shade = Rgb(100, 100, 100), accent = Rgb(0, 40, 120);
  ASSERT_EQ(ALL_MakeWatermark(2261, "mark.png", paper, shade, accent, 4), 2261);
  const auto mark = Pixels(2261);
  ASSERT_EQ(mark.size(), 4u);
  EXPECT_EQ(mark[0][0], paper);
  EXPECT_EQ(mark[0][1], accent);
  EXPECT_EQ(mark[1][1], Rgb(76, 76, 76));   // 100 x (1 - 60/255)
  EXPECT_EQ(mark[3][3], Rgb(76, 76, 76));

  EXPECT_EQ(ALL_MakeWatermark(2261, "missing.ico", paper, shade, accent, 4), 0);
  EXPECT_TRUE(plat::ImageExists(2261));
}

TEST_F(ImagesTest, FontsAndTheirMetricsAreStable) {
  ALL_LoadFonts(0);
  for (int64_t font : {1, 2, 3, 9, 18, 24, 5854, 5856, 5862}) EXPECT_TRUE(plat::FontExists(font)) << font;
  EXPECT_FALSE(plat::FontExists(10));

  const int64_t canvas = plat::CreateImage(plat::kNewNumber, 400, 100);
  auto measure = [&](int64_t font) {
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(canvas)));
    plat::SetDrawingFont(font);
    const std::pair<int, int> size{plat::TextWidth("Max. Voltage 12.345 V"), plat::TextHeight("Hg")};
    plat::StopDrawing();
    return size;
  };
  const auto plain = measure(1);
  const auto bold = measure(2);
  const auto large = measure(3);
  EXPECT_GT(plain.first, 0);
  EXPECT_GT(bold.first, plain.first);
  EXPECT_GT(large.second, plain.second);

  // The same fonts again give the same metrics; a size offset makes them larger.
  ALL_LoadFonts(0);
  EXPECT_EQ(measure(1), plain);
  EXPECT_EQ(measure(2), bold);
  ALL_LoadFonts(4);
  EXPECT_GT(measure(1).second, plain.second);
  ALL_LoadFonts(0);
  EXPECT_EQ(measure(1), plain);
  plat::FreeImage(canvas);
}

class PanelIconsTest : public ImagesTest {};

TEST_F(PanelIconsTest, PanelIconsFollowThePalette) {
  testsupport::ProgramFolder withAssets(true);
  ALL_LoadPanelIcons();
  for (int64_t image : {2154, 2155, 2157, 2158, 2205, 2206, 2207, 2209, 2210, 2211, 2212, 2222,
                        2223, 2224, 2225, 2226, 2227, 2228, 2229, 1600, 1601}) {
    EXPECT_TRUE(plat::ImageExists(image)) << image;
  }
  EXPECT_EQ(ALL_FindBorderColour(2154), colours.controlPaper);
  EXPECT_EQ(ALL_FindInkColour(2154, colours.controlPaper), colours.controlText);
  EXPECT_EQ(ALL_FindBorderColour(2155), colours.controlText);
  EXPECT_EQ(ALL_FindBorderColour(2229), 0);

  // A palette change renews them.
  colours.controlPaper = Rgb(0, 0, 90);
  ALL_LoadPanelIcons();
  EXPECT_EQ(ALL_FindBorderColour(2154), Rgb(0, 0, 90));
}

}  // namespace
