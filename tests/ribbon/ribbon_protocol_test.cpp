// The button protocol's helpers: the flow layout, the painter, the toggle dot and the
// group heading.
#include <gtest/gtest.h>

#include "graph/graph_state.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;
using ProtocolTest = RibbonTest;

TEST_F(ProtocolTest, FlowLayoutWrapsAtTheAreaEdge) {
  struct Case {
    const char* name;
    int64_t cursorX, rowHeight, itemWidth, itemHeight, gap;
    int64_t x, y, nextX, rowHeightAfter;   // placed at (x, y); cursor starts at y 10
  };
  // Area x 100, width 300: its right edge is 400.
  const Case cases[] = {
      {"right edge exactly on the area's edge stays in the row", 328, 0, 72, 72, 0, 328, 10, 400, 72},
      {"one pixel more wraps", 329, 0, 72, 72, 0, 100, 82, 172, 72},
      {"a wrap moves down by the new item's height and the gap", 390, 90, 72, 40, 1, 100, 51, 173, 90},
      {"an item wider than the area wraps even at the row's start", 100, 0, 320, 16, 0, 100, 26, 420, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RibbonCursorX = c.cursorX;
    RibbonCursorY = 10;
    RibbonRowHeight = c.rowHeight;
    RibbonItemGap = c.gap;
    ALL_RibbonFlowLayout(100, 999, 300, 999, c.itemWidth, c.itemHeight);
    EXPECT_EQ(RibbonCursorX, c.x);
    EXPECT_EQ(RibbonCursorY, c.y);
    EXPECT_EQ(RibbonNextX, c.nextX);
    EXPECT_EQ(RibbonNextY, c.y);
    EXPECT_EQ(RibbonRowHeight, c.rowHeightAfter);
  }
}

TEST_F(ProtocolTest, PainterTakesTheImageSizeAndRegistersDownToTheCaptionStrip) {
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 400, 200, 24, kBlack), kMainDisplayImage);
  ASSERT_EQ(plat::CreateImage(2300, 72, 48, 24, kBlue), 2300);
  ALL_DrawRibbonButton(kMainDisplayImage, 10, 20, 400, 72, 847, 2300, "Run?", 0, kWhite, kRed,
                       kGreen);
  EXPECT_EQ(Hit(847), (std::array<int64_t, 4>{10, 20, 82, 90}));
  EXPECT_EQ(CountOf(kMainDisplayImage, 11, 20, 70, 48, kBlue), 70 * 48);     // the image
  // The caption on its strip: the strip's colour with text in it.
  const int strip = CountOf(kMainDisplayImage, 11, 68, 70, 22, kRed);
  EXPECT_GT(strip, 70 * 22 / 2);
  EXPECT_LT(strip, 70 * 22);
  // Separators down the first and last columns, over the image and the strip.
  EXPECT_EQ(CountOf(kMainDisplayImage, 10, 20, 1, 70, kGreen), 70);
  EXPECT_EQ(CountOf(kMainDisplayImage, 81, 20, 1, 70, kGreen), 70);
  EXPECT_EQ(CountOf(kMainDisplayImage, 10, 90, 72, 1, kGreen), 0);

  // Without its image the button draws no picture and stays unclickable; with an empty
  // caption it draws no strip, but its separators and bottom still reach 22 below.
  ALL_ClearHitAreas();
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 400, 200, 24, kBlack), kMainDisplayImage);
  ALL_DrawRibbonButton(kMainDisplayImage, 10, 20, 72, 48, 856, 2999, "", 0, kWhite, kRed, kGreen);
  EXPECT_EQ(Hit(856), (std::array<int64_t, 4>{0, 0, 0, 90}));
  EXPECT_EQ(ALL_FindHitArea(30, 30), 0);
  EXPECT_EQ(CountOf(kMainDisplayImage, 11, 68, 70, 22, kRed), 0);
  EXPECT_EQ(CountOf(kMainDisplayImage, 10, 20, 1, 70, kGreen), 70);
}

TEST_F(ProtocolTest, ToggleDotIsSolidWhenShownAndARingWhenHidden) {
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 100, 100, 24, kBlack), kMainDisplayImage);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
  ALL_DrawToggleDot(kMainDisplayImage, 0, 0, 1, kRed, 145);
  ALL_DrawToggleDot(kMainDisplayImage, 50, 0, 0, kRed, 0);
  EXPECT_EQ(plat::Point(8, 8), ribbontest::kPaperActive);
  EXPECT_EQ(plat::Point(58, 8), kRed);                         // hollow
  EXPECT_EQ(plat::Point(58 + 5, 8), ribbontest::kPaperActive);  // the ring
  plat::StopDrawing();
  EXPECT_EQ(Hit(145), (std::array<int64_t, 4>{0, 0, 14, 14}));

  // Without an open pass the dot draws nothing.
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 100, 100, 24, kBlack), kMainDisplayImage);
  ALL_DrawToggleDot(kMainDisplayImage, 0, 0, 1, kRed, 145);
  EXPECT_EQ(Lit().count, 0);
}

TEST_F(ProtocolTest, GroupHeadingWrapsFirstAndLeavesTheCursor) {
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 300, 200, 24, kBlack), kMainDisplayImage);
  RibbonCursorX = 150;  // right of the panel's x: the heading starts a row of its own
  RibbonCursorY = 20;
  RibbonItemGap = 1;
  RibbonRowHeight = 0;
  ALL_DrawRibbonGroupLabel(kMainDisplayImage, 10, 20, 200, 16, "GROUP", kWhite, kBlue);
  EXPECT_EQ(RibbonCursorX, 10);
  EXPECT_EQ(RibbonCursorY, 37);
  EXPECT_EQ(RibbonRowHeight, 16);
  EXPECT_EQ(Lit().Bounds(), (std::array<int, 4>{10, 37, 209, 52}));
  EXPECT_LT(CountOf(kMainDisplayImage, 10, 37, 200, 16, kBlue), 200 * 16);   // the text
}

TEST_F(ProtocolTest, IsZeroFlipsOnlyZero) {
  EXPECT_EQ(ALL_IsZero(0), 1);
  EXPECT_EQ(ALL_IsZero(1), 0);
  EXPECT_EQ(ALL_IsZero(2), 0);
  EXPECT_EQ(ALL_IsZero(-1), 0);
}

}  // namespace
