// Axis scaling of the main graph and the cursors' values and pixels.
#include "graph/axis_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/number_text.h"

namespace {

// One decade row: magnitudes in [decade, 10 x decade) are labelled with multiplier.
struct DecadeRow {
  double decade;
  double multiplier;
};

// Written as literals, so that every bound is the nearest double of its power of ten
// (a computed power can be one unit off in the last place).
constexpr std::array<DecadeRow, 33> kDecades = {{
    {1e14, 1e12},  {1e13, 1e12},  {1e12, 1e12},  {1e11, 1e9},   {1e10, 1e9},
    {1e9, 1e9},    {1e8, 1e6},    {1e7, 1e6},    {1e6, 1e6},    {1e5, 1e3},
    {1e4, 1e3},    {1e3, 1e3},    {100, 1},      {10, 1},       {1, 1},
    {0.1, 1e-3},   {0.01, 1e-3},  {1e-3, 1e-3},  {1e-4, 1e-6},  {1e-5, 1e-6},
    {1e-6, 1e-6},  {1e-7, 1e-9},  {1e-8, 1e-9},  {1e-9, 1e-9},  {1e-10, 1e-12},
    {1e-11, 1e-12}, {1e-12, 1e-12}, {1e-13, 1e-15}, {1e-14, 1e-15}, {1e-15, 1e-15},
    {1e-16, 1e-18}, {1e-17, 1e-18}, {1e-18, 1e-18},
}};

constexpr std::array<double, 17> kLadder = {1,   1.25, 1.5, 1.75, 2, 2.5, 3, 3.5, 4,
                                            4.5, 5,    6,   7,    7.5, 8, 9, 10};

// A quotient that lands on a ladder step may come out a few units in the last place
// above it (0.0015 / 0.001); it still keeps that step.
constexpr double kLadderTolerance = 1e-12;

struct PrefixRow {
  double multiplier;
  const char* letter;
};

constexpr std::array<PrefixRow, 13> kPrefixes = {{
    {1e18, "E"}, {1e15, "P"}, {1e12, "T"}, {1e9, "G"}, {1e6, "M"}, {1e3, "K"}, {1, ""},
    {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"},
}};

constexpr double kNudgeDivisor = 2000.0;   // a grip click moves a cursor 1/2000 of the span
// Cursor positions are kept within this many plot sizes of the plot, so that far-off
// values still give finite pixels (the drawer clamps them to the plot's edge anyway).
constexpr double kFarFraction = 1e6;

double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// The range of one axis that the cursors are converted against; absent until an axis
// has had a finite, non-empty span.
struct AxisRange {
  double low = 0.0;
  double high = 0.0;
  bool valid = false;
  double Span() const { return high - low; }
};

bool UsableSpan(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && std::isfinite(high - low) && high != low;
}

// The range to use for an axis: the new one when usable (it is remembered), else the
// one remembered from an earlier call.
AxisRange ChooseRange(double low, double high, double* keptLow, double* keptHigh) {
  if (UsableSpan(low, high)) {
    *keptLow = low;
    *keptHigh = high;
    return {low, high, true};
  }
  return {*keptLow, *keptHigh, UsableSpan(*keptLow, *keptHigh)};
}

// Moves the partner of a linked pair by the change of the other cursor since the last
// call; an unlinked pair only records its values.
void ApplyLink(const DragCursor& link, DragCursor* a, DragCursor* b) {
  if (link.Linked != 1) {
    a->PrevValue = a->Value;
    b->PrevValue = b->Value;
    return;
  }
  if (a->Value != a->PrevValue) {
    const double change = a->Value - a->PrevValue;
    if (std::isfinite(change)) {
      b->Value += change;
      b->PrevValue = b->Value;
      a->PrevValue = a->Value;
    }
  }
  if (b->Value != b->PrevValue) {
    const double change = b->Value - b->PrevValue;
    if (std::isfinite(change)) {
      a->Value += change;
      a->PrevValue = a->Value;
      b->PrevValue = b->Value;
    }
  }
}

// Where a drag stands along the plot, 0 .. 1; false when the plot has no size.
bool DragFraction(int64_t pixel, int64_t start, int64_t size, double* fraction) {
  if (size <= 0) return false;
  const double f = static_cast<double>(pixel - start) / static_cast<double>(size);
  *fraction = std::clamp(f, 0.0, 1.0);
  return true;
}

// The cursor's position along the axis as a fraction of the span; false when it
// cannot be computed (non-finite value).
bool ValueFraction(double value, const AxisRange& range, double* fraction) {
  const double f = (value - range.low) / range.Span();
  if (!std::isfinite(f)) return false;
  *fraction = std::clamp(f, -kFarFraction, kFarFraction);
  return true;
}

void PlaceXCursor(DragCursor* c, const AxisRange& x) {
  if (c->Dragging == 1) {
    double f = 0.0;
    if (DragFraction(c->DragPixel, PlotLeft, PlotWidth, &f)) c->Value = x.low + f * x.Span();
  }
  double f = 0.0;
  if (ValueFraction(c->Value, x, &f)) {
    c->Pixel = static_cast<double>(PlotLeft) + static_cast<double>(PlotWidth) * f;
  }
}

void PlaceYCursor(DragCursor* c, const AxisRange& y) {
  if (c->Dragging == 1) {
    double f = 0.0;
    if (DragFraction(c->DragPixel, PlotTop, PlotHeight, &f)) c->Value = y.high - f * y.Span();
  }
  double f = 0.0;
  if (ValueFraction(c->Value, y, &f)) {
    const double bottom = static_cast<double>(PlotTop + PlotHeight);
    c->Pixel = bottom - static_cast<double>(PlotHeight) * f;
  }
}

// Prefix letter and tick labels of one axis.
void LabelAxis(double multiplier, double mantissa, double decade, double sign,
               int64_t divisions, std::string* prefix, std::string* labels) {
  const char* letter = ALL_PrefixOfMultiplier(multiplier);
  if (letter == nullptr) return;
  *prefix = letter;
  if (divisions < 1 || divisions >= kAxisTextSlots) return;
  const double scaled = mantissa * decade / multiplier;
  const double step = scaled / static_cast<double>(divisions);
  for (int64_t i = 0; i <= divisions; ++i) {
    labels[i] = ALL_FormatTickLabel(step * static_cast<double>(i) * sign);
  }
}

}  // namespace

AxisScale ALL_FindNiceScale(double a, double b) {
  a = FiniteOrZero(a);
  b = FiniteOrZero(b);
  AxisScale s;
  double m = std::fabs(b);
  if (std::fabs(a) > std::fabs(b)) {
    m = std::fabs(a);
    s.sign = -1.0;
  }
  if (m == 0.0) return s;   // full scale +1

  // The row whose decade the magnitude reaches; beyond the table, the nearest row.
  const DecadeRow* row = &kDecades.back();
  for (const DecadeRow& r : kDecades) {
    if (m >= r.decade) {
      row = &r;
      break;
    }
  }
  s.decade = row->decade;
  s.multiplier = row->multiplier;

  const double ratio = m / s.decade;
  s.mantissa = kLadder.back();
  for (double step : kLadder) {
    if (ratio <= step * (1.0 + kLadderTolerance)) {
      s.mantissa = step;
      break;
    }
  }
  return s;
}

const char* ALL_PrefixOfMultiplier(double multiplier) {
  for (const PrefixRow& p : kPrefixes) {
    if (multiplier == p.multiplier) return p.letter;
  }
  return nullptr;
}

std::string ALL_FormatTickLabel(double value) { return ALL_FormatCellReal(value); }

int64_t ALL_ComputeNiceScale(double a, double b, std::string_view axis) {
  const AxisScale s = ALL_FindNiceScale(a, b);
  if (axis == "X") {
    GraphXSign = s.sign;
    GraphXFullScaleMantissa = s.mantissa;
    GraphXDecade = s.decade;
    GraphXPrefixMultiplier = s.multiplier;
  } else {
    GraphYSign = s.sign;
    GraphYFullScaleMantissa = s.mantissa;
    GraphYDecade = s.decade;
    GraphYPrefixMultiplier = s.multiplier;
  }
  return 0;
}

double ALL_GraphXFullScale() { return GraphXSign * GraphXFullScaleMantissa * GraphXDecade; }
double ALL_GraphYFullScale() { return GraphYSign * GraphYFullScaleMantissa * GraphYDecade; }

int64_t ALL_SelectAxisPrefix() {
  LabelAxis(GraphXPrefixMultiplier, GraphXFullScaleMantissa, GraphXDecade, GraphXSign,
            GraphXDivisions, &GraphXUnitPrefix, TickLabelsX);
  LabelAxis(GraphYPrefixMultiplier, GraphYFullScaleMantissa, GraphYDecade, GraphYSign,
            GraphYDivisions, &GraphYUnitPrefix, TickLabelsY);
  return 0;
}

int64_t ALL_SetGraphRange(double xMin, double xMax, double yMin, double yMax) {
  const AxisRange x = ChooseRange(xMin, xMax, &GraphRangeX0, &GraphRangeX1);
  const AxisRange y = ChooseRange(yMin, yMax, &GraphRangeY0, &GraphRangeY1);
  if (x.valid) GraphXUnitsPerPixel = x.Span() / kNudgeDivisor;
  if (y.valid) GraphYUnitsPerPixel = y.Span() / kNudgeDivisor;

  ApplyLink(CursorXLink, &CursorXA, &CursorXB);
  ApplyLink(CursorYLink, &CursorYA, &CursorYB);

  if (x.valid) {
    PlaceXCursor(&CursorXA, x);
    PlaceXCursor(&CursorXB, x);
  }
  if (y.valid) {
    PlaceYCursor(&CursorYA, y);
    PlaceYCursor(&CursorYB, y);
  }
  return 0;
}
