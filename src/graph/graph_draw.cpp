// The main graph and the slope readout of the active model.
#include "graph/graph_draw.h"

#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/images.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/grid.h"
#include "graph/overlay.h"
#include "graph/traces.h"
#include "graph/widgets.h"
#include "platform/draw.h"

namespace {

constexpr int64_t kCrosshairColour = 0xFAFAFA;   // RGB(250, 250, 250)
constexpr int64_t kTickLength = 5;
constexpr int64_t kTickLabelRow = 24;
constexpr int64_t kXTitleRow = 24;
constexpr int64_t kKeyGap = 8;
constexpr int64_t kWatermarkInset = 3;

int Px(int64_t v) { return static_cast<int>(v); }

// Paper and watermark of the plot.
void DrawPaper(int64_t output, const PlotRect& r) {
  if (!plat::StartDrawing(plat::ImageTarget(output))) return;
  plat::Box(Px(r.X), Px(r.Y), Px(r.Width), Px(r.Height), colours.graphPaper);
  if (plat::ImageExists(kWatermarkImage)) {
    // Right-aligns the watermark: with X 48, Width 904 and an image 100 wide, left is 48 + 904 -
    // 100 - 3 = 849.
    const int64_t left = r.X + r.Width - plat::ImageWidth(kWatermarkImage) - kWatermarkInset;
    plat::DrawImage(kWatermarkImage, Px(left), Px(r.Y + kWatermarkInset));
  }
  plat::StopDrawing();
}

void DrawGrids(int64_t output, const PlotRect& r) {
  // The minor grid goes first, without ticks, so that the major lines land on top of it. With 5
  // divisions of 5 steps each it gets 25 divisions, the major grid 5.
  ALL_DrawGraphGrid(output, r.X, r.Y, r.Width, r.Height, GraphXSubDivisions * GraphXDivisions,
                    GraphYMinorPerMajor * GraphYDivisions, colours.graphMinor, colours.graphText,
                    colours.graphBackground, 0);
  ALL_DrawGraphGrid(output, r.X, r.Y, r.Width, r.Height, GraphXDivisions, GraphYDivisions,
                    colours.graphMajor, colours.graphText, colours.graphBackground, kTickLength);
}

void DrawOverlayIf(int64_t output, bool behind) {
  // Called with true before the traces and with false after the cursors; exactly one of the two
  // calls matches the flag, so the overlay is drawn once, below or above them.
  if ((metadataOverlayBehind != 0) == behind) ALL_DrawMetadataOverlay(output);
}

}  // namespace

const GraphDrawing* ALL_ActiveGraphDrawing() { return ALL_ActiveModelRow().drawGraph; }

int64_t ALL_DrawGraph(int64_t output) {
  const GraphDrawing* g = ALL_ActiveGraphDrawing();
  if (g == nullptr) return 0;
  // A copy, so the whole redraw works on one rectangle although GraphPlotRect is replaced at the
  // end.
  const PlotRect r = GraphPlotRect;   // found by the previous call
  const bool visible = r.Width > 0 && r.Height > 0;
  int64_t top = 0, bottom = 0;
  const int64_t left = kGraphLeftMargin, right = g->rightMargin;

  // Title strip at the top of the graph area; the cursor rows under it are drawn by
  // the cursors.
  if (visible) {
    const std::string title = g->title != nullptr ? g->title() : std::string();
    ALL_DrawLabelValueBox(output, r.X, GraphLayout.Y, r.Width, kGraphRowHeight,
                          kGraphTitleBaseId, UiText.GraphTitleCaps, title, colours.controlText,
                          colours.graphBackground, colours.controlText);
  }
  top += kGraphTopBand;

  // Under the plot: tick labels, the X title, a gap and the key rows.
  int64_t rowY = r.Y + r.Height + kTickLabelRow;
  bottom += kTickLabelRow;
  if (g->xTitle != nullptr) {
    // Called even when nothing is drawn, because the hook may rebuild GraphXUnit.
    const AxisTitle t = g->xTitle();
    if (visible) {
      ALL_DrawXAxisTitle(output, r.X, rowY, r.Width, kXTitleRow, t.symbol, t.subscript,
                         t.caption, colours.graphText);
    }
  }
  rowY += kXTitleRow + kKeyGap;
  bottom += kXTitleRow + kKeyGap;
  if (g->keyRows != nullptr) {
    // The row count is needed for the next rectangle even when nothing is drawn. Three rows make
    // bottom 24 + 24 + 8 + 3 x 16 = 104.
    bottom += kGraphRowHeight * g->keyRows(output, r.X, rowY, r.Width, visible);
  }

  // Must be set before ALL_DrawCursors, which clamps the cursor pixels to these globals.
  PlotLeft = r.X;
  PlotTop = r.Y;
  PlotWidth = r.Width;
  PlotHeight = r.Height;

  if (visible) {
    // The paper fills the whole plot, so it has to come before the grids, crosshair and traces or
    // it would cover them.
    DrawPaper(output, r);
    DrawGrids(output, r);
    if (g->yTitle != nullptr) {
      const AxisTitle t = g->yTitle();
      ALL_DrawYAxisTitle(output, r.X, r.Y, r.Width, r.Height, t.symbol, t.subscript, t.caption,
                         colours.graphText, kYTitleOffset);
    }
    if (g->rightAxis != nullptr) g->rightAxis(output, r.X, r.Y, r.Width, r.Height);
    // GraphArea.. is overwritten only after this call, so the box is bounded by the rectangle that
    // was in force before this redraw.
    ALL_DrawCrosshair(output, GraphAreaX, GraphAreaY, GraphAreaWidth, GraphAreaHeight,
                      kCrosshairColour);
    DrawOverlayIf(output, true);
  }
  GraphAreaX = r.X;
  GraphAreaY = r.Y;
  GraphAreaWidth = r.Width;
  GraphAreaHeight = r.Height;
  if (visible) {
    ALL_PlotTraces(output, r.X, r.Y, r.Width, r.Height);
    if (g->overTraces != nullptr) g->overTraces(output, r.X, r.Y, r.Width, r.Height);
  }
  ALL_DrawCursors(output);   // clamps the cursor pixels even when nothing is drawn
  if (visible) DrawOverlayIf(output, false);

  // A 1000 x 600 layout with margins of 48, top 50 and bottom 104 gives a plot of 904 x 446 at (X
  // + 48, Y + 50). Nothing stops a small layout from giving a zero or negative size; the visible
  // test of the next call then skips the drawing.
  GraphPlotRect = PlotRect{GraphLayout.X + left, GraphLayout.Y + top,
                           GraphLayout.Width - left - right, GraphLayout.Height - top - bottom};
  return 0;
}

int64_t ALL_DrawSlopeMeasurement(double dx, double dy) {
  const GraphDrawing* g = ALL_ActiveGraphDrawing();
  const SlopeAxes axes = g != nullptr && g->slopeAxes != nullptr ? g->slopeAxes() : SlopeAxes{};
  return ALL_ComposeSlopeTexts(dx, dy, axes);
}
