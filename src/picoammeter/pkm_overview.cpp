// The picoammeters' overview strip.
#include "picoammeter/pkm_overview.h"

#include <algorithm>
#include <cmath>

#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/hit_ids.h"
#include "graph/mouse.h"
#include "picoammeter/pkm_pause_markers.h"
#include "picoammeter/pkm_state.h"
#include "platform/draw.h"

namespace {

// Draws the whole record as vertical min/max lines and turns marker drags into the start of the
// strip chart's window. PKM_OverviewSelectionStart joins the two: -1 follows the live end, while a
// sample number holds the window in place. Each draw applies the drags first, then derives the
// window and the marker pixels from the selection, and paints last, so the picture already shows
// the drag. Painting a marker also registers its hit area.
constexpr int64_t kTitleGap = 14;      // above the strip: the markers' handles
constexpr int64_t kMinSide = 10;
constexpr int64_t kFrameGrey = 0x505050;
constexpr int64_t kYellow = 0x00FFFF, kDarkYellow = 0x008080;
constexpr int64_t kCyan = 0xFFFF00, kDarkCyan = 0x808000;
constexpr int64_t kLiveGreen = 0x00B400;
constexpr int64_t kBlack = 0x000000;
constexpr int64_t kHandleFont = 9;
constexpr double kTiny = 1e-12;

int I(int64_t v) { return static_cast<int>(v); }

// NaN and infinity become 0, because llround has no defined result for them.
int64_t Round(double v) { return std::isfinite(v) ? std::llround(v) : 0; }

struct Strip {
  int64_t left, top, width, height;
  int64_t Bottom() const { return top + height; }
};

// One channel's columns; the record's range gives lo .. lo + span.
void DrawColumns(const Strip& s, const double* v, int64_t n, double lo, double span, int64_t a, int64_t b,
                 int64_t bright, int64_t dark) {
  for (int64_t c = 0; c < s.width; ++c) {
    // Column c runs from sample c * n / width to (c + 1) * n / width inclusive. With 2000 samples
    // on 500 pixels, column 10 covers 40 to 44 and column 11 starts at 44; the shared sample joins
    // the lines. The last column would end at 2000 and is held to 1999.
    int64_t e = (c + 1) * n / s.width;
    e = std::min(e, n - 1);
    const int64_t start = std::min(c * n / s.width, e);
    double mn = v[start];
    double mx = v[start];
    for (int64_t i = start + 1; i <= e; ++i) {
      mn = std::min(mn, v[i]);
      mx = std::max(mx, v[i]);
    }
    const double h = static_cast<double>(s.height);
    // Pixel rows grow downwards, so the maximum gives the top of the line and the minimum its
    // bottom.
    int64_t yTop = Round(static_cast<double>(s.Bottom()) - (mx - lo) / span * h);
    int64_t yBottom = Round(static_cast<double>(s.Bottom()) - (mn - lo) / span * h);
    // The scale comes from a thinned scan of the record, so a peak it skipped can reach past the
    // top edge and is cut off there.
    yTop = std::max(yTop, s.top);
    yBottom = std::min(yBottom, s.Bottom());
    yBottom = std::max(yBottom, yTop);
    plat::Line(I(s.left + c), I(yTop), I(s.left + c), I(yBottom), a <= c && c <= b ? bright : dark);
  }
}

void DrawMarker(const Strip& s, double pixel, const char* letter, int64_t colour, int64_t hitId) {
  const int64_t x = Round(pixel);
  // Strokes of 2 pixels every 4 make a dashed line, the last one cut at the strip's bottom.
  for (int64_t y = s.top; y <= s.Bottom(); y += 4) {
    plat::Line(I(x), I(y), I(x), I(std::min(y + 2, s.Bottom())), colour);
  }
  plat::Box(I(x - 7), I(s.top - 12), 14, 12, colour);
  plat::SetDrawingFont(kHandleFont);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  const int w = plat::TextWidth(letter);
  const int h = plat::TextHeight(letter);
  plat::DrawText(I(x) - w / 2, I(s.top - 6) - h / 2, letter, kBlack);
  // Puts the text mode back, since the drawing pass goes on after this marker.
  plat::SetDrawingMode(plat::kDrawDefault);
  // The hit area takes in the handle and the full height of the line, 7 pixels to either side, so
  // the thin line is easy to grab.
  ALL_SetHitArea(hitId, x - 7, s.top - 12, x + 7, s.Bottom());
}

}  // namespace

// With left 100, width 500, 2000 samples and a window of 400, pixel 350 lies over sample 1000:
// marker A gives 1000 and marker B 600. Marker A at pixel 500 gives 1600, which is n - length, and
// so returns -1.
int64_t PKM_OverviewSelection(bool markerB, int64_t x, int64_t left, int64_t width, int64_t n, int64_t length) {
  if (width <= 0 || n <= 0) return -1;
  int64_t selection = (x - left) * n / width;
  if (markerB) selection -= length;
  selection = std::max<int64_t>(selection, 0);
  // A record no longer than the window is left out, as every selection would pass the second test.
  if (n > length && selection >= n - length) selection = -1;
  return selection;
}

int64_t PKM_DrawOverviewStrip(int64_t image) {
  // Runs before the layout is read, so the strip is measured at its new height.
  ALL_DragSubGraphHeight();
  const Strip s{GraphPlotRect.X, SubGraphLayout.Y + kTitleGap, GraphPlotRect.Width,
                SubGraphLayout.Height - kTitleGap - 2};
  if (s.width < kMinSide || s.height < kMinSide) return 0;
  const int64_t n = std::clamp<int64_t>(SessionSampleCount, 0, kPkmRecordMax);
  const bool dual = activeInstrument == "PKM620";
  const double raw = std::round(PKM_WindowSeconds * PKM_SampleRateHz);
  // A window of 10 s at 50 Hz is 500 samples. A product that is not finite or is below 1 gives 1,
  // and the upper limit keeps the cast to an integer in range.
  const int64_t length = std::isfinite(raw) && raw >= 1 ? static_cast<int64_t>(std::min(raw, 1e12)) : 1;

  // Both markers being disabled marks a fresh start: they are switched on and the window follows
  // the live end.
  if (OverviewMarkerA.Enabled == 0 && OverviewMarkerB.Enabled == 0) {
    PKM_OverviewSelectionStart = -1;
    OverviewMarkerA.Enabled = 1;
    OverviewMarkerB.Enabled = 1;
  }
  if (n > 0) {
    // Marker A takes precedence if both are flagged as dragging. On an empty record a drag leaves
    // the selection unchanged.
    if (OverviewMarkerA.Dragging == 1) {
      PKM_OverviewSelectionStart = PKM_OverviewSelection(false, OverviewMarkerA.DragPixel, s.left, s.width, n, length);
    } else if (OverviewMarkerB.Dragging == 1) {
      PKM_OverviewSelectionStart = PKM_OverviewSelection(true, OverviewMarkerB.DragPixel, s.left, s.width, n, length);
    }
  }
  const int64_t lastStart = n > length ? n - length : 0;
  int64_t start = PKM_OverviewSelectionStart >= 0 ? PKM_OverviewSelectionStart : lastStart;
  // Only the local start is limited; the stored selection keeps its value. With 2000 samples and a
  // window of 400, a selection of -1 gives start 1600 and an end of 2000, which becomes 1999.
  start = std::clamp<int64_t>(start, 0, lastStart);
  int64_t end = start + length;
  if (n > 0 && end >= n) end = n - 1;
  if (n > 0) {
    OverviewMarkerA.Pixel = std::max(static_cast<double>(s.left) + static_cast<double>(start) * s.width / n,
                                     static_cast<double>(s.left));
    OverviewMarkerB.Pixel = std::min(static_cast<double>(s.left) + static_cast<double>(end) * s.width / n,
                                     static_cast<double>(s.left + s.width));
  } else {
    OverviewMarkerA.Pixel = static_cast<double>(s.left);
    OverviewMarkerB.Pixel = static_cast<double>(s.left + s.width);
  }

  // A pass already open is used and left open; only a pass started here is stopped at the end.
  const bool opened = IsDrawingStarted == 0;
  if (opened && !plat::StartDrawing(plat::ImageTarget(image))) return 0;
  plat::Box(I(s.left - 1), I(s.top - 1), I(s.width + 2), I(s.height + 2), kFrameGrey);
  plat::Box(I(s.left), I(s.top), I(s.width), I(s.height), colours.graphBackground);
  if (n > 0) {
    // Thins the scan for long records: 50000 samples give a step of 5, and fewer than 20000
    // samples are looked at whatever the length.
    const int64_t step = std::max<int64_t>(n / 10000, 1);
    double mn = PKM_SampleCh1[0];
    double mx = PKM_SampleCh1[0];
    for (int64_t i = 0; i < n; i += step) {
      mn = std::min(mn, PKM_SampleCh1[i]);
      mx = std::max(mx, PKM_SampleCh1[i]);
      if (dual) {
        mn = std::min(mn, PKM_SampleCh2[i]);
        mx = std::max(mx, PKM_SampleCh2[i]);
      }
    }
    double a = std::max(std::fabs(mn), std::fabs(mx));
    // A record of zeros would give a span of 0 and a division by it in DrawColumns.
    if (!std::isfinite(a) || a == 0.0) a = kTiny;
    const double span = 2 * a * 1.1;   // -A .. A widened by 5 % of 2A on each side
    const double lo = -a - 0.1 * a;
    const int64_t ca = Round(OverviewMarkerA.Pixel - static_cast<double>(s.left));
    const int64_t cb = Round(OverviewMarkerB.Pixel - static_cast<double>(s.left));
    // Both channels share one scale, so their heights can be compared; channel 2 is drawn over
    // channel 1.
    DrawColumns(s, PKM_SampleCh1, n, lo, span, ca, cb, kYellow, kDarkYellow);
    if (dual) DrawColumns(s, PKM_SampleCh2, n, lo, span, ca, cb, kCyan, kDarkCyan);
  }
  PKM_DrawPauseMarkers(image, s.left, s.top, s.width, s.height, 1, 1);
  DrawMarker(s, OverviewMarkerA.Pixel, "C", colours.graphMajor, kHitOverviewMarkerA);
  // The right-hand marker turns green while the window follows the live end.
  DrawMarker(s, OverviewMarkerB.Pixel, "D", PKM_OverviewSelectionStart == -1 ? kLiveGreen : colours.graphMajor,
             kHitOverviewMarkerB);
  ALL_DrawSubGraphSplitter(SubGraphLayout.X, SubGraphLayout.Y, SubGraphLayout.Width);
  if (opened) plat::StopDrawing();
  return 0;
}
