// The mouse on the main display, driven by scripted button messages on main window 26:
// a press is dispatched once with the first hit id under it, drags follow the mouse
// until the button is up, the crosshair press state, and the sub-graph splitter.
#include "graph/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/globals.h"
#include "app/model_table.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "graph/axis_scale.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/ui.h"

namespace {

// What the test dispatcher saw on each press.
struct Press {
  int64_t id;
  int64_t doubleClick;
};
std::vector<Press> gPresses;

// Stands in for the dispatcher: records the press and, as the real one does for a
// cursor label, starts that cursor's drag.
int64_t RecordPress() {
  gPresses.push_back({HitAreaUnderMouse, MouseDoubleClickFlag});
  if (HitAreaUnderMouse == 1660) CursorXA.Dragging = 1;
  if (HitAreaUnderMouse == kSplitterHitId) SubGraphSplitter.Dragging = 1;
  HitAreaUnderMouse = 0;
  return 0;
}

constexpr ModelRow kRows[] = {{.name = "TRX803"}};

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::InitApplication());
    ASSERT_TRUE(ALL_InitialiseGlobals());
    ALL_InstallModelTable(kRows);
    ALL_RegisterHitAreaClick(RecordPress);
    gPresses.clear();
    plat::EnableScripting(true);
    ASSERT_EQ(plat::OpenWindow(kMainWindow, 0, 0, 400, 300, "Main", plat::kWinTitleBar),
              kMainWindow);
  }
  void TearDown() override {
    ALL_RegisterUpwardCalls();
    plat::CloseWindow(kMainWindow);
    plat::ClearScript();
    while (plat::WaitEvent(1) != 0) {
    }
    plat::EnableScripting(false);
  }

  // The button message at (x, y) as the main loop would take it, then one pass.
  static void Button(int64_t code, int x, int y) {
    plat::ScriptMouseAt(kMainWindow, code, x, y);
    while (plat::WaitEvent(0) != 0) {
    }
    MouseDownFlag = code == plat::kEventLeftButtonUp ? 0 : 1;
    if (code == plat::kEventLeftDoubleClick) MouseDoubleClickFlag = 1;
    ALL_HandleMouseInput();
  }
  static void Down(int x, int y) { Button(plat::kEventLeftButtonDown, x, y); }
  static void Up(int x, int y) { Button(plat::kEventLeftButtonUp, x, y); }
};

TEST_F(MouseTest, APressDispatchesTheFirstMatchingIdOnce) {
  ALL_SetHitArea(40, 0, 0, 100, 100);
  ALL_SetHitArea(12, 50, 50, 60, 60);
  Down(55, 55);
  Down(58, 58);   // held: no second dispatch
  Up(58, 58);
  Down(200, 200);  // nothing there: dispatched with 0
  Up(200, 200);
  Button(plat::kEventLeftDoubleClick, 20, 20);
  Up(20, 20);
  ASSERT_EQ(gPresses.size(), 3u);
  EXPECT_EQ(gPresses[0].id, 12);
  EXPECT_EQ(gPresses[1].id, 0);
  EXPECT_EQ(gPresses[2].id, 40);
  EXPECT_EQ(gPresses[0].doubleClick, 0);
  EXPECT_EQ(gPresses[2].doubleClick, 1);   // only during the double click's press
  EXPECT_EQ(MouseDoubleClickFlag, 0);
  EXPECT_EQ(MouseX, 20);
}

TEST_F(MouseTest, ADraggedCursorFollowsTheMouseAndCarriesItsLinkedPartner) {
  GraphPlotRect = PlotRect{100, 50, 200, 100};
  PlotLeft = 100, PlotTop = 50, PlotWidth = 200, PlotHeight = 100;
  CursorXA.Value = 2, CursorXB.Value = 6;
  ALL_SetGraphRange(0, 10, 0, 5);
  CursorXLink.Linked = 1;
  ALL_SetHitArea(1660, 130, 20, 150, 36);   // XA's label

  Down(140, 30);   // starts the drag; the cursor moves from the next pass on
  EXPECT_EQ(CursorXA.Dragging, 1);
  EXPECT_EQ(CursorXA.DragPixel, 0);
  Down(150, 30);
  EXPECT_EQ(CursorXA.DragPixel, 150);
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 2.5);
  EXPECT_DOUBLE_EQ(CursorXA.Pixel, 150);
  Down(390, 30);   // beyond the plot: the axis's end
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXA.Value, 10);
  EXPECT_DOUBLE_EQ(CursorXB.Value, 6.5);   // the partner follows one call later
  Up(390, 30);
  EXPECT_EQ(CursorXA.Dragging, 0);
  ALL_SetGraphRange(0, 10, 0, 5);
  EXPECT_DOUBLE_EQ(CursorXB.Value, 14);
  EXPECT_EQ(gPresses.size(), 1u);
}

TEST_F(MouseTest, TheCrosshairPressLastsUntilAReleaseInsideThePlot) {
  GraphPlotRect = PlotRect{100, 50, 200, 100};
  Down(150, 80);
  EXPECT_EQ(PlotPressActive, 1);
  EXPECT_EQ(PlotPressX, 150);
  EXPECT_EQ(PlotPressY, 80);
  Down(350, 80);   // moved out while held, and released there: still active
  Up(350, 80);
  EXPECT_EQ(PlotPressActive, 1);
  Down(20, 20);    // a press outside leaves it as it is
  EXPECT_EQ(PlotPressActive, 1);
  Down(120, 60);   // moved into the plot, and released there: ended
  Up(120, 60);
  EXPECT_EQ(PlotPressActive, 0);
}

TEST_F(MouseTest, TheSplitterKeepsTheStripBetweenItsLimits) {
  SubGraphLayout = LayoutArea{0, 300, 400, 120, 1};   // bottom edge at 420
  const struct {
    int64_t dragPixel, height;
  } cases[] = {{200, 220}, {-1, 400}, {400, 60}, {380, 60}, {340, 80}};
  SubGraphSplitter.Dragging = 1;
  for (const auto& c : cases) {
    SubGraphSplitter.DragPixel = c.dragPixel;
    ALL_DragSubGraphHeight();
    EXPECT_EQ(subGraphHeight, c.height) << c.dragPixel;
  }
  SubGraphSplitter.Dragging = 0;
  SubGraphSplitter.DragPixel = 200;
  ALL_DragSubGraphHeight();
  EXPECT_EQ(subGraphHeight, 80);

  // Its grip answers over the strip's whole top edge, 11 pixels high.
  ASSERT_EQ(plat::CreateImage(1, 400, 400), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  ALL_DrawSubGraphSplitter(10, 300, 380);
  ALL_DrawSubGraphSplitter(10, 100, 0);   // no width: nothing
  EXPECT_EQ(plat::Point(200, 300), 0x787878);
  EXPECT_EQ(plat::Point(200, 301), 0x505050);
  plat::StopDrawing();
  plat::FreeImage(1);
  EXPECT_EQ(HitAreaLeft[kSplitterHitId], 10);
  EXPECT_EQ(HitAreaRight[kSplitterHitId], 390);
  EXPECT_EQ(HitAreaTop[kSplitterHitId], 295);
  EXPECT_EQ(HitAreaBottom[kSplitterHitId], 305);

  // Pressed and dragged upwards with the mouse (inside the 400 x 300 window), the strip
  // grows.
  SubGraphLayout = LayoutArea{0, 200, 400, 80, 1};
  ALL_SetHitArea(kSplitterHitId, 10, 195, 390, 205);
  Down(200, 200);
  Down(200, 150);
  ALL_DragSubGraphHeight();
  EXPECT_EQ(subGraphHeight, 130);
  Up(200, 150);
  EXPECT_EQ(SubGraphSplitter.Dragging, 0);
}

}  // namespace
