// The settings overlay of the graph.
#include "graph/overlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "graph/graph_draw.h"
#include "graph/graph_state.h"
#include "platform/draw.h"

namespace {

// Draws a bordered box of caption and value lines in one corner of the plot rectangle. The active
// graph drawing supplies the lines and MetadataOverlayMode picks the corner. One drawing pass
// measures the texts, then a second paints the box and the text over it.
constexpr int64_t kMargin = 6;       // inside the box
constexpr int64_t kLineHeight = 14;
constexpr int64_t kCornerGap = 2;    // between the box and the plot's edges
constexpr const char* kSeparator = ": ";

int Px(int64_t v) { return static_cast<int>(v); }

void DrawLines(int64_t output, const std::vector<OverlayLine>& lines) {
  const PlotRect r = GraphPlotRect;
  if (lines.empty() || r.Width <= 0 || r.Height <= 0) return;

  // The widest caption and value must be known before the box can be placed, and they are measured
  // in the same font that the second pass sets again.
  if (!plat::StartDrawing(plat::ImageTarget(output))) return;
  plat::SetDrawingFont(kOverlayFont);
  int64_t captions = 0, values = 0;
  for (const OverlayLine& line : lines) {
    captions = std::max<int64_t>(captions, plat::TextWidth(line.caption));
    values = std::max<int64_t>(values, plat::TextWidth(line.value));
  }
  const int64_t separator = plat::TextWidth(kSeparator);
  plat::StopDrawing();

  const int64_t count = static_cast<int64_t>(lines.size());
  // Captions 60, separator 6 and values 40 wide give 60 + 40 + 18 + 6 = 124, limited to the plot's
  // width.
  const int64_t w = std::min(captions + values + 3 * kMargin + separator, r.Width);
  const int64_t h = std::min(count * kLineHeight + 2 * kMargin, r.Height);
  // Mode 0 is bottom right, 1 bottom left, 2 top left and 3 top right.
  const bool right = MetadataOverlayMode == 0 || MetadataOverlayMode == 3;
  const bool bottom = MetadataOverlayMode == 0 || MetadataOverlayMode == 1;
  const int64_t bx = right ? r.X + r.Width - w - kCornerGap : r.X + kCornerGap;
  const int64_t by = bottom ? r.Y + r.Height - h - kCornerGap : r.Y + kCornerGap;

  if (!plat::StartDrawing(plat::ImageTarget(output))) return;
  plat::SetDrawingFont(kOverlayFont);
  plat::Box(Px(bx), Px(by), Px(w), Px(h), colours.graphPaper);
  plat::Box(Px(bx), Px(by), Px(w), 1, colours.graphMinor);
  plat::Box(Px(bx), Px(by + h - 1), Px(w), 1, colours.graphMinor);
  plat::Box(Px(bx), Px(by), 1, Px(h), colours.graphMinor);
  plat::Box(Px(bx + w - 1), Px(by), 1, Px(h), colours.graphMinor);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  int64_t y = by + kMargin;
  for (const OverlayLine& line : lines) {
    // Right-aligns the captions so that the separators line up: a caption 45 wide in a column of
    // 60 starts 15 pixels further in.
    const int64_t captionLeft = bx + kMargin + captions - plat::TextWidth(line.caption);
    plat::DrawText(Px(captionLeft), Px(y), line.caption + kSeparator, colours.graphText);
    plat::DrawText(Px(bx + kMargin + captions + separator), Px(y), line.value,
                   colours.graphText);
    y += kLineHeight;
  }
  plat::StopDrawing();
}

}  // namespace

int64_t ALL_DrawMetadataOverlay(int64_t output) {
  // A mode outside 0..3 has no corner and turns the overlay off.
  if (MetadataOverlayMode < 0 || MetadataOverlayMode > 3) return 0;
  const GraphDrawing* g = ALL_ActiveGraphDrawing();
  if (g == nullptr || g->overlayLines == nullptr) return 0;
  DrawLines(output, g->overlayLines());
  return 0;
}

