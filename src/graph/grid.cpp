// Grid, axis titles and key rows of the main graph.
#include "graph/grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"

namespace {

// Draws the frame around a plot: grid lines with tick labels, a title for each axis, and rows that
// pair a trace's sample line with its name. Tick labels, trace names and trace colours are read
// from shared arrays, so those must hold their values before a call. Positions are worked out in
// 64-bit integers or doubles and turned into int pixels only at the drawing call. A pass that was
// opened is closed again before the routine returns.
constexpr double kKeyLineLength = 10.0;   // sample line of a key entry
constexpr double kKeyLineWidth = 4.0;
constexpr int64_t kKeyNameGap = 15;       // the line plus a 5-pixel gap

int Px(int64_t v) { return static_cast<int>(v); }
// Rounds to the nearest pixel where a cast would truncate; in the default rounding mode a half
// goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

// The labels of a grid are drawn only for the lines that have a label slot.
bool HasLabel(int64_t i) { return i >= 0 && i < kAxisTextSlots; }

void DrawHorizontalLines(int64_t x, int64_t y, int64_t width, int64_t height, int64_t lines,
                         int64_t lineColour, int64_t textColour, int64_t backgroundColour,
                         int64_t t) {
  // With lines == 0 the step is 0, which avoids the division, and the loop still draws the single
  // line for i = 0. A negative count draws nothing.
  const double step = lines > 0 ? static_cast<double>(height) / static_cast<double>(lines) : 0.0;
  // Starts at the bottom edge because pixel y grows downwards, so label 0 belongs to the lowest
  // line.
  double y0 = static_cast<double>(y + height);
  for (int64_t i = 0; i <= lines; ++i) {
    plat::Line(Px(x - t), Px(y0), Px(x + width), Px(y0), lineColour);
    if (t != 0 && HasLabel(i)) {
      const std::string& label = TickLabelsY[i];
      const int64_t left = x - plat::TextWidth(label) - t;
      const double top = y0 - plat::TextHeight(label) / 2.0;
      plat::DrawText(Px(left), Px(top), label, textColour, backgroundColour);
    }
    // The sum stays fractional and is rounded only when drawn, so rounding errors do not add up:
    // height 100 with 3 lines puts them 100, 67, 33 and 0 pixels below y.
    y0 -= step;
  }
}

void DrawVerticalLines(int64_t x, int64_t y, int64_t width, int64_t height, int64_t lines,
                       int64_t lineColour, int64_t textColour, int64_t backgroundColour,
                       int64_t t) {
  const double step = lines > 0 ? static_cast<double>(width) / static_cast<double>(lines) : 0.0;
  double x0 = static_cast<double>(x);
  for (int64_t i = 0; i <= lines; ++i) {
    plat::Line(Px(x0), Px(y), Px(x0), Px(y + height + t), lineColour);
    if (t != 0 && HasLabel(i)) {
      const std::string& label = TickLabelsX[i];
      const double left = x0 - plat::TextWidth(label) / 2.0;
      plat::DrawText(Px(left), Px(y + height + t), label, textColour, backgroundColour);
    }
    x0 += step;
  }
}

}  // namespace

int64_t ALL_DrawGraphGrid(int64_t output, int64_t x, int64_t y, int64_t width,
                          int64_t height, int64_t xLines, int64_t yLines,
                          int64_t lineColour, int64_t textColour,
                          int64_t backgroundColour, int64_t tickLength) {
  // Tested before the pass is opened, so this return leaves nothing to close.
  if (width <= 0 || height <= 0) return 0;
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  plat::SetDrawingFont(kGridFont);
  DrawHorizontalLines(x, y, width, height, yLines, lineColour, textColour, backgroundColour,
                      tickLength);
  DrawVerticalLines(x, y, width, height, xLines, lineColour, textColour, backgroundColour,
                    tickLength);
  plat::StopDrawing();
  return 0;
}

int64_t ALL_DrawXAxisTitle(int64_t output, int64_t x, int64_t y, int64_t width,
                           int64_t height, std::string_view symbol,
                           std::string_view subscript, std::string_view caption,
                           int64_t colour) {
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  plat::SetDrawingMode(plat::kDrawTransparentText);
  const int64_t w1 = plat::TextWidth(symbol);
  const int64_t w2 = plat::TextWidth(subscript);
  const int64_t w3 = plat::TextWidth(caption);
  const int64_t h1 = plat::TextHeight(symbol);
  const int64_t h2 = plat::TextHeight(subscript);
  // The three widths are centred as one block: x = 100, width = 400 and widths 10, 6 and 44 start
  // the symbol at 270, the subscript at 280 and the caption at 286.
  const int64_t x1 = x + width / 2 - (w1 + w2 + w3) / 2;
  const int64_t y1 = y + height / 2 - h1 / 2;
  plat::DrawText(Px(x1), Px(y1), symbol, colour);
  plat::DrawText(Px(x1 + w1), Px(static_cast<double>(y1) + h2 / 6.0), subscript, colour);
  plat::DrawText(Px(x1 + w1 + w2), Px(y1), caption, colour);
  plat::StopDrawing();
  return 0;
}

int64_t ALL_DrawYAxisTitle(int64_t output, int64_t x, int64_t y, int64_t /*width*/,
                           int64_t height, std::string_view symbol,
                           std::string_view subscript, std::string_view caption,
                           int64_t colour, int64_t offset) {
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  const int64_t w1 = plat::TextWidth(symbol);
  const int64_t w2 = plat::TextWidth(subscript);
  const int64_t w3 = plat::TextWidth(caption);
  const int64_t h3 = plat::TextHeight(caption);
  const int64_t x1 = x - offset;
  // The text runs upwards, so it starts at its lowest point and each following part subtracts the
  // widths before it. With y = 50, height = 300 and widths 10, 6 and 44 the parts start at 230,
  // 220 and 214, and the text ends at 170, centred on 200.
  const int64_t y1 = y + height / 2 + (w1 + w2 + w3) / 2;
  plat::DrawRotatedText(Px(x1), Px(y1), symbol, colour);
  plat::DrawRotatedText(Px(static_cast<double>(x1) + h3 / 3.0), Px(y1 - w1), subscript, colour);
  plat::DrawRotatedText(Px(x1), Px(y1 - w1 - w2), caption, colour);
  plat::StopDrawing();
  return 0;
}

int64_t ALL_DrawGraphKey(int64_t output, int64_t x, int64_t y, int64_t /*width*/, int64_t height,
                         int64_t first, int64_t last, int64_t step) {
  // Limits the range to existing trace slots, so both loops below can index the arrays without
  // further checks.
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, kTraceSlots - 1);
  if (first > last) return 0;
  const int64_t ly = y + height / 2;

  // The sample lines go to the main display image whatever output is, so x and y have to suit both
  // images. This pass is closed before the raster pass opens, and the names are still drawn if it
  // fails to start.
  if (plat::StartVectorDrawing(plat::ImageTarget(kMainDisplayImage))) {
    double lx = static_cast<double>(x + 2);
    for (int64_t k = first; k <= last; ++k) {
      if (TraceName[k].empty()) continue;
      plat::SetVectorSourceColour(TraceColour[k]);
      plat::MovePathCursor(lx, static_cast<double>(ly));
      plat::AddPathLine(lx + kKeyLineLength, static_cast<double>(ly));
      plat::StrokePath(kKeyLineWidth, plat::kStrokeSolid);
      lx += static_cast<double>(step);
    }
    plat::StopVectorDrawing();
  }

  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  plat::SetDrawingMode(plat::kDrawTransparentText);
  int64_t tx = x + kKeyNameGap;
  for (int64_t k = first; k <= last; ++k) {
    // Must skip the same traces as the loop above, or names would drift away from their lines.
    // With x = 20, step = 90 and only traces 0 and 2 named, the lines start at 22 and 112 and the
    // names at 35 and 125.
    if (TraceName[k].empty()) continue;
    const std::string text = " " + TraceName[k];
    plat::DrawText(Px(tx), Px(ly - plat::TextHeight(text) / 2), text, colours.graphText);
    tx += step;
  }
  plat::StopDrawing();
  return 0;
}
