// The composition of the main display: where the seven areas go for each model and
// state, what is painted, and what a closed screen and an unchanged frame leave alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_state.h"
#include "ribbon_fixture.h"
#include "signature/sgx_state.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;

// An area as (x, y, width, height), or "hidden".
struct Rect {
  int64_t x, y, w, h;
  bool operator==(const Rect&) const = default;
};
constexpr Rect kHidden{-1, -1, -1, -1};

Rect Of(const LayoutArea& a) { return a.Shown == 1 ? Rect{a.X, a.Y, a.Width, a.Height} : kHidden; }

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

using ComposeTest = RibbonTest;

TEST_F(ComposeTest, PlacesTheAreasOfEachModelAndState) {
  struct Case {
    const char* name;
    const char* model;
    std::function<void()> setUp;
    Rect top, left, tools, right, bottom, graph, sub;
  };
  const Rect ribbon{0, 0, 1400, 72};
  const std::vector<Case> cases = {
      {"curve tracer with cursor measurements, the example", "TRX803",
       [] { CursorMeasurements = 1; },
       ribbon, {0, 74, 288, 826}, kHidden, {1112, 74, 288, 826}, kHidden, {290, 74, 820, 826},
       kHidden},
      {"the example with a gap of 4", "TRX803",
       [] { CursorMeasurements = 1; ribbonGap = 4; },
       ribbon, {0, 76, 288, 824}, kHidden, {1112, 76, 288, 824}, kHidden, {292, 76, 816, 824},
       kHidden},
      {"curve tracer, no measurements and no keys: no right column", "TRX803",
       [] { CursorMeasurements = 0; },
       ribbon, {0, 74, 288, 826}, kHidden, kHidden, kHidden, {290, 74, 1110, 826}, kHidden},
      {"curve tracer, the Y key shows the right column", "TRX803",
       [] { CursorMeasurements = 0; RibbonShown[kRibbonIdKeyY] = 1; },
       ribbon, {0, 74, 288, 826}, kHidden, {1112, 74, 288, 826}, kHidden, {290, 74, 820, 826},
       kHidden},
      {"curve tracer, the large key shows the sub-graph", "TRX803",
       [] {
         CursorMeasurements = 0;
         RibbonShown[kRibbonIdKeyLarge] = 1;
         subGraphHeight = 120;
         CursorTableCache = 1;   // the strip was already sized for the table's one row
       },
       ribbon, {0, 74, 288, 826}, kHidden, kHidden, kHidden, {290, 74, 1110, 704},
       {290, 780, 1110, 120}},
      {"curve tracer, customisation column open", "TRX803",
       [] { CursorMeasurements = 0; SmorgasbordLayout.Shown = 1; },
       ribbon, {0, 74, 288, 826}, {290, 74, 294, 826}, kHidden, kHidden, {586, 74, 814, 826},
       kHidden},
      {"picoammeter: right column and overview strip", "PKM600",
       [] { subGraphHeight = 200; },
       ribbon, {0, 74, 288, 826}, kHidden, {1112, 74, 288, 826}, kHidden, {290, 74, 820, 624},
       {290, 700, 820, 200}},
      {"PWX70: the bottom strip spans the width; Advanced off hides the column", "PWX70",
       [] { subGraphHeight = 100; AdvancedFlag = 0; SmorgasbordLayout.Shown = 1; },
       ribbon, {0, 74, 288, 750}, kHidden, {1112, 74, 288, 750}, {0, 826, 1400, 74},
       {290, 74, 820, 648}, {290, 724, 820, 100}},
      {"PWX70 with Advanced on", "PWX70",
       [] { subGraphHeight = 100; AdvancedFlag = 1; },
       ribbon, {0, 74, 288, 750}, {290, 74, 294, 750}, {1112, 74, 288, 750}, {0, 826, 1400, 74},
       {586, 74, 524, 648}, {586, 724, 524, 100}},
      {"signature analyser in Advanced mode", "SGX500", [] { SGX_Mode = "Advanced"; },
       ribbon, {0, 74, 288, 826}, kHidden, {1112, 74, 288, 826}, kHidden, {290, 74, 820, 826},
       kHidden},
      {"signature analyser: the mode is compared exactly", "SGX500", [] { SGX_Mode = "advanced"; },
       ribbon, {0, 74, 288, 826}, kHidden, kHidden, kHidden, {290, 74, 1110, 826}, kHidden},
      {"a model without a display of its own", "PKM700", [] {},
       ribbon, {0, 74, 288, 826}, kHidden, kHidden, kHidden, {290, 74, 1110, 826}, kHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    DisplayWidth = 1400, ScreenHeight = 900, ScreenOpenFlag = 1;
    activeInstrument = c.model;
    c.setUp();
    ALL_ComposeMainDisplay();
    EXPECT_EQ(Of(TopRibbonLayout), c.top);
    EXPECT_EQ(Of(LeftRibbonLayout), c.left);
    EXPECT_EQ(Of(SmorgasbordLayout), c.tools);
    EXPECT_EQ(Of(RightRibbonLayout), c.right);
    EXPECT_EQ(Of(BottomRibbonLayout), c.bottom);
    EXPECT_EQ((Rect{GraphLayout.X, GraphLayout.Y, GraphLayout.Width, GraphLayout.Height}), c.graph);
    EXPECT_EQ(Of(SubGraphLayout), c.sub);
    EXPECT_EQ(plat::ImageWidth(kMainDisplayImage), 1400);
    EXPECT_EQ(plat::ImageHeight(kMainDisplayImage), 900);
  }
}

TEST_F(ComposeTest, HiddenSubGraphKeepsItsPlaceAndTheFixedHeight) {
  activeInstrument = "PKM600";
  subGraphHeight = 150;
  ALL_ComposeMainDisplay();
  const int64_t y = SubGraphLayout.Y;
  activeInstrument = "TRX803";
  ALL_ComposeMainDisplay();
  EXPECT_EQ(SubGraphLayout.Shown, 0);
  EXPECT_EQ(SubGraphLayout.Height, 75);
  EXPECT_EQ(SubGraphLayout.Y, y);
}

TEST_F(ComposeTest, PwxPanelRectanglesFollowThePlacedAreas) {
  activeInstrument = "PWX70";
  subGraphHeight = 100;
  ALL_ComposeMainDisplay();
  EXPECT_EQ((std::array{PanelRectX, PanelRectY, PanelRectW, PanelRectH}),
            (std::array<int64_t, 4>{0, 74, 288, 750}));
  EXPECT_EQ((std::array{GraphPanelX, GraphPanelY, GraphPanelWidth, GraphPanelHeight}),
            (std::array<int64_t, 4>{290, 74, 820, 648}));
  EXPECT_EQ((std::array{SideRectX, SideRectY, SideRectW, SideRectH}),
            (std::array<int64_t, 4>{0, 826, 1400, 74}));
  EXPECT_EQ(GraphAreaCentreX, 700);
  EXPECT_EQ(GraphAreaCentreY, 398);
  EXPECT_EQ(SubGraphAreaCentreY, 774);
}

TEST_F(ComposeTest, PaintsTheBackgroundsAndTheCanvasBetweenThem) {
  activeInstrument = "PKM700";  // no drawers: only the backgrounds
  AdvancedFlag = 1;
  SmorgasbordLayout.Shown = 1;
  ALL_ComposeMainDisplay();
  EXPECT_EQ(PixelOf(kMainDisplayImage, 700, 10), ribbontest::kControlBackground);
  EXPECT_EQ(PixelOf(kMainDisplayImage, 700, 73), ribbontest::kCanvas);   // the gap
  EXPECT_EQ(PixelOf(kMainDisplayImage, 100, 500), ribbontest::kControlBackground);
  EXPECT_EQ(PixelOf(kMainDisplayImage, 400, 500), ribbontest::kTools);
  EXPECT_EQ(PixelOf(kMainDisplayImage, 1000, 500), ribbontest::kGraphBackground);
  EXPECT_EQ(PixelOf(kMainDisplayImage, 1399, 899), ribbontest::kGraphBackground);
}

TEST_F(ComposeTest, ClosedScreenChangesNothing) {
  BuildButtons();
  ALL_ComposeMainDisplay();
  ASSERT_NE(HitAreaRight[kRibbonHitSettings], 0);
  const uint64_t generation = plat::ImageGeneration(kMainDisplayImage);
  ScreenOpenFlag = 0;
  DisplayWidth = 800;
  CursorMeasurements = 0;
  ALL_ComposeMainDisplay();
  EXPECT_NE(HitAreaRight[kRibbonHitSettings], 0);
  EXPECT_EQ(plat::ImageGeneration(kMainDisplayImage), generation);
  EXPECT_EQ(plat::ImageWidth(kMainDisplayImage), 1400);
}

// A frame that comes out as the one on display is not painted again, but its hit areas
// are made anew; any change of the picture paints it.
TEST_F(ComposeTest, UnchangedFrameIsNotPaintedAgainButKeepsItsHitAreas) {
  BuildButtons();
  // The graph places its plot from the frame before: the second frame is the first
  // that can repeat.
  ALL_ComposeMainDisplay();
  ALL_ComposeMainDisplay();
  const uint64_t first = plat::ImageGeneration(kMainDisplayImage);
  const auto settings = Hit(kRibbonHitSettings);
  ALL_ClearHitAreas();
  ALL_ComposeMainDisplay();
  EXPECT_EQ(plat::ImageGeneration(kMainDisplayImage), first);
  EXPECT_EQ(Hit(kRibbonHitSettings), settings);
  // (Reading a pixel opens a pass on the image, which counts as a change: last.)
  const int64_t paper = PixelOf(kMainDisplayImage, 700, 500);
  ASSERT_NE(paper, kRed);

  AdvancedFlag = 1;  // the Advanced button's look changes
  ALL_ComposeMainDisplay();
  const uint64_t second = plat::ImageGeneration(kMainDisplayImage);
  EXPECT_NE(second, first);
  EXPECT_EQ(PixelOf(kMainDisplayImage, 700, 500), paper);

  // Something drawn over the display from outside makes the next frame a full one.
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
  plat::Box(700, 500, 1, 1, kRed);
  plat::StopDrawing();
  ALL_ComposeMainDisplay();
  EXPECT_EQ(PixelOf(kMainDisplayImage, 700, 500), paper);
}

// A picture that changes at every frame (data streaming in) is painted at each frame;
// the first frame after it stops is found as it was, and the next is kept.
TEST_F(ComposeTest, FramesThatKeepChangingArePaintedAndSettleOnceTheyStop) {
  BuildButtons();
  ALL_ComposeMainDisplay();
  ALL_ComposeMainDisplay();
  ALL_ComposeMainDisplay();
  ASSERT_TRUE(ALL_DisplaySettled());
  uint64_t generation = plat::ImageGeneration(kMainDisplayImage);
  for (int64_t i = 1; i <= 5; ++i) {
    colours.masterCanvas = 0x101010 + i;
    ALL_ComposeMainDisplay();
    EXPECT_NE(plat::ImageGeneration(kMainDisplayImage), generation) << i;
    EXPECT_FALSE(ALL_DisplaySettled()) << i;
    generation = plat::ImageGeneration(kMainDisplayImage);
  }
  ALL_ComposeMainDisplay();
  EXPECT_TRUE(ALL_DisplaySettled());
  generation = plat::ImageGeneration(kMainDisplayImage);
  ALL_ComposeMainDisplay();
  EXPECT_TRUE(ALL_DisplaySettled());
  EXPECT_EQ(plat::ImageGeneration(kMainDisplayImage), generation);
  EXPECT_EQ(PixelOf(kMainDisplayImage, 700, 73), 0x101015);
  // Reading the pixels drew on the image: the next frame is painted, not kept.
  EXPECT_FALSE(ALL_DisplaySettled());
}

}  // namespace
