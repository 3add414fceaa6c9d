// The button icons drawn in code.
#include <gtest/gtest.h>

#include <algorithm>

#include "ribbon/ribbon_icons.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;

class IconsTest : public RibbonTest {
 protected:
  // The pixels in which two images of the same size differ.
  static Changed Difference(int64_t a, int64_t b) {
    Changed c;
    for (int y = 0; y < plat::ImageHeight(a); ++y) {
      for (int x = 0; x < plat::ImageWidth(a); ++x) {
        if (PixelOf(a, x, y) == PixelOf(b, x, y)) continue;
        ++c.count;
        c.left = std::min(c.left, x), c.right = std::max(c.right, x);
        c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
      }
    }
    return c;
  }
};

TEST_F(IconsTest, InfoGridIsThreePartsBackgroundAndOnePartInk) {
  EXPECT_EQ(ALL_InfoGridColour(kWhite, kBlack), 0xBFBFBF);
  EXPECT_EQ(ALL_InfoGridColour(0x0000FF, 0xFF0000), 0x3F00BF);   // per channel
}

TEST_F(IconsTest, InfoIconPutsItsLabelInTheChosenCorner) {
  // Without a label: the frame (8, 4) .. (63, 43) in ink and the grid one pixel inside
  // it in the blend.
  ALL_DrawIconInfo(2359, kBlack, kWhite, 4);
  ASSERT_EQ(plat::ImageWidth(2359), 72);
  ASSERT_EQ(plat::ImageHeight(2359), 48);
  EXPECT_EQ(CountOf(2359, 8, 4, 56, 1, kWhite), 56);
  EXPECT_EQ(CountOf(2359, 63, 4, 1, 40, kWhite), 40);
  EXPECT_EQ(CountOf(2359, 22, 5, 1, 38, 0x3F3F3F), 38);
  EXPECT_EQ(CountOf(2359, 9, 24, 54, 1, 0x3F3F3F), 54);
  EXPECT_EQ(PixelOf(2359, 8, 14), kWhite);                   // the frame, over the grid

  // The label lies within 3 pixels of the frame's outer left or right edge and 2 of
  // its top or bottom edge, in the corner of the position.
  struct Case {
    int64_t position;
    bool right, bottom;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false},
                        Case{3, true, false}}) {
    SCOPED_TRACE(c.position);
    ALL_DrawIconInfo(2340, kBlack, kWhite, c.position);
    const Changed label = Difference(2340, 2359);
    ASSERT_GT(label.count, 0);
    if (c.right) {
      EXPECT_LE(label.right, 60);
      EXPECT_GT(label.left, 30);
    } else {
      EXPECT_GE(label.left, 11);
      EXPECT_LT(label.right, 40);
    }
    if (c.bottom) {
      EXPECT_LE(label.bottom, 41);
      EXPECT_GT(label.top, 20);
    } else {
      EXPECT_GE(label.top, 6);
      EXPECT_LT(label.bottom, 26);
    }
  }
}

TEST_F(IconsTest, TwoLineIconsDrawTheirRuleAndSwapColours) {
  TRX_DrawIconHfeGm(2329, kBlack, kWhite);
  EXPECT_EQ(CountOf(2329, 6, 24, 60, 1, kWhite), 60);   // the rule
  EXPECT_EQ(CountOf(2329, 0, 24, 6, 1, kWhite), 0);
  EXPECT_LT(CountOf(2329, 0, 0, 72, 24, kBlack), 72 * 24);   // "hFE" above
  EXPECT_LT(CountOf(2329, 0, 25, 72, 23, kBlack), 72 * 23);  // "gm" below

  // Inverted: the same drawing in swapped colours, replacing the image.
  TRX_DrawIconVaRo(2329, kWhite, kBlack);
  EXPECT_EQ(CountOf(2329, 6, 24, 60, 1, kBlack), 60);
  EXPECT_EQ(PixelOf(2329, 0, 0), kWhite);
}

}  // namespace
