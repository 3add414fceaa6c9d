// The picoammeters' strip chart.
#include "picoammeter/pkm_strip_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/axis_scale.h"
#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_time.h"

namespace {

// Turns the record into trace points and axis settings in the shared graph globals.
// PKM_DrawMainGraph picks a window of sample indices, takes the axis ranges from its samples or
// from the chosen scale, and lets Mapping convert seconds and amperes to pixels for FillTrace. The
// order matters: the window feeds the offset, the ranges and the traces, the mapping reads the
// full-scale globals after the scaling calls, and the centred tick labels need the prefix
// multiplier, so they follow ALL_SelectAxisPrefix.
constexpr int64_t kMaxWindow = 31999;
constexpr int64_t kYellow = 0xFF00FFFF;   // 0xAABBGGRR
constexpr int64_t kCyan = 0xFFFFFF00;
constexpr double kTiny = 1e-12;

int64_t Trunc(double v) {
  // Casting a double outside the int64_t range is undefined behaviour, so NaN, infinities and
  // magnitudes above 9e18 become 0.
  if (!std::isfinite(v) || std::fabs(v) > 9e18) return 0;
  return static_cast<int64_t>(std::trunc(v));
}

double FullScale(double sign, double mantissa, double decade) {
  const double v = sign * mantissa * decade;
  // Mapping divides by this value, so a zero or non-finite full scale becomes 1.0.
  return v == 0.0 || !std::isfinite(v) ? 1.0 : v;
}

// Pixel mapping of the window.
struct Mapping {
  int64_t first;
  double dt, xfs, yfs;
  bool centre;
  double X(int64_t i) const {
    return static_cast<double>(PlotLeft) +
           static_cast<double>(i - first) * dt * static_cast<double>(PlotWidth) / xfs;
  }
  double Y(double v) const {
    const double bottom = static_cast<double>(PlotTop + PlotHeight);
    if (centre) {
      const double a = std::fabs(yfs);
      // Zero amperes falls on the middle of the plot: v = -a gives the bottom edge, v = 0 half the
      // height and v = +a the top.
      return bottom - (v + a) * static_cast<double>(PlotHeight) / (2.0 * a);
    }
    return bottom - v * static_cast<double>(PlotHeight) / yfs;
  }
};

// One channel's trace: every sample while a pixel column holds at most two, else each
// column's first minimum and first maximum in time order, flagged when any sample of
// the column is over range.
void FillTrace(int64_t trace, const double* values, const int64_t* over, const PkmWindow& w, const Mapping& m,
               int64_t colour) {
  int64_t points = 0;
  const auto add = [&](int64_t i, int64_t flag) {
    ALL_SetTracePoint(trace, points, m.X(i), m.Y(values[i]), flag);
    ++points;
  };
  if (PlotWidth > 0) {
    const double perColumn = static_cast<double>(w.last - w.first + 1) / static_cast<double>(PlotWidth);
    if (perColumn <= 2.0) {
      for (int64_t i = w.first; i <= w.last && points < kTracePointSlots; ++i) add(i, over[i] != 0 ? 1 : 0);
    } else {
      for (int64_t k = 0; k < PlotWidth; ++k) {
        // Columns share out the samples by truncated multiples of perColumn, each ending just
        // before the next begins, so none is skipped. With 2500 samples over 1000 pixels perColumn
        // is 2.5: column 0 takes offsets 0 to 1, column 1 offsets 2 to 4.
        const int64_t s = w.first + Trunc(static_cast<double>(k) * perColumn);
        int64_t e = w.first + Trunc(static_cast<double>(k + 1) * perColumn) - 1;
        e = std::max(std::min(e, w.last), s);
        if (s > w.last) break;
        int64_t lo = s;
        int64_t hi = s;
        int64_t flag = 0;
        for (int64_t i = s; i <= e; ++i) {
          if (values[i] < values[lo]) lo = i;
          if (values[i] > values[hi]) hi = i;
          if (over[i] != 0) flag = 1;
        }
        // Room for both extremes is checked first, so a column is never cut to one of its two
        // points.
        if (points + 2 > kTracePointSlots) break;
        add(std::min(lo, hi), flag);
        if (lo != hi) add(std::max(lo, hi), flag);
      }
    }
  }
  ALL_SetTracePointCount(trace, points);
  ALL_SetTraceLook(trace, colour, 2.0, "Solid");
}

void TimeLabels(const PkmWindow& w, double dt, int64_t n) {
  for (int64_t k = 0; k <= GraphXDivisions && k < kAxisTextSlots; ++k) {
    // Multiplying before dividing keeps the ticks spread over the window: samples 750 to 999 with
    // 5 divisions put tick 1 at 750 + 249 / 5 = 799.
    int64_t index = w.first + (w.last - w.first) * k / std::max<int64_t>(GraphXDivisions, 1);
    index = std::clamp<int64_t>(index, 0, n - 1);
    const int64_t stamp = PKM_SampleTimeMs[index];
    if (timeDisplayMode == 1) {
      TickLabelsX[k] = PKM_ElapsedLabel(static_cast<double>(index) * dt);
    } else if (timeDisplayMode == 2) {
      TickLabelsX[k] = PKM_TimeOfDay(PKM_StampSeconds(stamp));
    } else {
      TickLabelsX[k] = PKM_TimeOfDay(PKM_StampUtcSeconds(stamp));
    }
  }
  // These labels are complete time texts, so no prefix is left for the next redraw to put before
  // the "s" unit.
  GraphXUnitPrefix.clear();
}

}  // namespace

int64_t PKM_StripWindowLength(double windowSeconds, double rateHz) {
  const double raw = std::round(windowSeconds * rateHz);
  if (!std::isfinite(raw) || raw < 2.0) return 2;
  if (raw >= static_cast<double>(kMaxWindow)) return kMaxWindow;
  return static_cast<int64_t>(raw);
}

PkmWindow PKM_StripWindow(int64_t n, int64_t length, int64_t selection) {
  PkmWindow w;
  // With 1000 samples and a length of 250, following the newest gives 750 to 999. With only 100
  // samples the start of -150 is raised to 0 and the end is cut to 99.
  w.first = selection >= 0 ? selection : n - length;
  w.first = std::max<int64_t>(w.first, 0);
  w.last = w.first + length;
  if (w.last >= n) w.last = n - 1;
  return w;
}

int64_t PKM_DrawMainGraph() {
  // Every trace's count is set once per redraw (not emptied first and filled again), so
  // that the same samples leave the trace store, and the traces drawn from it, as they were.
  const int64_t n = std::min<int64_t>(SessionSampleCount, kPkmRecordMax);
  if (n < 1) {
    for (int64_t t = 0; t < kPlottedTraces; ++t) ALL_SetTracePointCount(t, 0);
    GraphXMin = 0;
    GraphXMax = 1;
    GraphYMin = -1;
    GraphYMax = 1;
    GraphXOffset = 0;
    ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
    ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
    ALL_SelectAxisPrefix();
    return 0;
  }
  const bool dual = activeInstrument == "PKM620";
  const double dt = PKM_SampleRateHz > 0 ? 1.0 / PKM_SampleRateHz : 1.0;
  const int64_t length = PKM_StripWindowLength(PKM_WindowSeconds, PKM_SampleRateHz);
  const PkmWindow w = PKM_StripWindow(n, length, PKM_OverviewSelectionStart);
  GraphXOffset = static_cast<double>(w.first) * dt;
  const bool centre = yAxisMode == 1;
  GraphYDivisions = centre ? 4 : 5;

  if (yScaleIndex != 0) {
    // At 1 nA per division, mode 1 spans -2 to 2 nA over its four divisions, mode 3 spans -5 to 0
    // nA, and the others 0 to 5 nA.
    const double s = PKM_GraphYSpan * static_cast<double>(GraphYDivisions);
    switch (yAxisMode) {
      case 1: GraphYMin = -s / 2; GraphYMax = s / 2; break;
      case 3: GraphYMin = -s; GraphYMax = 0; break;
      default: GraphYMin = 0; GraphYMax = s; break;
    }
  } else {
    double lo = 1e38;
    double hi = -1e38;
    for (int64_t i = w.first; i <= w.last; ++i) {
      lo = std::min(lo, PKM_SampleCh1[i]);
      hi = std::max(hi, PKM_SampleCh1[i]);
      if (dual) {
        lo = std::min(lo, PKM_SampleCh2[i]);
        hi = std::max(hi, PKM_SampleCh2[i]);
      }
    }
    // A constant signal would give an axis of no height: 5 nA is widened to 4.5 to 5.5 nA, and
    // zero, where a percentage adds nothing, to plus and minus kTiny.
    if (lo == hi) {
      if (lo == 0.0) {
        lo = -kTiny;
        hi = kTiny;
      } else {
        lo -= 0.1 * std::fabs(lo);
        hi += 0.1 * std::fabs(hi);
      }
    }
    switch (yAxisMode) {
      case 1: {
        const double a = std::max(std::fabs(lo), std::fabs(hi));
        lo = -a;
        hi = a;
        break;
      }
      case 2:
        lo = 0;
        if (hi <= 0) hi = kTiny;
        break;
      case 3:
        hi = 0;
        if (lo >= 0) lo = -kTiny;
        break;
      default: break;
    }
    GraphYMin = lo;
    GraphYMax = hi;
  }
  GraphXMin = 0;
  GraphXMax = static_cast<double>(w.last - w.first) * dt;
  if (GraphXMax <= GraphXMin) GraphXMax = GraphXMin + 1;
  ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
  ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
  // The prefixes of the previous redraw: this redraw's follow below.
  GraphXUnit = GraphXUnitPrefix + "s";
  GraphYUnitLabel = GraphYUnitPrefix + "A";

  const Mapping m{w.first, dt, FullScale(GraphXSign, GraphXFullScaleMantissa, GraphXDecade),
                  FullScale(GraphYSign, GraphYFullScaleMantissa, GraphYDecade), centre};
  FillTrace(0, PKM_SampleCh1, PKM_SampleOverrangeCh1, w, m, kYellow);
  if (dual) FillTrace(1, PKM_SampleCh2, PKM_SampleOverrangeCh2, w, m, kCyan);
  // Trace 1 is emptied too on a one-channel model, so that points from an earlier two-channel
  // session do not stay.
  for (int64_t t = dual ? 2 : 1; t < kPlottedTraces; ++t) {
    ALL_SetTracePointCount(t, 0);
    ALL_SetTraceLook(t, 0, TraceWidth[t], "Solid");
  }
  ALL_SelectAxisPrefix();

  if (centre) {
    const double a = GraphYFullScaleMantissa * GraphYDecade / GraphYPrefixMultiplier;
    for (int64_t k = 0; k <= GraphYDivisions; ++k) {
      TickLabelsY[k] = ALL_FormatTickLabel(-a + static_cast<double>(k) * 2 * a / static_cast<double>(GraphYDivisions));
    }
  }
  if (timeDisplayMode >= 1 && timeDisplayMode <= 3) TimeLabels(w, dt, n);
  return 0;
}
