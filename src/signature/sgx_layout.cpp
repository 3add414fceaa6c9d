// View layouts of the signature analysers.
#include "signature/sgx_layout.h"

#include <algorithm>
#include <string>

#include "graph/graph_state.h"
#include "signature/sgx_state.h"
#include "signature/sgx_state.h"

namespace {

// Splits the graph area into the panes of the signature analysers and derives the pixel sizes of
// their images. The layout function clears every slot and the PCB pane, gives the whole area to
// the scope outside the "Advanced" mode, and otherwise keeps the left half for the scope and cuts
// the right half into a 3 x 3 grid that a table row fills. The panel sizing works from the same
// GraphLayout and shares the scope image size with it through SGX_ScopeOrigin (width) and
// SGX_ScopeSize (height).
constexpr int64_t kGap = 2;
constexpr int64_t kMinimumArea = 10;
constexpr int64_t kMinimumScopeImage = 100;
constexpr int64_t kMinimumMiniImage = 50;
constexpr int64_t kBasicMiniImage = 100;

// Where a view puts its mini-scopes: in cells of the 3 x 3 grid (column = j modulo
// columns, row = j / columns, or column j of row 0 when rowZero), or as full-width rows.
enum class SlotPlace { kGrid, kRowZero, kWideRows };

// One row describes one view. gridColumns is a divisor, so a kGrid row with mini-scopes needs it
// above 0; the other places never read it and leave it 0.
struct ViewShape {
  const char* name;
  int64_t miniScopes;
  SlotPlace place;
  int64_t gridColumns;   // for kGrid
  int64_t pcbTopRow;     // PCB pane from this grid row down; -1: none
};

constexpr ViewShape kViews[] = {
    {"9miniscopes", 9, SlotPlace::kGrid, 3, -1},
    {"6miniscopes+TestTree", 6, SlotPlace::kGrid, 2, -1},
    {"3miniscopes+TestTree", 3, SlotPlace::kGrid, 1, -1},
    {"3miniscopes+TestTree+BadTree", 3, SlotPlace::kWideRows, 0, -1},
    {"3miniscopes+PCB", 3, SlotPlace::kRowZero, 0, 1},
    {"3miniscopes+PCB+TestTree", 3, SlotPlace::kRowZero, 0, 1},
    {"2miniscopes+PCB+TestTree", 2, SlotPlace::kRowZero, 0, 1},
    {"2miniscopes+PCB+TestTree+BadTree", 2, SlotPlace::kRowZero, 0, 1},
    {"miniscope+PCB+TestTree+BadTree", 1, SlotPlace::kWideRows, 0, 1},
    {"PCB", 0, SlotPlace::kGrid, 3, 0},
};

const ViewShape& FindView(const std::string& name) {
  for (const ViewShape& view : kViews) {
    if (name == view.name) return view;
  }
  return kViews[0];   // an unknown name: nine mini-scopes
}

// Insets a cell by the gap on all four sides: a 166 x 200 cell at (666, 200) gives a 162 x 196
// slot at (668, 202).
void SetSlot(int64_t j, int64_t x, int64_t y, int64_t w, int64_t h) {
  SGX_MiniScopeX[j] = x + kGap;
  SGX_MiniScopeY[j] = y + kGap;
  SGX_MiniScopeWidth[j] = w - 2 * kGap;
  SGX_MiniScopeHeight[j] = h - 2 * kGap;
}

}  // namespace

SgxImageSize SGX_ScopeImageSize(std::string_view mode, int64_t areaWidth, int64_t areaHeight) {
  const int64_t width = mode == "Advanced" ? areaWidth / 2 - kGap : areaWidth;
  return {std::max(width, kMinimumScopeImage), std::max(areaHeight, kMinimumScopeImage)};
}

int64_t SGX_ComputeViewLayout() {
  const int64_t x = GraphLayout.X;
  const int64_t y = GraphLayout.Y;
  const int64_t w = std::max(GraphLayout.Width, kMinimumArea);
  const int64_t h = std::max(GraphLayout.Height, kMinimumArea);

  // Everything is cleared first, because the return for the other modes and views with fewer slots
  // would otherwise leave old rectangles behind.
  SGX_MiniScopeCount = 0;
  SGX_PcbPaneShown = 0;
  SGX_PcbPaneX = SGX_PcbPaneY = SGX_PcbPaneWidth = SGX_PcbPaneHeight = 0;
  std::ranges::fill(SGX_MiniScopeX, 0);
  std::ranges::fill(SGX_MiniScopeY, 0);
  std::ranges::fill(SGX_MiniScopeWidth, 0);
  std::ranges::fill(SGX_MiniScopeHeight, 0);

  const SgxImageSize image = SGX_ScopeImageSize(SGX_Mode, w, h);
  SGX_ScopeOrigin = image.width;
  SGX_ScopeSize = image.height;
  if (SGX_Mode != "Advanced") {
    SGX_ScopePaneX = x;
    SGX_ScopePaneY = y;
    SGX_ScopePaneWidth = w;
    SGX_ScopePaneHeight = h;
    return 0;
  }

  const int64_t half = w / 2;
  SGX_ScopePaneX = x;
  SGX_ScopePaneY = y;
  SGX_ScopePaneWidth = half - kGap;
  SGX_ScopePaneHeight = h;

  // The right part takes the odd pixel of the width. For an area of 1000 x 600 at (0, 0), rx and
  // rw are 500, cw is 166 and rh is 200; in a view with two grid columns, slot 3 is column 1 of
  // row 1, at (666, 200) before the inset.
  const int64_t rx = x + half;
  const int64_t rw = w - half;
  const int64_t cw = rw / 3;
  const int64_t rh = h / 3;
  const ViewShape& view = FindView(SGX_DisplayView);
  SGX_MiniScopeCount = view.miniScopes;
  for (int64_t j = 0; j < view.miniScopes; ++j) {
    switch (view.place) {
      case SlotPlace::kGrid:
        SetSlot(j, rx + (j % view.gridColumns) * cw, y + (j / view.gridColumns) * rh, cw, rh);
        break;
      case SlotPlace::kRowZero:
        SetSlot(j, rx + j * cw, y, cw, rh);
        break;
      case SlotPlace::kWideRows:
        SetSlot(j, rx, y + j * rh, rw, rh);
        break;
    }
  }
  if (view.pcbTopRow >= 0) {
    SGX_PcbPaneShown = 1;
    SGX_PcbPaneX = rx;
    SGX_PcbPaneY = y + view.pcbTopRow * rh;
    SGX_PcbPaneWidth = rw;
    // A pane from row 0 takes h itself, since three rows can fall short of it: with h = 602, rh is
    // 200 and 3 * rh only 600.
    SGX_PcbPaneHeight = view.pcbTopRow == 0 ? h : 2 * rh;
  }
  return 0;
}

int64_t SGX_ComputePanelSizes() {
  const SgxImageSize image = SGX_ScopeImageSize(SGX_Mode, GraphLayout.Width, GraphLayout.Height);
  const bool changed = image.width != SGX_ScopeOrigin || image.height != SGX_ScopeSize;
  SGX_ScopeOrigin = image.width;
  SGX_ScopeSize = image.height;

  SgxPanelSize mini{kBasicMiniImage, kBasicMiniImage};
  if (SGX_Mode == "Advanced") {
    // A third of what the scope image leaves: (1000 - 498) / 3 = 167. In a narrow area the scope
    // image's minimum can make the difference small or negative, and the lower bound of 50 then
    // applies.
    mini.width = std::max((GraphLayout.Width - image.width) / 3, kMinimumMiniImage);
    mini.height = std::max(GraphLayout.Height / 3, kMinimumMiniImage);
  }
  std::ranges::fill(SGX_MiniPanelSize, mini);

  if (changed) {
    SGX_ScopeRedrawFlag = 1;
    SGX_PanelRedrawFlag = 1;
  }
  return 0;
}
