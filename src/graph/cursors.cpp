// The graph cursors, the slope line, the crosshair box and the slope readout texts.
#include "graph/cursors.h"

#include <cmath>

#include "common/number_text.h"
#include "core/core_state.h"
#include "core/text.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/traces.h"
#include "platform/draw.h"

namespace {

constexpr int64_t kClampedColour = 0x00FFFF;   // yellow: the cursor lies beyond the plot
constexpr int64_t kLabelBox = 16;              // height of an X label box, width of a Y one
constexpr int64_t kDash = 6;                   // dashes and gaps of the cursor lines

int Px(int64_t v) { return static_cast<int>(v); }

// A pixel position as a whole pixel.
int64_t Whole(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Keeps a cursor's pixel within one pixel outside [start, start + size]; true when it
// had to be moved (or lies exactly on the limit). A pixel that is not a number goes
// to the low limit.
bool ClampPixel(DragCursor* c, int64_t start, int64_t size) {
  // With start 50 and size 400 the limits are 49 and 451. The limited position is written back
  // into the cursor, so later steps of the same drawing use it too.
  const double low = static_cast<double>(start - 1);
  const double high = static_cast<double>(start + size + 1);
  // The NaN test is needed because both comparisons are false for NaN, which would otherwise pass
  // as a position inside the plot.
  if (std::isnan(c->Pixel) || c->Pixel <= low) {
    c->Pixel = low;
    return true;
  }
  if (c->Pixel >= high) {
    c->Pixel = high;
    return true;
  }
  return false;
}

// Two strokes leave the tip by the given offsets. The caller must have started drawing on the
// target already.
void DrawChevron(int64_t tipX, int64_t tipY, int64_t dx1, int64_t dy1, int64_t dx2,
                 int64_t dy2, int64_t colour) {
  plat::Line(Px(tipX), Px(tipY), Px(tipX + dx1), Px(tipY + dy1), colour);
  plat::Line(Px(tipX), Px(tipY), Px(tipX + dx2), Px(tipY + dy2), colour);
}

// The clamp runs before the Enabled test, so the position of a hidden cursor is limited as well.
// The label joins the letter, the value in prefixed units and the axis unit.
void DrawXCursor(int64_t output, DragCursor* c, int64_t baseId, const char* letter,
                 int64_t rowOffset) {
  int64_t lineColour = colours.graphText;
  if (ClampPixel(c, PlotLeft, PlotWidth)) lineColour = kClampedColour;
  if (c->Enabled != 1) return;
  const std::string label = letter + ALL_FormatCursorValue(c->Value) + " " + GraphXUnit;
  ALL_DrawXCursorLine(output, baseId, GraphPlotRect.X, GraphPlotRect.Y, GraphPlotRect.Width,
                      GraphPlotRect.Height, c->Pixel, label, lineColour,
                      colours.graphBackground, rowOffset, kLabelBox);
}

// Unlike an X cursor, the label is the letter alone, without a value. The width passed on is one
// pixel larger, which moves the label column one pixel further right.
void DrawYCursor(int64_t output, DragCursor* c, int64_t baseId, const char* letter,
                 int64_t columnOffset) {
  int64_t lineColour = colours.graphText;
  if (ClampPixel(c, PlotTop, PlotHeight)) lineColour = kClampedColour;
  if (c->Enabled != 1) return;
  ALL_DrawYCursorLine(output, baseId, GraphPlotRect.X, GraphPlotRect.Y,
                      GraphPlotRect.Width + 1, GraphPlotRect.Height, c->Pixel, letter,
                      lineColour, colours.graphBackground, columnOffset, kLabelBox);
}

// SI prefix of a slope's magnitude.
struct SlopePrefix {
  double multiplier;
  const char* letter;
};

constexpr SlopePrefix kSlopePrefixes[] = {
    {1e18, "E"}, {1e15, "P"}, {1e12, "T"}, {1e9, "G"}, {1e6, "M"}, {1e3, "K"},
    {1, ""},     {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"},
};

// Rows run from large to small, so the first one reached is the largest that fits: 0.0025 gives
// "m". Zero is caught first, since it reaches no row and would end up as "a".
SlopePrefix PrefixOfSlope(double magnitude) {
  if (magnitude == 0.0) return {1, ""};
  for (const SlopePrefix& p : kSlopePrefixes) {
    if (magnitude >= p.multiplier) return p;
  }
  return {1e-18, "a"};
}

// The slope's name and unit from the axes.
void NameSlope(const SlopeAxes& axes, std::string* name, std::string* unit) {
  // Quantity names are compared in lower case, while the units must match exactly.
  const std::string xq = ALL_LowerCase(axes.xQuantity);
  const std::string yq = ALL_LowerCase(axes.yQuantity);
  unit->clear();
  // The slope is x over y, so volts on X against amperes on Y make a resistance. The ratio cases
  // leave the unit empty, and their value then carries a prefix letter only.
  if (axes.xUnit == "V" && axes.yUnit == "A") {
    *name = "Slope Resistance: ";
    *unit = "Ohm";
  } else if (axes.xUnit == "A" && axes.yUnit == "V") {
    *name = "Slope Conductance: ";
    *unit = "S";
  } else if (axes.xUnit == "V" && axes.yUnit == "V") {
    *name = "Slope Ratio (V/V): ";
  } else if (axes.xUnit == "A" && axes.yUnit == "A") {
    if (xq == "ic" && (yq == "ib" || yq == "tib")) {
      *name = "Slope HFE: ";
    } else if ((xq == "ib" || xq == "tib") && yq == "ic") {
      *name = "Slope 1/HFE: ";
    } else {
      *name = "Slope Ratio (A/A): ";
    }
  } else {
    *name = "Slope (" + GraphXUnit + "/" + GraphYUnitLabel + "): ";
  }
}

}  // namespace

// The offset is added in plain axis units before dividing by the multiplier. With offset 0 and
// multiplier 1e-3, a value of 0.0125 becomes 12.5 and is given two decimals.
std::string ALL_FormatCursorValue(double value) {
  double multiplier = GraphXPrefixMultiplier;
  // Guards the division below; an unusable multiplier shows the value without scaling.
  if (multiplier == 0.0 || !std::isfinite(multiplier)) multiplier = 1.0;
  const double v = (value + GraphXOffset) / multiplier;
  const double magnitude = std::fabs(v);
  // Fewer decimals as the number grows keep the label's width nearly steady. A NaN fails each
  // comparison and gets none.
  const int decimals = magnitude < 10 ? 3 : magnitude < 100 ? 2 : magnitude < 1000 ? 1 : 0;
  return ALL_FormatFixedReal(v, decimals);
}

// B is drawn before A, so A comes out on top where they meet. The offset of one box puts B's
// labels in a second row above A's, or a second column to the right. The slope line comes last
// because the cursor calls have limited the pixels it joins.
int64_t ALL_DrawCursors(int64_t output) {
  DrawXCursor(output, &CursorXB, kCursorXBBaseId, "B ", kLabelBox);
  DrawXCursor(output, &CursorXA, kCursorXABaseId, "A ", 0);
  DrawYCursor(output, &CursorYB, kCursorYBBaseId, "B", kLabelBox);
  DrawYCursor(output, &CursorYA, kCursorYABaseId, "A", 0);
  const bool allOn = CursorXA.Enabled == 1 && CursorXB.Enabled == 1 &&
                     CursorYA.Enabled == 1 && CursorYB.Enabled == 1;
  if (CursorSlopeActive == 1 && allOn && GraphPlotRect.Width > 0 && GraphPlotRect.Height > 0) {
    ALL_DrawLine(output, Whole(CursorXA.Pixel), Whole(CursorYA.Pixel), Whole(CursorXB.Pixel),
                 Whole(CursorYB.Pixel), colours.graphText);
  }
  return 0;
}

// Draws the line, its label box and two grips, and registers the matching hit areas in the same
// pass: baseId + 1 for left, + 2 for right, + 3 for the label. An early return leaves these areas
// as they were.
int64_t ALL_DrawXCursorLine(int64_t output, int64_t baseId, int64_t /*x*/, int64_t y,
                            int64_t width, int64_t height, double pixel,
                            std::string_view label, int64_t lineColour,
                            int64_t textColour, int64_t rowOffset, int64_t boxHeight) {
  if (width <= 0 || height <= 0 || boxHeight <= 0 || !std::isfinite(pixel)) return 0;
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  plat::SetDrawingFont(kCursorFont);
  const int64_t p = Whole(pixel);
  const int64_t b = boxHeight;
  const int64_t half = 3 * b;                // the box is 6 b wide
  const int64_t boxTop = y - rowOffset - b;
  const int64_t boxBottom = y - rowOffset;

  // Dashes run upward from the plot's bottom to the lower edge of the label box, 6 pixels drawn
  // and 6 left out. The last may reach into the box, which is drawn afterwards.
  for (int64_t yy = y + height; yy >= y - rowOffset; yy -= 2 * kDash) {
    plat::Line(Px(p), Px(yy), Px(p), Px(yy - kDash), lineColour);
  }
  plat::Box(Px(p - half), Px(boxTop), Px(2 * half), Px(b), lineColour);

  const int64_t tw = plat::TextWidth(label);
  const int64_t th = plat::TextHeight(label);
  ALL_SetHitArea(baseId + 3, p - tw / 2, boxTop, p + tw / 2, boxBottom);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(Px(p - tw / 2), Px(boxBottom - b / 2 - th / 2), label, textColour);

  const int64_t cy = boxBottom - b / 2;
  // With p = 200 and b = 16 the tip is at 157 and the strokes end at 163, centred in the grip
  // square from 152 to 168.
  DrawChevron(p - half + b / 2 - 3, cy, 6, 3, 6, -3, textColour);   // pointing left
  ALL_SetHitArea(baseId + 1, p - half, boxTop, p - half + b, boxBottom);
  DrawChevron(p + half - b / 2 + 3, cy, -6, 3, -6, -3, textColour);   // pointing right
  ALL_SetHitArea(baseId + 2, p + half - b, boxTop, p + half, boxBottom);
  plat::StopDrawing();
  return 0;
}

// The X version turned by a quarter: baseId + 1 is the lower grip, + 2 the upper one, + 3 the
// label.
int64_t ALL_DrawYCursorLine(int64_t output, int64_t baseId, int64_t x, int64_t /*y*/,
                            int64_t width, int64_t height, double pixel,
                            std::string_view label, int64_t lineColour,
                            int64_t textColour, int64_t columnOffset, int64_t boxWidth) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || !std::isfinite(pixel)) return 0;
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  plat::SetDrawingFont(kCursorFont);
  const int64_t p = Whole(pixel);
  const int64_t b = boxWidth;
  const int64_t boxLeft = x + width + columnOffset;

  for (int64_t xx = x; xx <= boxLeft; xx += 2 * kDash) {
    plat::Line(Px(xx), Px(p), Px(xx + kDash), Px(p), lineColour);
  }
  // For b = 16 the box is 64 pixels high and centred on the line.
  plat::Box(Px(boxLeft), Px(p - 2 * b), Px(b), Px(4 * b), lineColour);

  const int64_t tw = plat::TextWidth(label);
  const int64_t th = plat::TextHeight(label);
  ALL_SetHitArea(baseId + 3, boxLeft, p - th / 2, boxLeft + b, p + th / 2);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(Px(boxLeft + b / 2 - tw / 2), Px(p - th / 2), label, textColour);

  const int64_t cx = boxLeft + b / 2;
  // For b = 16 the centres lie 24 pixels from the line, so each 16-pixel grip square ends flush
  // with the box, 32 pixels away.
  const int64_t grip = 3 * b / 2;            // grip centres above and below the label
  const int64_t lowerY = p + grip;
  DrawChevron(cx, lowerY + 3, 3, -6, -3, -6, textColour);   // pointing down
  ALL_SetHitArea(baseId + 1, cx - b / 2, lowerY - b / 2, cx + b / 2, lowerY + b / 2);
  const int64_t upperY = p - grip;
  DrawChevron(cx, upperY - 3, 3, 6, -3, 6, textColour);     // pointing up
  ALL_SetHitArea(baseId + 2, cx - b / 2, upperY - b / 2, cx + b / 2, upperY + b / 2);
  plat::StopDrawing();
  return 0;
}

// Spans a box from the point of the press to the crosshair position, only while the crosshair is
// on and a press is active.
int64_t ALL_DrawCrosshair(int64_t output, int64_t x, int64_t y, int64_t width,
                          int64_t height, int64_t colour) {
  if (CrosshairOn != 1 || PlotPressActive != 1) return 0;
  if (width <= 0 || height <= 0) return 0;
  // Each coordinate follows the mouse on its own; outside the plot it keeps its last value, so the
  // box stops at that side while the other still moves.
  if (MouseX >= x && MouseX <= x + width) CrosshairX = MouseX;
  if (MouseY >= y && MouseY <= y + height) CrosshairY = MouseY;
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  const int px = Px(PlotPressX), py = Px(PlotPressY);
  const int cx = Px(CrosshairX), cy = Px(CrosshairY);
  plat::Line(px, py, cx, py, colour);
  plat::Line(cx, py, cx, cy, colour);
  plat::Line(cx, cy, px, cy, colour);
  plat::Line(px, cy, px, py, colour);
  plat::StopDrawing();
  return 0;
}

int64_t ALL_ComposeSlopeTexts(double dx, double dy, const SlopeAxes& axes) {
  const double s = dx / dy;
  // The finite test also catches a quotient that overflows and inputs that are not numbers, so the
  // prefix search below gets finite values only.
  if (dy == 0.0 || !std::isfinite(s)) {
    SlopeText = "Slope: ";
    SlopeValueText = "---";
    return 0;
  }
  std::string name, unit;
  NameSlope(axes, &name, &unit);
  // The magnitude picks the prefix while the value keeps its sign. For 0.5 V over 0.0002 A the
  // slope is 2500, shown as 2.500 KOhm.
  const SlopePrefix prefix = PrefixOfSlope(std::fabs(s));
  SlopeText = name;
  SlopeValueText = ALL_FormatFixedReal(s / prefix.multiplier, 3) + " " + prefix.letter + unit;
  return 0;
}
