// The curve tracer's graph preparation: the data range of the shown run, where each
// step's curve crosses the four cursors, the step traces' styles, the current gain and
// the pixels of every point.
#include "tracer/trx_extents.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "core/text.h"
#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

static_assert(std::is_same_v<TrxRunArray, double[kTrxSteps][kTrxRunEntries]>,
              "TrxRunArray is a run array");

namespace {

// Extents before any entry is seen: the minimum above the maximum.
constexpr double kNoExtent = 1e38;

// Crossing of a segment (p0 -> p1 along the "along" axis) with a cursor at c: the
// value on the other axis, or the mean when the segment does not move along. Bounds
// inclusive.
bool Crosses(double along0, double other0, double along1, double other1, double c,
             double* value) {
  if (!((along0 <= c && c <= along1) || (along1 <= c && c <= along0))) return false;
  if (along1 == along0) {
    *value = (other0 + other1) / 2.0;
  } else {
    *value = other0 + (c - along0) / (along1 - along0) * (other1 - other0);
  }
  return true;
}

double ValueAt(const TrxRunArray* array, int64_t step, int64_t entry) {
  return array == nullptr ? 0.0 : (*array)[step][entry];
}

// The run's polarity from the programmed base current or voltage at entry 0 of the
// first step that has one: -1, +1, or 0 when no step decides.
int64_t RunPolarity() {
  for (int64_t s = 0; s < kTrxSteps; ++s) {
    const double current = TRX_RunTIB_A[s][0];
    const double voltage = TRX_RunTVB_V[s][0];
    if (current < 0.0 || voltage < 0.0) return -1;
    if (current > 0.0 || voltage > 0.0) return 1;
  }
  return 0;
}

// A base (gate) axis never crosses to the side opposite the run's polarity.
void ClampToPolarity(std::string_view code, int64_t polarity, double* low, double* high) {
  const std::string lower = ALL_LowerCase(code);
  if (lower != "vb" && lower != "ib") return;
  if (polarity == -1 && *high > 0.0) *high = 0.0;
  if (polarity == 1 && *low < 0.0) *low = 0.0;
}

}  // namespace

const TrxRunArray* TRX_RunArrayOf(std::string_view code) {
  const std::string lower = ALL_LowerCase(code);
  if (lower == "vr") return &TRX_RunVR_V;
  if (lower == "vb") return &TRX_RunVB_V;
  if (lower == "vc") return &TRX_RunVC_V;
  if (lower == "ir") return &TRX_RunIR_A;
  if (lower == "ib") return &TRX_RunIB_A;
  if (lower == "ic") return &TRX_RunIC_A;
  if (lower == "tib") return &TRX_RunTIB_A;
  if (lower == "tvb") return &TRX_RunTVB_V;
  if (lower == "hfe") return &TRX_RunHFE;
  return nullptr;
}

std::string_view TRX_QuantityFamily(std::string_view code) {
  const std::string lower = ALL_LowerCase(code);
  if (lower == "vr" || lower == "vb" || lower == "vc" || lower == "tvb") return "volts";
  if (lower == "ir" || lower == "ib" || lower == "ic" || lower == "tib") return "amps";
  if (lower == "hfe") return "hfe";
  return "";
}

int64_t TRX_ComputeLiveGraphExtents(double xa, double xb) {
  const TrxRunArray* xs = TRX_RunArrayOf(TRX_GraphConfig.xQuantity);
  const TrxRunArray* ys = TRX_RunArrayOf(TRX_GraphConfig.yQuantity);
  const double ya = CursorYA.Value;
  const double yb = CursorYB.Value;
  bool anyEntry = false;
  // Kept in locals while the run is read: stores into the globals could alias the run
  // arrays and would be made at every entry.
  double xMin = kNoExtent, yMin = kNoExtent, xMax = -kNoExtent, yMax = -kNoExtent;

  for (int64_t s = 0; s < kTrxSteps; ++s) {
    double atXA = 0.0, atXB = 0.0, atYA = 0.0, atYB = 0.0;
    bool crossedXA = false, crossedXB = false, crossedYA = false, crossedYB = false;
    bool hasPrevious = false;
    double px = 0.0, py = 0.0;
    int64_t valid = 0;
    const double* const xRow = xs != nullptr ? (*xs)[s] : nullptr;
    const double* const yRow = ys != nullptr ? (*ys)[s] : nullptr;
    const auto* const status = TRX_RunStatus[s];
    // The step's last recorded entry (index TRX_RunCount) takes no part.
    const int64_t end = std::min<int64_t>(TRX_RunCount[s], kTrxRunEntries - 1);
    for (int64_t e = 0; e < end; ++e) {
      if ((status[e] & 0xF0) != 0) continue;
      const double x = xRow != nullptr ? xRow[e] : 0.0;
      const double y = yRow != nullptr ? yRow[e] : 0.0;
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
      ++valid;
      anyEntry = true;
      if (hasPrevious) {
        if (!crossedXA) crossedXA = Crosses(px, py, x, y, xa, &atXA);
        if (!crossedXB) crossedXB = Crosses(px, py, x, y, xb, &atXB);
        if (!crossedYA) crossedYA = Crosses(py, px, y, x, ya, &atYA);
        if (!crossedYB) crossedYB = Crosses(py, px, y, x, yb, &atYB);
      }
      px = x;
      py = y;
      hasPrevious = true;
    }
    TRX_StepValueAtXA[s] = atXA;
    TRX_StepValueAtXB[s] = atXB;
    TRX_StepValueAtYA[s] = atYA;
    TRX_StepValueAtYB[s] = atYB;
    ALL_SetTracePointCount(s, valid);
  }
  GraphXMin = xMin;
  GraphXMax = xMax;
  GraphYMin = yMin;
  GraphYMax = yMax;

  if (!anyEntry) {
    // Nothing to show: a plain 0..1 range on both axes, which every scale can take.
    GraphXMin = 0.0;
    GraphXMax = 1.0;
    GraphYMin = 0.0;
    GraphYMax = 1.0;
    return 0;
  }
  const int64_t polarity = RunPolarity();
  if (polarity != 0) {
    ClampToPolarity(TRX_GraphConfig.xQuantity, polarity, &GraphXMin, &GraphXMax);
    ClampToPolarity(TRX_GraphConfig.yQuantity, polarity, &GraphYMin, &GraphYMax);
  }
  return 0;
}

int64_t TRX_InitTraceStyles() {
  for (int64_t t = 0; t < kTrxSteps; ++t) {
    const int64_t rgb = DefaultTraceColours[t] & 0xFFFFFF;
    ALL_SetTraceLook(t, rgb | (int64_t{0xFF} << 24), 2.0, "Solid");
    TraceTextColour[t] = rgb;
  }
  return 0;
}

int64_t TRX_ComputeGraphScale(double xLow, double xHigh, double yLow, double yHigh) {
  int64_t lastStep = 0;
  for (int64_t s = kTrxSteps - 1; s >= 0; --s) {
    if (TracePointCount[s] != 0) {
      lastStep = s;
      break;
    }
  }
  const double xPerUnit = xHigh == xLow ? 1.0 : static_cast<double>(PlotWidth) / (xHigh - xLow);
  const double yPerUnit = yHigh == yLow ? 1.0 : static_cast<double>(PlotHeight) / (yHigh - yLow);
  const double xOffset = static_cast<double>(PlotLeft) - xLow * xPerUnit;
  const double yOffset = static_cast<double>(PlotTop + PlotHeight) + yLow * yPerUnit;
  const TrxRunArray* xs = TRX_RunArrayOf(TRX_GraphConfig.xQuantity);
  const TrxRunArray* ys = TRX_RunArrayOf(TRX_GraphConfig.yQuantity);
  const TrxRunArray* steps = TRX_RunArrayOf(TRX_StepSource);

  for (int64_t s = 0; s <= lastStep; ++s) {
    const int64_t points = std::clamp<int64_t>(TracePointCount[s], 0, kTrxRunEntries);
    const double* const xRow = xs != nullptr ? (*xs)[s] : nullptr;
    const double* const yRow = ys != nullptr ? (*ys)[s] : nullptr;
    const double* const base = TRX_RunTIB_A[s];
    const double* const collector = TRX_RunIC_A[s];
    double* const gain = TRX_RunHFE[s];
    for (int64_t p = 0; p < points; ++p) {
      // The gain first: it may be the quantity shown on an axis.
      gain[p] = base[p] == 0.0 ? 0.0 : collector[p] / base[p];
      const double x = xRow != nullptr ? xRow[p] : 0.0;
      const double y = yRow != nullptr ? yRow[p] : 0.0;
      TraceValueX[s][p] = x;
      TraceValueY[s][p] = y;
      ALL_SetTracePoint(s, p, x * xPerUnit + xOffset, yOffset - y * yPerUnit);
    }
    if (points > 0) TraceStepValue[s] = ValueAt(steps, s, points - 1);
  }
  return 0;
}
