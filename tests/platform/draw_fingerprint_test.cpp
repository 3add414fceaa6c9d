// Frame fingerprints and image generations: a dry fingerprint paints nothing and sums
// up the same drawing as a real one; any difference in what is drawn changes it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "draw_fixture.h"
#include "platform/draw.h"

namespace {

using namespace drawtest;

class FingerprintTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_EQ(plat::CreateImage(1, 60, 40, 24, kBlack), 1);   // the fingerprinted image
    ASSERT_EQ(plat::CreateImage(2, 8, 8, 24, kBlue), 2);      // a source image
    ASSERT_NE(plat::LoadFont(3, "Calibri", 10), 0);
  }

  // A small frame: an image made anew, boxes, a line, text in a font, an image and a
  // stroked path; `variant` changes one thing in it.
  static void DrawFrame(int variant) {
    plat::CreateImage(1, 60, 40, 24, variant == 1 ? kGreen : kBlack);
    if (!plat::StartDrawing(plat::ImageTarget(1))) return;
    plat::Box(2, 2, 10, 10, variant == 2 ? kGreen : kRed);
    plat::Line(0, 30, 59, 30, kWhite);
    plat::SetDrawingFont(3);
    plat::DrawText(20, 2, variant == 3 ? "Run" : "Rum", kWhite, kBlack);
    plat::DrawImage(2, variant == 4 ? 41 : 40, 20);
    plat::StopDrawing();
    if (!plat::StartVectorDrawing(plat::ImageTarget(1))) return;
    plat::SetVectorSourceColour(0xFF00FFFF);
    plat::MovePathCursor(5, 35);
    plat::AddPathLine(variant == 5 ? 25.5 : 25, 35);
    plat::StrokePath(2);
    plat::StopVectorDrawing();
  }

  static uint64_t Print(bool dry, int variant) {
    plat::BeginFingerprint(1, dry);
    DrawFrame(variant);
    return plat::EndFingerprint();
  }
};

TEST_F(FingerprintTest, DryPrintPaintsNothingAndMatchesTheRealOne) {
  const uint64_t real = Print(false, 0);
  const Changed drawn = ScanNot(1, kBlack);
  ASSERT_GT(drawn.count, 0);
  const uint64_t generation = plat::ImageGeneration(1);

  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));   // a mark the dry frame must keep
  plat::Box(59, 0, 1, 1, kRed);
  plat::StopDrawing();
  const uint64_t marked = plat::ImageGeneration(1);
  EXPECT_NE(marked, generation);

  EXPECT_EQ(Print(true, 0), real);
  EXPECT_EQ(plat::ImageGeneration(1), marked);   // (reading pixels opens a pass: last)
  EXPECT_EQ(PixelOf(1, 59, 0), kRed);
  EXPECT_EQ(ScanNot(1, kBlack).count, drawn.count + 1);
}

TEST_F(FingerprintTest, AnyChangeOfTheDrawingChangesThePrint) {
  const uint64_t base = Print(true, 0);
  for (int variant = 1; variant <= 5; ++variant) {
    SCOPED_TRACE(variant);
    EXPECT_NE(Print(true, variant), base);
  }
  // So does a change of a source image drawn, or of a font.
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(2)));
  plat::StopDrawing();
  const uint64_t newSource = Print(true, 0);
  EXPECT_NE(newSource, base);
  ASSERT_NE(plat::LoadFont(3, "Calibri", 12), 0);
  EXPECT_NE(Print(true, 0), newSource);
}

TEST_F(FingerprintTest, OtherImagesAreDrawnAsAlwaysDuringADryPrint) {
  plat::BeginFingerprint(1, true);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(2)));
  plat::Box(0, 0, 8, 8, kRed);
  plat::StopDrawing();
  EXPECT_EQ(plat::CreateImage(1, 10, 10), 1);   // the image exists: the create "succeeds"
  plat::FreeImage(1);
  plat::EndFingerprint();
  EXPECT_EQ(PixelOf(2, 4, 4), kRed);
  EXPECT_EQ(plat::ImageWidth(1), 60);            // neither replaced nor freed

  // Text is measured in a dry pass as in a real one.
  plat::BeginFingerprint(1, true);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::SetDrawingFont(3);
  const int width = plat::TextWidth("Measure");
  EXPECT_GT(width, 0);
  EXPECT_EQ(plat::DrawText(5, 5, "Measure", kWhite, kBlack), 5 + width);
  plat::StopDrawing();
  plat::EndFingerprint();
  EXPECT_EQ(ScanNot(1, kBlack).count, 0);
}

TEST_F(FingerprintTest, GenerationsChangeWithStoresAndPasses) {
  const uint64_t a = plat::ImageGeneration(1);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(plat::ImageGeneration(99), 0u);
  plat::CreateImage(1, 60, 40, 24, kBlack);   // same size: the pixels are reused
  const uint64_t b = plat::ImageGeneration(1);
  EXPECT_NE(b, a);
  EXPECT_EQ(plat::ImageGeneration(1), b);      // reading changes nothing
  ASSERT_TRUE(plat::StartVectorDrawing(plat::ImageTarget(1)));
  plat::StopVectorDrawing();
  EXPECT_NE(plat::ImageGeneration(1), b);
  plat::FreeImage(1);
  EXPECT_EQ(plat::ImageGeneration(1), 0u);
}

}  // namespace
