// Composition of the main display.
#include "ribbon/compose.h"

#include <algorithm>
#include <string>

#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "ribbon/ribbon_state.h"

namespace {

int Px(int64_t v) { return static_cast<int>(v); }

// The frame image 43 holds: the fingerprint of its drawing and the image's generation
// right after it was composed. valid is false until a frame has been composed.
struct ComposedFrame {
  bool valid = false;
  uint64_t digest = 0;
  uint64_t generation = 0;
  int wideInARow = 0;   // compositions in a row that changed most of the picture
};

// A frame that changed in at most this share of its tiles is painted in those tiles
// only; beyond it painting them one by one gains too little over the whole frame.
constexpr double kLargestRepaintShare = 0.75;
// A display that changed most of its picture at this many compositions in a row (all
// its traces streaming in) is taken to do so again: it is painted in full at once,
// without drawing it dry first, until a frame changes less.
constexpr int kWideChangeFrames = 2;

ComposedFrame gLastFrame;   // main thread

// What the last composition drew from, beside the program's state: a change of any of
// these changes the frame whatever else stayed.
struct FrameInputs {
  int64_t width = 0, height = 0;
  std::string model;
  uint64_t image = 0;    // image 43's generation after the composition
  uint64_t traces = 0;   // the trace store's TraceStoreChanges
  bool operator==(const FrameInputs&) const = default;
};

// settled: the last composition found the frame exactly as image 43 held it (drawing it
// again changed nothing, so the drawers' state has come to rest). Main thread.
struct Settled {
  bool settled = false;
  FrameInputs inputs;
};
Settled gSettled;

// The earliest clock value (ms) at which a look of the picture being composed ends by
// itself; kNothingDue for none. Main thread.
int64_t gChangeDue = kNothingDue;   // noted by the composition in progress
int64_t gNextChange = kNothingDue;  // of the last composition

FrameInputs CurrentInputs() {
  return FrameInputs{DisplayWidth, ScreenHeight, activeInstrument, plat::ImageGeneration(kMainDisplayImage),
                     TraceStoreChanges};
}

bool Shown(const LayoutArea& area) { return area.Shown == 1; }

// Step 4: the fixed sizes and the Shown flags of this frame.
void SetAreaSizes(const DisplayComposition* d) {
  TopRibbonLayout.Height = kTopRibbonHeight;
  TopRibbonLayout.Shown = 1;
  LeftRibbonLayout.Width = kSideColumnWidth;
  LeftRibbonLayout.Shown = 1;
  SmorgasbordLayout.Width = kToolsColumnWidth;
  if (d != nullptr && d->toolsFollowAdvanced) SmorgasbordLayout.Shown = AdvancedFlag;
  RightRibbonLayout.Width = kSideColumnWidth;
  const bool right = d != nullptr && d->rightColumnShown != nullptr && d->rightColumnShown();
  RightRibbonLayout.Shown = right ? 1 : 0;
  if (d != nullptr && d->subGraphShown != nullptr && d->subGraphShown()) {
    SubGraphLayout.Height = subGraphHeight;
    SubGraphLayout.Shown = 1;
  } else {
    SubGraphLayout.Height = kSubGraphHiddenHeight;
    SubGraphLayout.Shown = 0;
  }
  const bool bottom = d != nullptr && d->bottomStripShown;
  BottomRibbonLayout.Height = bottom ? kBottomStripHeight : kBottomStripHiddenHeight;
  BottomRibbonLayout.Shown = bottom ? 1 : 0;
}

// Step 6: the power analyser's panel rectangles from the placed areas.
void CopyPanelRects() {
  TopRibbonX = TopRibbonLayout.X;
  TopRibbonY = TopRibbonLayout.Y;
  TopRibbonWidth = TopRibbonLayout.Width;
  TopRibbonHeight = TopRibbonLayout.Height;
  PanelRectX = LeftRibbonLayout.X;
  PanelRectY = LeftRibbonLayout.Y;
  PanelRectW = LeftRibbonLayout.Width;
  PanelRectH = LeftRibbonLayout.Height;
  GraphPanelX = GraphAreaX = GraphLayout.X;
  GraphPanelY = GraphAreaY = GraphLayout.Y;
  GraphPanelWidth = GraphAreaWidth = GraphLayout.Width;
  GraphPanelHeight = GraphAreaHeight = GraphLayout.Height;
  SubGraphPanelX = SubGraphAreaX = SubGraphLayout.X;
  SubGraphPanelY = SubGraphAreaY = SubGraphLayout.Y;
  SubGraphPanelWidth = SubGraphAreaWidth = SubGraphLayout.Width;
  SubGraphPanelHeight = SubGraphAreaHeight = SubGraphLayout.Height;
  SideRectX = BottomRibbonLayout.X;
  SideRectY = BottomRibbonLayout.Y;
  SideRectW = BottomRibbonLayout.Width;
  SideRectH = BottomRibbonLayout.Height;
  GraphAreaCentreX = GraphAreaX + GraphAreaWidth / 2;
  GraphAreaCentreY = GraphAreaY + GraphAreaHeight / 2;
  SubGraphAreaCentreX = SubGraphAreaX + SubGraphAreaWidth / 2;
  SubGraphAreaCentreY = SubGraphAreaY + SubGraphAreaHeight / 2;
}

void Paint(const LayoutArea& area, int64_t colour) {
  plat::Box(Px(area.X), Px(area.Y), Px(area.Width), Px(area.Height), colour);
}

// Step 7: the backgrounds, in one pass.
void PaintBackgrounds() {
  if (!plat::StartDrawing(plat::ImageTarget(kMainDisplayImage))) return;
  if (Shown(TopRibbonLayout)) Paint(TopRibbonLayout, colours.controlBackground);
  if (Shown(LeftRibbonLayout)) Paint(LeftRibbonLayout, colours.controlBackground);
  if (Shown(SmorgasbordLayout)) Paint(SmorgasbordLayout, colours.smorgasbordBackground);
  if (Shown(RightRibbonLayout)) Paint(RightRibbonLayout, colours.controlBackground);
  if (Shown(BottomRibbonLayout)) Paint(BottomRibbonLayout, colours.controlBackground);
  Paint(GraphLayout, colours.graphBackground);
  if (Shown(SubGraphLayout)) Paint(SubGraphLayout, colours.graphBackground);
  plat::StopDrawing();
}

void Fill(AreaDrawer* drawer, const LayoutArea& area) {
  if (drawer == nullptr || !Shown(area)) return;
  drawer(kMainDisplayImage, area.X, area.Y, area.Width, area.Height);
}

// Step 8: the model's drawers, in order.
void FillAreas(const DisplayComposition& d) {
  Fill(d.topRibbon, TopRibbonLayout);
  Fill(d.leftColumn, LeftRibbonLayout);
  Fill(d.toolsColumn, SmorgasbordLayout);
  if (d.graph != nullptr) d.graph(kMainDisplayImage);
  if (d.subGraph != nullptr && Shown(SubGraphLayout)) d.subGraph(kMainDisplayImage);
  Fill(d.rightColumn, RightRibbonLayout);
  Fill(d.bottomStrip, BottomRibbonLayout);
}

// Steps 2 to 8 of a composition. False when image 43 could not be made.
bool ComposeFrame() {
  ALL_ClearHitAreas();
  if (plat::CreateImage(kMainDisplayImage, Px(DisplayWidth), Px(ScreenHeight), 24,
                        colours.masterCanvas) == 0) {
    return false;
  }
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  const DisplayComposition* display = row != nullptr ? row->display : nullptr;
  SetAreaSizes(display);
  ALL_PlaceRibbonAreas();
  if (display != nullptr && display->copiesPanelRects) CopyPanelRects();
  PaintBackgrounds();
  if (display != nullptr) FillAreas(*display);
  return true;
}

}  // namespace

int64_t ALL_PlaceRibbonAreas() {
  int64_t top = 0, bottom = ScreenHeight, left = 0, right = DisplayWidth;
  const int64_t gap = ribbonGap;
  if (Shown(TopRibbonLayout)) {
    TopRibbonLayout.Y = 0;
    top = TopRibbonLayout.Height + gap;
  }
  if (Shown(BottomRibbonLayout)) {
    BottomRibbonLayout.Y = bottom - BottomRibbonLayout.Height;
    bottom = BottomRibbonLayout.Y - gap;
  }
  const int64_t sideBottom = bottom;
  if (Shown(SubGraphLayout)) {
    SubGraphLayout.Y = bottom - SubGraphLayout.Height;
    bottom = SubGraphLayout.Y - gap;
  }
  for (LayoutArea* column : {&LeftRibbonLayout, &SmorgasbordLayout, &RightRibbonLayout}) {
    column->Y = top;
    column->Height = sideBottom - top;
  }
  GraphLayout.Y = top;
  GraphLayout.Height = bottom - top;
  if (Shown(LeftRibbonLayout)) {
    LeftRibbonLayout.X = 0;
    left = LeftRibbonLayout.Width + gap;
  }
  if (Shown(SmorgasbordLayout)) {
    SmorgasbordLayout.X = left;
    left = left + SmorgasbordLayout.Width + gap;
  }
  if (Shown(RightRibbonLayout)) {
    RightRibbonLayout.X = right - RightRibbonLayout.Width;
    right = RightRibbonLayout.X - gap;
  }
  TopRibbonLayout.X = 0;
  TopRibbonLayout.Width = DisplayWidth;
  GraphLayout.X = SubGraphLayout.X = left;
  GraphLayout.Width = SubGraphLayout.Width = right - left;
  BottomRibbonLayout.X = 0;
  BottomRibbonLayout.Width = DisplayWidth;
  return 0;
}

int64_t ALL_ComposeMainDisplay() {
  if (ScreenOpenFlag != 1) return 0;
  gChangeDue = kNothingDue;
  gSettled.settled = false;
  const bool kept = gLastFrame.valid && plat::ImageGeneration(kMainDisplayImage) == gLastFrame.generation;
  // Over a frame image 43 still holds, the frame is first only traced, not painted: the
  // drawers run as always (so the hit areas are made anew and every state they keep
  // moves on), but their drawing is only summed up, as a whole and per tile, and
  // compared. An unchanged frame ends there; a changed one is drawn again painting only
  // the tiles whose drawing changed.
  if (kept && gLastFrame.wideInARow < kWideChangeFrames) {
    plat::BeginFingerprint(kMainDisplayImage, true);
    const bool made = ComposeFrame();
    const uint64_t digest = plat::EndFingerprint();
    gNextChange = gChangeDue;
    if (made && digest == gLastFrame.digest) {
      gSettled = Settled{true, CurrentInputs()};
      return 0;
    }
    gChangeDue = kNothingDue;
    if (made && plat::BeginDamagedRepaint(kMainDisplayImage, kLargestRepaintShare)) {
      const bool repainted = ComposeFrame();
      const uint64_t painted = plat::EndFingerprint();
      if (repainted && plat::DamagedRepaintHeld()) {
        const bool same = painted == gLastFrame.digest;
        gLastFrame = ComposedFrame{true, painted, plat::ImageGeneration(kMainDisplayImage), 0};
        if (same) gSettled = Settled{true, CurrentInputs()};
        gNextChange = gChangeDue;
        return 0;
      }
      // The drawing moved on between the two passes: the tiles left alone may be out of
      // date, so the whole frame is painted.
      gChangeDue = kNothingDue;
    }
  }
  plat::BeginFingerprint(kMainDisplayImage, false);
  const bool made = ComposeFrame();
  const uint64_t digest = plat::EndFingerprint();
  // Painted over a picture that was kept: whether it changed shows in the digests.
  const bool same = kept && made && digest == gLastFrame.digest;
  const bool wide = kept && plat::ChangedTileShare() > kLargestRepaintShare;
  gLastFrame = ComposedFrame{made, digest, plat::ImageGeneration(kMainDisplayImage),
                             wide ? std::min(gLastFrame.wideInARow + 1, kWideChangeFrames) : 0};
  if (same) gSettled = Settled{true, CurrentInputs()};
  gNextChange = gChangeDue;
  return 0;
}

void ALL_DisplayChangesAt(int64_t ms) { gChangeDue = std::min(gChangeDue, ms); }

int64_t ALL_NextDisplayChange() { return std::min(gNextChange, gChangeDue); }

bool ALL_DisplaySettled() {
  return gSettled.settled && ScreenOpenFlag == 1 && gSettled.inputs == CurrentInputs();
}
