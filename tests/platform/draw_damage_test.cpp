// Damage by tiles: which tiles of a fingerprinted image each drawing operation marks,
// and a repaint of the changed tiles only giving the pixels of a full repaint.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw_fixture.h"
#include "platform/draw.h"
#include "platform/draw_testing.h"

namespace {

using namespace drawtest;

constexpr int kWidth = 160, kHeight = 96;   // 5 x 3 tiles of 32 pixels
constexpr int kColumns = 5;
constexpr int64_t kImage = 1, kSource = 2, kFont = 3, kLayer = 4;

using Tiles = std::set<std::pair<int, int>>;   // (column, row)

class DamageTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_EQ(plat::CreateImage(kImage, kWidth, kHeight, 24, kBlack), kImage);
    ASSERT_EQ(plat::CreateImage(kSource, 10, 6, 24, kBlue), kSource);
    ASSERT_NE(plat::LoadFont(kFont, "Calibri", 10), 0);
  }
  void TearDown() override {
    plat::FreeLayer(kLayer);
    DrawTest::TearDown();
  }

  // The image made anew, then `draw` in a raster pass.
  static void Frame(const std::function<void()>& draw) {
    plat::CreateImage(kImage, kWidth, kHeight, 24, kBlack);
    if (!plat::StartDrawing(plat::ImageTarget(kImage))) return;
    plat::SetDrawingFont(kFont);
    draw();
    plat::StopDrawing();
    plat::StopVectorDrawing();
  }

  static std::vector<uint64_t> DryTiles(const std::function<void()>& draw) {
    plat::BeginFingerprint(kImage, true);
    Frame(draw);
    plat::EndFingerprint();
    return plat::DryTileDigestsForTest();
  }

  // The tiles whose digest an operation changes, drawn after a box in every tile.
  static Tiles TilesOf(const std::function<void()>& op) {
    const auto base = [] { plat::Box(0, 0, kWidth, kHeight, kRed); };
    const std::vector<uint64_t> without = DryTiles(base);
    const std::vector<uint64_t> with = DryTiles([&] {
      base();
      op();
    });
    Tiles tiles;
    for (size_t i = 0; i < with.size() && i < without.size(); ++i) {
      if (with[i] != without[i]) tiles.insert({static_cast<int>(i % kColumns), static_cast<int>(i / kColumns)});
    }
    return tiles;
  }

  static void Stroke(std::initializer_list<std::pair<double, double>> points, double width) {
    plat::StopDrawing();
    ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(kImage)));
    plat::SetVectorSourceColour(0xC000FFFF);
    bool first = true;
    for (const auto& [x, y] : points) {
      if (first) plat::MovePathCursor(x, y);
      else plat::AddPathLine(x, y);
      first = false;
    }
    plat::StrokePath(width);
    plat::StopVectorDrawing();
  }

  static std::vector<int64_t> Pixels() {
    std::vector<int64_t> out;
    if (!plat::StartDrawing(plat::ImageTarget(kImage))) return out;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) out.push_back(plat::Point(x, y));
    }
    plat::StopDrawing();
    return out;
  }
};

Tiles Rows(int c0, int c1, int r0, int r1) {
  Tiles t;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) t.insert({c, r});
  }
  return t;
}

TEST_F(DamageTest, EachOperationMarksTheTilesItsBoundsTouch) {
  const struct {
    const char* what;
    std::function<void()> op;
    Tiles tiles;
  } cases[] = {
      {"a box inside one tile", [] { plat::Box(33, 33, 30, 30, kGreen); }, {{1, 1}}},
      {"a box across a tile edge", [] { plat::Box(30, 10, 4, 4, kGreen); }, {{0, 0}, {1, 0}}},
      {"a box of negative size reaches back", [] { plat::Box(70, 40, -8, -10, kGreen); },
       {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
      {"a box ending on a tile edge", [] { plat::Box(0, 0, 32, 32, kGreen); }, {{0, 0}}},
      {"a box off the image", [] { plat::Box(-50, -50, 20, 20, kGreen); }, {}},
      {"a box over everything", [] { plat::Box(-5, -5, 500, 500, kGreen); }, Rows(0, 4, 0, 2)},
      {"an upright line", [] { plat::Line(100, 5, 100, 70, kGreen); }, {{3, 0}, {3, 1}, {3, 2}}},
      {"a slanted line", [] { plat::Line(90, 40, 40, 60, kGreen); }, {{1, 1}, {2, 1}}},
      {"a circle", [] { plat::Circle(64, 48, 4, kGreen); }, {{1, 1}, {2, 1}}},
      {"a pixel", [] { plat::Plot(159, 95, kGreen); }, {{4, 2}}},
      {"an image", [] { plat::DrawImage(kSource, 28, 60); }, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}},
      {"an image scaled", [] { plat::DrawImageScaled(kSource, 100, 2, 40, 20); }, {{3, 0}, {4, 0}}},
      // Text: its box (inside tile (1, 2) here) and room for glyphs beyond it (a line
      // height across, half of one above and below).
      {"a text", [] { plat::DrawText(36, 68, "i", kWhite, kBlack); }, Rows(0, 1, 1, 2)},
      {"a stroke", [] { Stroke({{10, 80}, {50, 80}}, 3); }, {{0, 2}, {1, 2}}},
      {"a stroke with a point at infinity: the whole image", [] { Stroke({{10, 80}, {1.0 / 0.0, 80}}, 3); },
       Rows(0, 4, 0, 2)},
      {"a filled path", [] {
         plat::StopDrawing();
         ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(kImage)));
         plat::MovePathCursor(100, 70);
         plat::AddPathLine(120, 70);
         plat::AddPathLine(120, 90);
         plat::FillPath();
         plat::StopVectorDrawing();
       },
       {{3, 2}}},
      {"a layer: its strokes' bounds", [] {
         plat::StopDrawing();
         ASSERT_NE(plat::StartLayerDrawing(kLayer, kWidth, kHeight), 0);
         plat::SetVectorSourceColour(0xFF00FF00);
         plat::MovePathCursor(140, 10);
         plat::AddPathLine(150, 20);
         plat::StrokePath(2);
         plat::StopVectorDrawing();
         ASSERT_TRUE(plat::DrawLayer(kLayer, plat::ImageTarget(kImage)));
       },
       {{4, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TilesOf(c.op), c.tiles);
  }
  // The image's fill, and the mode and font drawn with, reach every tile they touch.
  EXPECT_EQ(TilesOf([] { plat::CreateImage(kImage, kWidth, kHeight, 24, kGreen); }), Rows(0, 4, 0, 2));
  const auto boxes = [](plat::DrawMode mode) {
    return DryTiles([mode] {
      plat::SetDrawingMode(mode);
      plat::Box(2, 2, 4, 4, 0x80FF0000);
      plat::Box(150, 90, 4, 4, 0x80FF0000);
    });
  };
  const std::vector<uint64_t> opaque = boxes(plat::kDrawDefault), blended = boxes(plat::kDrawAlphaBlend);
  EXPECT_NE(opaque.front(), blended.front());
  EXPECT_NE(opaque.back(), blended.back());
  EXPECT_EQ(opaque[1], blended[1]);
}

// A frame drawn again over the frame before paints only the tiles whose drawing changed,
// clipped to them, and gives the pixels the whole frame painted anew gives: blended
// boxes, text, strokes and a layer crossing tile edges, each case changing one thing.
TEST_F(DamageTest, ARepaintOfTheChangedTilesGivesTheWholeFramesPixels) {
  ASSERT_NE(plat::StartLayerDrawing(kLayer, kWidth, kHeight), 0);
  plat::SetVectorSourceColour(0xA0FF8000);
  plat::MovePathCursor(5, 90);
  plat::AddPathLine(155, 60);
  plat::StrokePath(2.5);
  plat::StopVectorDrawing();
  struct Look {
    int64_t box = 0x80FF0000;   // blended, across four tiles
    int boxX = 20;
    std::string text = "Run";
    double strokeY = 40;
    int plotX = 150;
    int imageX = 40;   // a scaled image and a translucent one, across tile edges
  };
  constexpr int64_t kTranslucent = 5;
  ASSERT_EQ(plat::CreateImage(kTranslucent, 12, 8, 32, 0x80FFFFFF), kTranslucent);
  const auto draw = [](const Look& l) {
    return [l] {
      plat::SetDrawingMode(plat::kDrawAlphaBlend);
      plat::Box(l.boxX, 20, 30, 30, l.box);
      plat::Box(25, 25, 30, 30, 0x8000FF00);   // over the first: the order matters
      plat::DrawImageScaled(kSource, l.imageX, 50, 45, 30);
      plat::DrawImage(kTranslucent, l.imageX + 20, 28);
      plat::SetDrawingMode(plat::kDrawDefault);
      plat::DrawText(60, 60, l.text, kWhite, 0x303030);
      plat::Plot(l.plotX, 5, kWhite);
      plat::StopDrawing();
      Stroke({{10, l.strokeY}, {150, l.strokeY + 10}}, 3);
      ASSERT_TRUE(plat::DrawLayer(kLayer, plat::ImageTarget(kImage)));
    };
  };
  const struct {
    const char* what;
    Look look;
  } cases[] = {
      {"nothing changed", Look{}},
      {"the blended box's colour", Look{.box = 0x80FF00FF}},
      {"the blended box moves", Look{.boxX = 24}},
      {"the text", Look{.text = "Stop"}},
      {"the stroke moves", Look{.strokeY = 44}},
      {"a pixel moves", Look{.plotX = 100}},
      {"the images move", Look{.imageX = 44}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole base frame painted, then the case's frame found dry and repainted.
    plat::BeginFingerprint(kImage, false);
    Frame(draw(Look{}));
    plat::EndFingerprint();
    plat::BeginFingerprint(kImage, true);
    Frame(draw(c.look));
    plat::EndFingerprint();
    ASSERT_TRUE(plat::BeginDamagedRepaint(kImage, 1.0));
    Frame(draw(c.look));
    plat::EndFingerprint();
    EXPECT_TRUE(plat::DamagedRepaintHeld());
    const std::vector<int64_t> repainted = Pixels();
    plat::BeginFingerprint(kImage, false);
    Frame(draw(c.look));
    plat::EndFingerprint();
    EXPECT_EQ(repainted, Pixels());
  }
}

// The repaint is refused where the tiles cannot tell: the image drawn on since, made at
// another size, or too many tiles changed; a repaint that drew otherwise than its dry
// pass in a tile it left alone does not hold.
TEST_F(DamageTest, RepaintsOnlyWhatTheTilesCanTell) {
  const auto paint = [](int64_t colour) {
    return [colour] { plat::Box(2, 2, 10, 10, colour); };
  };
  const auto full = [&](int64_t colour) {
    plat::BeginFingerprint(kImage, false);
    Frame(paint(colour));
    plat::EndFingerprint();
  };
  const auto dry = [&](int64_t colour) {
    plat::BeginFingerprint(kImage, true);
    Frame(paint(colour));
    plat::EndFingerprint();
  };
  full(kRed);
  dry(kGreen);
  EXPECT_FALSE(plat::BeginDamagedRepaint(kImage, 0.0));   // 1 of 15 tiles is too many
  EXPECT_TRUE(plat::BeginDamagedRepaint(kImage, 0.1));
  plat::EndFingerprint();

  full(kRed);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kImage)));   // drawn on from outside
  plat::StopDrawing();
  dry(kGreen);
  EXPECT_FALSE(plat::BeginDamagedRepaint(kImage, 1.0));

  full(kRed);
  plat::BeginFingerprint(kImage, true);
  plat::CreateImage(kImage, kWidth, kHeight + 1, 24, kBlack);
  plat::EndFingerprint();
  EXPECT_FALSE(plat::BeginDamagedRepaint(kImage, 1.0));

  full(kRed);
  dry(kGreen);
  ASSERT_TRUE(plat::BeginDamagedRepaint(kImage, 1.0));
  Frame([] {
    plat::Box(2, 2, 10, 10, kGreen);
    plat::Box(150, 90, 2, 2, kWhite);   // not in the dry pass: a tile left alone
  });
  plat::EndFingerprint();
  EXPECT_FALSE(plat::DamagedRepaintHeld());

  // The image grows under a repaint: drawing over all of it looks up only tiles of the
  // new grid, and the repaint does not hold (the whole frame is painted after it).
  full(kRed);
  dry(kGreen);
  ASSERT_TRUE(plat::BeginDamagedRepaint(kImage, 1.0));
  plat::CreateImage(kImage, 4 * kWidth, 4 * kHeight, 24, kBlack);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kImage)));
  plat::Box(0, 0, 4 * kWidth, 4 * kHeight, kGreen);
  plat::Plot(4 * kWidth - 1, 4 * kHeight - 1, kWhite);
  plat::StopDrawing();
  plat::EndFingerprint();
  EXPECT_FALSE(plat::DamagedRepaintHeld());
}

}  // namespace
