// The power analysers' waveform graph.
#include "power/pwx_graph.h"

#include <algorithm>
#include <cmath>

#include "graph/axis_scale.h"
#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "power/pwx_decimate.h"
#include "power/pwx_state.h"

namespace {

// Turns the newest stretch of the sample ring into two pixel traces. PWX_DrawGraph picks the
// window, brings the buckets up to date through Decimate, makes both value ranges symmetric and
// then runs the shared scale engine. Voltage and current go through the same GraphY globals, so
// the current results are copied aside before the voltage scale is computed for good. The traces
// come last because they need the full scales. The PWX_GraphPrev values carry the state from one
// redraw to the next and decide how much decimation is needed.
constexpr int64_t kMaxScrollBlocks = 10;     // more new blocks than this: a full pass
constexpr int64_t kGraphDivisions = 4;
static_assert(kGraphDivisions < kAxisTextSlots);
constexpr int64_t kTracePointsMax = 8000;    // two points per bucket at most
constexpr int64_t kVoltageColour = 0xFF0000FF;   // RGBA 255, 0, 0, 255
constexpr int64_t kCurrentColour = 0xFFFF6400;   // RGBA 0, 100, 255, 255
constexpr double kTraceWidth = 2.0;

// A range made symmetric about zero: no data gives +-1, a single value v gives
// +-1.1|v| (+-1e-12 for 0).
void SymmetricRange(double* low, double* high) {
  // A low of 1e37 or more stands for a window without data and is replaced before the equality
  // test sees it.
  if (*low >= 1e37) {
    *low = -1.0;
    *high = 1.0;
  }
  if (*low == *high) {
    if (*low == 0.0) {
      *low = -1e-12;
      *high = 1e-12;
    } else {
      *low -= 0.1 * std::fabs(*low);
      *high += 0.1 * std::fabs(*high);
    }
  }
  // The larger magnitude sets both ends, so zero stays in the middle of the plot: -2 and 5 become
  // -5 and 5.
  const double m = std::max(std::fabs(*low), std::fabs(*high));
  *low = -m;
  *high = m;
}

// BuildTrace divides by the full scales, so a scale of exactly 0 is replaced by 1.
double NonZero(double fullScale) { return fullScale == 0.0 ? 1.0 : fullScale; }

// Both Y axes run from -|full scale| at the bottom to +|full scale| at the top, so
// their tick labels do as well (the engine labels 0 .. full scale).
void SymmetricLabels(double fullScale, double multiplier, std::string* labels) {
  const double m = multiplier == 0.0 ? 1.0 : multiplier;
  for (int64_t i = 0; i <= kGraphDivisions; ++i) {
    // Four divisions give the fractions -1, -0.5, 0, 0.5 and 1; a full scale of 20 with multiplier
    // 1 is labelled -20, -10, 0, 10, 20.
    const double fraction = -1.0 + 2.0 * static_cast<double>(i) / kGraphDivisions;
    labels[i] = ALL_FormatTickLabel(fraction * std::fabs(fullScale) / m);
  }
}

// One series' trace in slot: each bucket's two points in time order, one point when
// they are the same sample.
void BuildTrace(int64_t slot, const double* low, const int64_t* lowPos, const double* high,
                const int64_t* highPos, int64_t count, int64_t first, double xs,
                double fullScale) {
  const double left = static_cast<double>(PlotLeft);
  const double width = static_cast<double>(PlotWidth);
  const double top = static_cast<double>(PlotTop);
  const double height = static_cast<double>(PlotHeight);
  const double span = std::fabs(fullScale);
  int64_t n = 0;
  auto add = [&](int64_t p, double y) {
    if (n >= kTracePointsMax) return;
    // Time counts from the window's first sample. Vertically +span falls on the plot's top and
    // -span on its bottom: with height 400 and span 10, a value of 5 lies at top + 400 - 15 x 400
    // / 20 = top + 100.
    ALL_SetTracePoint(slot, n, left + (static_cast<double>(p - first) / kPwxSampleRate) * width / xs,
                      top + height - (y + span) * height / (2.0 * span));
    ++n;
  };
  for (int64_t i = 0; i < count; ++i) {
    // Adding the earlier sample first keeps the line from running backwards in time within a
    // bucket.
    if (lowPos[i] <= highPos[i]) {
      add(lowPos[i], low[i]);
      if (lowPos[i] != highPos[i]) add(highPos[i], high[i]);
    } else {
      add(highPos[i], high[i]);
      add(lowPos[i], low[i]);
    }
  }
  ALL_SetTracePointCount(slot, n);
  ALL_SetTraceLook(slot, slot == 0 ? kVoltageColour : kCurrentColour, kTraceWidth, "Solid");
}

void Decimate(int64_t first, int64_t last, int64_t oldest, int64_t newest) {
  // A new timebase or plot width changes which samples a bucket covers, so the kept buckets cannot
  // simply be shifted.
  if (PWX_DecimationValid == 0 || PWX_TimebaseSeconds != PWX_GraphPrevTimebase ||
      PlotWidth != PWX_GraphPrevPlotWidth) {
    PWX_DecimateFull(first, last, oldest);
  } else if (newest != PWX_GraphPrevNewest) {
    int64_t moved = newest - PWX_GraphPrevNewest;
    // Block numbers wrap at the ring's end: going from the last block to block 1 gives a negative
    // difference, which this turns into 2.
    if (moved < 0) moved += kPwxRingBlocks;
    if (moved > kMaxScrollBlocks) {
      PWX_DecimateFull(first, last, oldest);
    } else {
      PWX_DecimateScroll(first, last, oldest, moved);
    }
  }
  PWX_GraphPrevTimebase = PWX_TimebaseSeconds;
  PWX_GraphPrevPlotWidth = PlotWidth;
  PWX_GraphPrevNewest = newest;
}

}  // namespace

int64_t PWX_DrawGraph() {
  // Slots are emptied first, so a trace that is switched off shows no points from an earlier
  // redraw.
  for (int64_t t = 0; t < kPlottedTraces; ++t) ALL_SetTracePointCount(t, 0);

  // At least two samples keep first below last, even for a timebase of 0; the upper limit is the
  // whole ring.
  const int64_t h = std::clamp<int64_t>(
      static_cast<int64_t>(std::llround(PWX_TimebaseSeconds * kPwxSampleRate)), 2,
      kPwxRingSamples);
  const int64_t first = kPwxRingSamples - h;
  const int64_t last = kPwxRingSamples - 1;
  // Read once, so that the oldest block and the decimation agree even if the newest block moves on
  // during the redraw.
  const int64_t newest = PWX_NewestBlock.load(std::memory_order_acquire);
  int64_t oldest = newest + 1;
  if (oldest >= kPwxRingBlocks) oldest = 0;
  GraphXOffset = static_cast<double>(first) / kPwxSampleRate;
  GraphYDivisions = kGraphDivisions;

  Decimate(first, last, oldest, newest);

  // The names do not tell the pairing: the first two are the voltage extremes, the other two the
  // current extremes.
  double vLow = PWX_Trace1Min, vHigh = PWX_DecimatedMax1;
  double iLow = PWX_BlockMinimum, iHigh = PWX_Trace2Max;
  SymmetricRange(&vLow, &vHigh);
  SymmetricRange(&iLow, &iHigh);
  GraphYMin = vLow;
  GraphYMax = vHigh;
  GraphXMin = 0.0;
  GraphXMax = static_cast<double>(last - first) / kPwxSampleRate;
  if (!(GraphXMax > 0.0)) GraphXMax = 1.0 / kPwxSampleRate;

  ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
  ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
  // This overwrites the GraphY results with the current's scale, which must be saved before the
  // voltage pass below replaces it.
  ALL_ComputeNiceScale(iLow, iHigh, "Y");
  PWX_CurrentAxisSign = GraphYSign;
  PWX_CurrentAxisMantissa = GraphYFullScaleMantissa;
  PWX_CurrentAxisDecade = GraphYDecade;
  ALL_SelectAxisPrefix();
  PWX_CurrentAxisPrefix = GraphYUnitPrefix;
  SymmetricLabels(GraphYSign * GraphYFullScaleMantissa * GraphYDecade, GraphYPrefixMultiplier,
                  AxisTitleTexts);
  // Voltage runs last, so the GraphY values hold its scale for the tick labels, the unit label and
  // vs.
  ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
  ALL_SelectAxisPrefix();
  SymmetricLabels(GraphYSign * GraphYFullScaleMantissa * GraphYDecade, GraphYPrefixMultiplier,
                  TickLabelsY);

  GraphXUnit = GraphXUnitPrefix + "s";
  GraphYUnitLabel = GraphYUnitPrefix + "V";
  GraphY2UnitLabel = PWX_CurrentAxisPrefix + "A";

  const double xs = NonZero(GraphXSign * GraphXFullScaleMantissa * GraphXDecade);
  const double vs = NonZero(GraphYSign * GraphYFullScaleMantissa * GraphYDecade);
  const double cs =
      NonZero(PWX_CurrentAxisSign * PWX_CurrentAxisMantissa * PWX_CurrentAxisDecade);
  const int64_t count = std::clamp<int64_t>(PWX_DecimatedCount, 1, kPwxBucketMax);
  if (PWX_VoltageTraceOn == 1) {
    BuildTrace(0, PWX_BucketVLow, PWX_BucketVLowPos, PWX_BucketVHigh, PWX_BucketVHighPos,
               count, first, xs, vs);
  }
  if (PWX_ShowCurrentTrace == 1) {
    BuildTrace(1, PWX_BucketILow, PWX_BucketILowPos, PWX_BucketIHigh, PWX_BucketIHighPos,
               count, first, xs, cs);
  }
  return 0;
}
