// Plotting of the trace store and the default trace colours. The traces are stroked
// into a layer that is kept while the store, the axis scales, the plot rectangle and
// the display's size stay as they were, and drawn from it at every frame.
#include "graph/traces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graph_state.h"
#include "graph/screen.h"
#include "graph/trace_thin.h"
#include "graph/traces_testing.h"
#include "platform/draw.h"
#include "platform/ui.h"

namespace {

// 0x00BBGGRR: white, red, green, blue, RGB(115,124,112), RGB(255,192,203), yellow,
// RGB(0,136,0).
constexpr std::array<int64_t, 8> kTraceColourCycle = {
    0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x707C73, 0xCBC0FF, 0x00FFFF, 0x008800,
};

// The clamping rectangle of one plot, in whole pixels.
struct Bounds {
  double left, top, right, bottom;
};

// What the traces' layer was stroked from, besides the store's contents.
struct LayerKey {
  uint64_t storeChanges = 0;
  int64_t left = 0, top = 0, width = 0, height = 0;   // the plot rectangle
  int imageWidth = 0, imageHeight = 0;                // the display image
  double xSign = 0, xMantissa = 0, xDecade = 0;       // the axis scales
  double ySign = 0, yMantissa = 0, yDecade = 0;
  bool operator==(const LayerKey&) const = default;
};

// The layer holding the stroked traces; main thread.
struct TraceLayer {
  int64_t number = 0;   // 0 until first made
  bool current = false;
  LayerKey key;
  int64_t redraws = 0;
};

TraceLayer gLayer;

std::vector<TracePixel> gFigure;        // the figure being built; kept for its capacity
std::vector<plat::PathPoint> gPath;     // the thinned figure, as the path takes it

bool StrokeStyleOf(const std::string& style, plat::StrokeStyle* out) {
  if (style == "Solid") {
    *out = plat::kStrokeSolid;
  } else if (style == "Dash") {
    *out = plat::kStrokeDash;
  } else if (style == "Dot") {
    *out = plat::kStrokeDot;
  } else {
    return false;
  }
  return true;
}

// v rounded to a whole number, halves to even (as nearbyint in the default rounding
// mode) for |v| < 2^51: adding 1.5 x 2^52 leaves no bits for a fraction, and taking it
// away again gives the rounded value. Inline, where nearbyint is a library call.
inline double RoundToWhole(double v) {
  constexpr double kNoFraction = 6755399441055744.0;
  return (v + kNoFraction) - kNoFraction;
}

// Adds points first..last (inclusive) of trace t to the path as one figure, thinned
// to what its pixel columns show; points that are not finite are left out.
void AddFigure(int64_t t, int64_t first, int64_t last, const Bounds& b) {
  gFigure.resize(static_cast<size_t>(last - first + 1));
  TracePixel* const figure = gFigure.data();
  const double* const xs = TraceX[t];
  const double* const ys = TraceY[t];
  size_t count = 0;
  for (int64_t p = first; p <= last; ++p) {
    const double rawX = xs[p];
    const double rawY = ys[p];
    if (!std::isfinite(rawX) || !std::isfinite(rawY)) continue;
    // The bounds are whole pixels: clamped first, the values stay small enough for
    // RoundToWhole, and rounding a clamped value gives the clamped rounded value.
    figure[count++] = {RoundToWhole(std::clamp(rawX, b.left, b.right)),
                       RoundToWhole(std::clamp(rawY, b.top, b.bottom))};
  }
  const size_t n = ALL_ThinToPixelColumns(figure, count, figure);
  if (n == 0) return;
  gPath.resize(n);
  for (size_t i = 0; i < n; ++i) gPath[i] = {figure[i].x, figure[i].y};
  plat::MovePathCursor(gPath[0].x, gPath[0].y);
  plat::AddPathLines(gPath.data() + 1, n - 1);
}

void StrokeFigure(int64_t t, int64_t first, int64_t last, const Bounds& b, double width,
                  plat::StrokeStyle style) {
  AddFigure(t, first, last, b);
  plat::StrokePath(width, style);
}

void PlotTrace(int64_t t, const Bounds& b) {
  const int64_t n = std::min(TracePointCount[t], kTracePointSlots);
  if (n < 2) return;
  const double width = TraceWidth[t];
  plat::StrokeStyle style = plat::kStrokeSolid;
  const bool styled = StrokeStyleOf(TraceStyle[t], &style);
  plat::SetVectorSourceColour(TraceColour[t]);

  const int64_t* flags = TracePointFlag[t];
  const bool anyFlag = std::any_of(flags, flags + n, [](int64_t f) { return f != 0; });
  if (!anyFlag) {
    if (styled) StrokeFigure(t, 0, n - 1, b, width, style);
    return;
  }
  // Runs of equal flags; a run ends at the first point of the next run (the segment
  // into it belongs to the ending run) or at the last point.
  int64_t runStart = 0;
  int64_t runFlag = flags[0];
  for (int64_t k = 1; k < n; ++k) {
    if (flags[k] == runFlag && k != n - 1) continue;
    if (runFlag != 0) {
      StrokeFigure(t, runStart, k, b, width, plat::kStrokeDot);
    } else if (styled) {
      StrokeFigure(t, runStart, k, b, width, style);
    }
    runStart = k;
    runFlag = flags[k];
  }
}

}  // namespace

int64_t ALL_SetDefaultTraceColours() {
  for (int64_t i = 0; i < kDefaultTraceColourSlots; ++i) {
    DefaultTraceColours[i] = kTraceColourCycle[static_cast<size_t>(i) % kTraceColourCycle.size()];
  }
  return 0;
}

int64_t ALL_PlotTraces(int64_t /*output*/, int64_t left, int64_t top, int64_t width,
                       int64_t height) {
  if (width <= 0 || height <= 0 || !plat::ImageExists(kMainDisplayImage)) return 0;
  const LayerKey key{TraceStoreChanges,
                     left, top, width, height,
                     plat::ImageWidth(kMainDisplayImage), plat::ImageHeight(kMainDisplayImage),
                     GraphXSign, GraphXFullScaleMantissa, GraphXDecade,
                     GraphYSign, GraphYFullScaleMantissa, GraphYDecade};
  if (!gLayer.current || !(gLayer.key == key) || !plat::LayerExists(gLayer.number)) {
    gLayer.current = false;
    gLayer.number = plat::StartLayerDrawing(gLayer.number != 0 ? gLayer.number : plat::kNewNumber,
                                            key.imageWidth, key.imageHeight);
    if (gLayer.number == 0) return 0;
    const Bounds b{static_cast<double>(left), static_cast<double>(top),
                   static_cast<double>(left + width), static_cast<double>(top + height)};
    for (int64_t t = 0; t < kPlottedTraces; ++t) PlotTrace(t, b);
    plat::StopVectorDrawing();
    gLayer.key = key;
    gLayer.current = true;
    ++gLayer.redraws;
  }
  plat::DrawLayer(gLayer.number, plat::ImageTarget(kMainDisplayImage));
  return 0;
}

int64_t ALL_TraceLayerRedraws() { return gLayer.redraws; }

int64_t ALL_DrawLine(int64_t output, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                     int64_t colour) {
  if (!plat::StartDrawing(plat::ImageTarget(output))) return 0;
  plat::Line(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
             static_cast<int>(y2), colour);
  plat::StopDrawing();
  return 0;
}
