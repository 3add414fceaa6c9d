// The mouse handling of the main display and the sub-graph splitter.
#include "graph/mouse.h"

#include <algorithm>

#include "core/core_state.h"
#include "core/model_row.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/ui_remote.h"

namespace {

constexpr int64_t kSplitterGripColour = 0x787878;   // RGB(120, 120, 120)
constexpr int64_t kSplitterLineColour = 0x505050;   // RGB(80, 80, 80)
constexpr int64_t kSplitterReach = 5;               // pixels above and below the edge

// The plot rectangle as the previous pass of ALL_HandleMouseInput read it: a release
// ends the crosshair only when it lies inside that one.
PlotRect gLastPlot;

// The ribbon's dispatcher, registered by the shell at start-up (main thread).
int64_t (*gHitAreaClick)() = nullptr;

bool Inside(const PlotRect& r, int64_t x, int64_t y) {
  return x >= r.X && x <= r.X + r.Width && y >= r.Y && y <= r.Y + r.Height;
}

void ReadMouse() {
  MouseX = plat::WindowMouseX(kMainWindow);
  MouseY = plat::WindowMouseY(kMainWindow);
}

void FollowDrags() {
  for (DragCursor* c : {&CursorXA, &CursorXB, &OverviewMarkerA, &OverviewMarkerB}) {
    if (c->Dragging == 1) c->DragPixel = MouseX;
  }
  for (DragCursor* c : {&CursorYA, &CursorYB, &SubGraphSplitter}) {
    if (c->Dragging == 1) c->DragPixel = MouseY;
  }
}

void EndDrags() {
  for (DragCursor* c : {&CursorXA, &CursorXB, &OverviewMarkerA, &OverviewMarkerB, &CursorYA,
                        &CursorYB, &SubGraphSplitter}) {
    c->Dragging = 0;
  }
}

// Hands the press to the dispatcher (and names it to a driving test).
void Dispatch() {
  plat::ReportRemote("press " + std::to_string(HitAreaUnderMouse));
  if (gHitAreaClick != nullptr) gHitAreaClick();
}

}  // namespace

void ALL_RegisterHitAreaClick(int64_t (*click)()) { gHitAreaClick = click; }

bool ALL_HitAreaClickRegistered() { return gHitAreaClick != nullptr; }

int64_t ALL_HandleMouseInput() {
  if (MouseDownFlag == 1) {
    ReadMouse();
    FollowDrags();
    if (MouseDownPreviousFlag == 0) {
      HitAreaUnderMouse = ALL_FindHitArea(MouseX, MouseY);
      Dispatch();
    }
  } else {
    EndDrags();
    if (MouseDownPreviousFlag == 1 && Inside(gLastPlot, MouseX, MouseY)) {
      PlotPressActive = 0;
      ReadMouse();
    }
  }
  gLastPlot = GraphPlotRect;
  // The dispatcher may have opened a dialog that cleared the button flags.
  if (MouseDownPreviousFlag == 0 && MouseDownFlag == 1 && Inside(gLastPlot, MouseX, MouseY)) {
    PlotPressActive = 1;
    ReadMouse();
    PlotPressX = MouseX;
    PlotPressY = MouseY;
  }
  MouseDownPreviousFlag = MouseDownFlag;
  MouseDoubleClickFlag = 0;
  return 0;
}

int64_t ALL_DragSubGraphHeight() {
  if (SubGraphSplitter.Dragging != 1) return 0;
  const int64_t height = SubGraphLayout.Y + SubGraphLayout.Height - SubGraphSplitter.DragPixel;
  subGraphHeight = std::clamp(height, kSubGraphMinHeight, kSubGraphMaxHeight);
  return 0;
}

int64_t ALL_DrawSubGraphSplitter(int64_t x, int64_t y, int64_t width) {
  if (width < 1) return 0;
  const int64_t c = x + width / 2;
  const auto px = [](int64_t v) { return static_cast<int>(v); };
  plat::Box(px(c - 15), px(y - 1), 30, 6, kSplitterGripColour);
  plat::Line(px(c - 11), px(y + 1), px(c + 11), px(y + 1), kSplitterLineColour);
  plat::Line(px(c - 11), px(y + 3), px(c + 11), px(y + 3), kSplitterLineColour);
  ALL_SetHitArea(kSplitterHitId, x, y - kSplitterReach, x + width, y + kSplitterReach);
  return 0;
}
