// The power analysers' screen layout.
#include "power/pwx_layout.h"

#include <algorithm>
#include <cmath>

#include "core/core_state.h"
#include "graph/draw_pass.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "power/pwx_state.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_state.h"

namespace {

// Fixed parts of the presets, pixels.
constexpr int64_t kMargin = 10;
constexpr int64_t kPanelWidth = 288;
constexpr int64_t kBandBelow = 92;     // 10 + 72 + 10: top of the panels in codes 1, 2, 9
constexpr int64_t kReserve = 216;      // kept free under the panel in code 14

// The PWX70's display areas.
constexpr int64_t kTopRibbonHeight = 72;
constexpr int64_t kSideColumnWidth = 288;
constexpr int64_t kToolsColumnWidth = 294;
constexpr int64_t kBottomStripHeight = 74;

constexpr int64_t kSymbolFont = 4;        // Calibri 20 pt bold
constexpr int64_t kDescriptionFont = 5;   // Calibri 10 pt
constexpr int64_t kBigNumberCount = 16;

// Rounds to the nearest pixel: 0.35 of 288 is 100.8 and gives 101.
int64_t Share(double fraction, int64_t pixels) {
  return static_cast<int64_t>(std::nearbyint(fraction * static_cast<double>(pixels)));
}

void SetPanel(int64_t x, int64_t y, int64_t w, int64_t h) {
  PanelRectX = x, PanelRectY = y, PanelRectW = w, PanelRectH = h;
}

void SetGraphPanel(int64_t x, int64_t y, int64_t w, int64_t h) {
  GraphPanelX = x, GraphPanelY = y, GraphPanelWidth = w, GraphPanelHeight = h;
}

void SetSubGraphPanel(int64_t x, int64_t y, int64_t w, int64_t h) {
  SubGraphPanelX = x, SubGraphPanelY = y, SubGraphPanelWidth = w, SubGraphPanelHeight = h;
}

void LayOutPwx70Areas() {
  TopRibbonLayout.Height = kTopRibbonHeight;
  TopRibbonLayout.Shown = 1;
  LeftRibbonLayout.Width = kSideColumnWidth;
  LeftRibbonLayout.Shown = 1;
  SmorgasbordLayout.Width = kToolsColumnWidth;
  SmorgasbordLayout.Shown = AdvancedFlag == 1 ? 1 : 0;
  RightRibbonLayout.Width = kSideColumnWidth;
  RightRibbonLayout.Shown = 1;
  SubGraphLayout.Shown = 0;
  BottomRibbonLayout.Height = kBottomStripHeight;
  BottomRibbonLayout.Shown = 1;
  // Placement comes after all sizes and Shown flags are set, and before the left column's
  // rectangle is taken over as the readout panel.
  ALL_PlaceRibbonAreas();
  SetPanel(LeftRibbonLayout.X, LeftRibbonLayout.Y, LeftRibbonLayout.Width,
           LeftRibbonLayout.Height);
}

// The tallest symbol and description of the big-number readouts; empty texts count 0.
void MeasureReadoutTexts() {
  // Cleared before the early return, so when measuring cannot start both heights are 0 and not
  // those of an earlier layout.
  PWX_BigTextHeight = 0;
  PWX_BigNumberGap = 0;
  if (!ALL_StartMeasuringOn(kMainDisplayImage)) return;
  plat::SetDrawingFont(kSymbolFont);
  // Readouts are numbered from 1; entry 0 of the arrays is not used here.
  for (int64_t i = 1; i <= kBigNumberCount; ++i) {
    if (PWX_ReadoutSymbol[i].empty()) continue;
    PWX_BigTextHeight = std::max<int64_t>(PWX_BigTextHeight, plat::TextHeight(PWX_ReadoutSymbol[i]));
  }
  plat::SetDrawingFont(kDescriptionFont);
  for (int64_t i = 1; i <= kBigNumberCount; ++i) {
    if (PWX_ReadoutDescription[i].empty()) continue;
    PWX_BigNumberGap =
        std::max<int64_t>(PWX_BigNumberGap, plat::TextHeight(PWX_ReadoutDescription[i]));
  }
  plat::StopDrawing();
}

void FillReadoutBoxes() {
  const int64_t x = PanelRectX, y = PanelRectY, w = PanelRectW;
  // Whole pixels only: a panel 900 high gives 16 boxes of 56, and the remaining 4 pixels stay free
  // below the last one.
  const int64_t boxHeight = PanelRectH / kBigNumberCount;
  for (int64_t i = 1; i <= kBigNumberCount; ++i) {
    int64_t* box = PWX_ReadoutBox[i];
    // Entries 1 to 4 are the box's x, y, width and height; 5 to 8 are x positions inside it. For x
    // = 0 and w = 288 those are 101, 109, 216 and 225.
    box[1] = x;
    box[2] = y + (i - 1) * boxHeight;
    box[3] = w;
    box[4] = boxHeight;
    box[5] = x + Share(0.35, w);
    box[6] = x + Share(0.38, w);
    box[7] = x + Share(0.75, w);
    box[8] = x + Share(0.78, w);
  }
}

}  // namespace

int64_t ALL_ComputePanelLayout() {
  // The sum encodes the view in one number: view mode 1 with both flags at 1 gives 1 + 4 + 8 = 13.
  PWX_LayoutCode = PWX_ViewMode + 4 * PWX_ViewFlag1 + 8 * PWX_LayoutFlag1;
  const int64_t W = DisplayWidth, H = ScreenHeight;
  // A screen height of 1080 gives 988, so the 0.7 share in code 9 is 692 pixels.
  const int64_t below = H - kBandBelow;   // the height the shares are taken of
  switch (PWX_LayoutCode) {
    case 1:
      SetPanel(kMargin, kBandBelow, W, below);
      SetGraphPanel(100, 100, 10, 10);   // parked out of the full-width panel's way
      SetSubGraphPanel(100, 100, 10, 10);
      break;
    case 2:
      SetPanel(kMargin, kBandBelow, W, below);
      break;
    case 9:
      SetPanel(kMargin, kBandBelow, kPanelWidth, below);
      // The three margins are left of the panel, between panel and graph, and right of the graph:
      // for W = 1920 the graph starts at 308, is 1602 wide and ends at 1910.
      SetGraphPanel(kMargin + kPanelWidth + kMargin, kBandBelow, W - kPanelWidth - 3 * kMargin,
                    Share(0.7, below));
      break;
    case 13: {
      const int64_t top = 87;   // band at y 5: 5 + 72 + 10
      SetPanel(kMargin, top, kPanelWidth, H - top);
      SetGraphPanel(kMargin + kPanelWidth + kMargin, top, W - kPanelWidth - 3 * kMargin,
                    Share(0.4, below));
      // Reads the graph panel just set, so it must follow that call. With H = 1080 the graph is
      // 395 high and the sub-graph starts at 87 + 395 + 10 = 492.
      SetSubGraphPanel(GraphPanelX, top + GraphPanelHeight + kMargin, GraphPanelWidth,
                       Share(0.3, below));
      break;
    }
    case 14: {
      const int64_t top = 77;   // band at y 5, the panel right under it
      SetPanel(kMargin, top, kPanelWidth, H - top - kReserve);
      // Subtracting two panel widths leaves a strip as wide as the readout panel free on the
      // right.
      SetGraphPanel(kMargin + kPanelWidth, top, W - 2 * kPanelWidth, Share(0.6, below));
      // The two shares add up to the whole of below: for H = 1080 the graph is 593 high, and the
      // sub-graph runs from 680 to 1075, 5 pixels above the screen's bottom.
      SetSubGraphPanel(GraphPanelX, top + GraphPanelHeight + kMargin, GraphPanelWidth,
                       Share(0.4, below));
      break;
    }
    default:
      break;   // no preset: the panels of the view shown before stay
  }
  return 0;
}

int64_t PWX_CalcLayout() {
  // Both models show the same display (the PWX700 its computed results).
  LayOutPwx70Areas();
  PWX_BigNumberFirst = 1;
  PWX_BigNumberLast = kBigNumberCount;
  MeasureReadoutTexts();
  // Divides the panel rectangle set by LayOutPwx70Areas, so it has to run after it.
  FillReadoutBoxes();
  return 0;
}
