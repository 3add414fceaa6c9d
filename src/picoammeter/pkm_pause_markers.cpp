// The picoammeters' pause markers.
#include "picoammeter/pkm_pause_markers.h"

#include <algorithm>
#include <cmath>

#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_strip_chart.h"
#include "picoammeter/pkm_time.h"
#include "platform/draw.h"

namespace {

// Turns the segment table into marks on a finished plot. Pause k lies between sample SegmentEnd[k]
// and sample SegmentStart[k + 1]; PKM_DrawPauseMarkers maps both indices to x, over the whole
// record or the strip's window, and picks the marks by label mode. DrawGap paints paper over what
// is already there, so the markers have to come after the traces.
constexpr int64_t kDashGrey = 0x808080;
constexpr int64_t kPauseTextColour = 0xA08C8C8C;   // 0xAABBGGRR: grey 140, alpha 160
constexpr int64_t kRangeTextColour = 0xFF0000FF;   // opaque red
constexpr int64_t kTimeFont = 20;
constexpr int64_t kCaptionFont = 18;
constexpr int64_t kMinGap = 40;
constexpr int64_t kBandHeight = 22;

int I(int64_t v) { return static_cast<int>(v); }

// Strokes of 4 pixels every 12, counted from the bottom so that neighbouring lines have their
// dashes level: from 100 they run 100 to 96, then 88 to 84.
void DashedLine(int64_t x, int64_t top, int64_t bottom) {
  for (int64_t y = bottom; y >= top; y -= 12) plat::Line(I(x), I(y), I(x), I(y - 4), kDashGrey);
}

struct Plot {
  int64_t left, top, width, height;
  int64_t Bottom() const { return top + height; }
};

// The gap of one pause on the strip chart: paper over the traces, the resume time
// under it, the duration and range change written upwards across it.
void DrawGap(const Plot& p, int64_t x1, int64_t x2, int64_t k, int64_t e, int64_t s, bool dual) {
  // The fill stays strictly between the two dashed lines. For x1 100 and x2 140 it starts at 101
  // and is 39 wide, so columns 100 and 140 keep their dashes.
  int64_t gx = std::max(x1 + 1, p.left);
  int64_t gw = std::min(x2 - x1 - 1, p.left + p.width - gx);
  if (gw <= 0) return;
  plat::Box(I(gx), I(p.top), I(gw), I(p.height), colours.graphPaper);
  plat::Box(I(gx), I(p.Bottom()), I(gw), I(kBandHeight), colours.graphBackground);
  // Indexes the sample times directly; the caller has checked that e and s lie inside the record.
  const int64_t stamp = PKM_SampleTimeMs[s];
  // The resume time follows the axis labels: true UTC in the UTC mode.
  const int64_t seconds = timeDisplayMode == 3 ? PKM_StampUtcSeconds(stamp) : PKM_StampSeconds(stamp);
  plat::SetDrawingFont(kTimeFont);
  plat::DrawText(I(x1 + 2), I(p.Bottom() + 5), PKM_TimeOfDay(seconds), colours.graphText, colours.graphBackground);

  // Blending is needed for the alpha byte of the caption colour to take effect; it is reset below,
  // as the mode outlives this call.
  plat::SetDrawingMode(plat::kDrawAlphaBlend);
  plat::SetDrawingFont(kCaptionFont);
  const std::string pause = PKM_PauseText(PKM_SampleTimeMs[e], stamp);
  const std::string range = PKM_PauseRangeText(k, dual);
  const int tw = plat::TextWidth(pause);
  const int th = plat::TextHeight(pause);
  if (tw > 0) {
    // Turned upright, a text takes its height across the gap and its width along it:
    // both texts stand side by side, centred in the gap and on the plot's middle.
    const int rw = range.empty() ? 0 : plat::TextWidth(range);
    const int rh = range.empty() ? 0 : plat::TextHeight(range);
    const int middle = I(p.top + p.height / 2);
    // With a gap 39 wide and both texts 12 high, the margin is (39 - 12 - 16) / 2 = 5; the second
    // text starts 16 further right, its height plus 4 of spacing.
    const int x = I(gx) + (I(gw) - th - (range.empty() ? 0 : rh + 4)) / 2;
    // The text runs upwards, so it starts half its length below the plot's middle.
    plat::DrawRotatedText(x, middle + tw / 2, pause, kPauseTextColour);
    if (!range.empty()) plat::DrawRotatedText(x + th + 4, middle + rw / 2, range, kRangeTextColour);
  }
  plat::SetDrawingMode(plat::kDrawDefault);
}

}  // namespace

std::string PKM_PauseText(int64_t beforeMs, int64_t afterMs) {
  return "RECORDING PAUSED FOR " + PKM_DurationText(afterMs - beforeMs);
}

std::string PKM_PauseRangeText(int64_t k, bool dual) {
  // Slot k + 1 is read as well, so the last slot has no pause after it.
  if (k < 0 || k + 1 >= kSegmentSlots) return "";
  std::string text;
  // An empty label means the range is unknown on that side, which does not count as a change.
  const auto changed = [](const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && from != to;
  };
  if (changed(SegmentCh1RangeFrom[k], SegmentCh1RangeTo[k + 1])) {
    text = std::string(dual ? "CH1 RANGE: " : "RANGE: ") + SegmentCh1RangeFrom[k] + " -> " + SegmentCh1RangeTo[k + 1];
  }
  if (dual && changed(SegmentCh2RangeFrom[k], SegmentCh2RangeTo[k + 1])) {
    if (!text.empty()) text += "  |  ";
    text += "CH2 RANGE: " + SegmentCh2RangeFrom[k] + " -> " + SegmentCh2RangeTo[k + 1];
  }
  return text;
}

int64_t PKM_DrawPauseMarkers(int64_t output, int64_t left, int64_t top, int64_t width, int64_t height,
                             int64_t wholeRecord, int64_t drawingOpen) {
  const int64_t n = std::min<int64_t>(SessionSampleCount, kPkmRecordMax);
  // The loop reads SegmentStart[k + 1], hence one pause fewer than there are slots.
  const int64_t pauses = std::min<int64_t>(SegmentIndex, kSegmentSlots - 1);
  if (pauses < 1 || n <= 0) return 0;
  int64_t h = 0;
  int64_t l = n - 1;
  int64_t span = n;
  if (wholeRecord != 1) {
    // Without a known sample rate the window falls back to 100 samples, which keeps the divisor in
    // x() above zero.
    span = PKM_SampleRateHz > 0 ? PKM_StripWindowLength(PKM_WindowSeconds, PKM_SampleRateHz) : 100;
    const PkmWindow w = PKM_StripWindow(n, span, PKM_OverviewSelectionStart);
    h = w.first;
    l = w.last;
  }
  if (span <= 0 || width <= 0) return 0;
  const Plot p{left, top, width, height};
  // Multiplies before dividing to keep the precision: with left 50, width 600, span 300 and h
  // 1000, sample 1150 lands at 50 + 150 * 600 / 300 = 350.
  const auto x = [&](int64_t i) { return left + (i - h) * width / span; };
  const bool opened = drawingOpen != 1;
  if (opened && !plat::StartDrawing(plat::ImageTarget(output))) return 0;
  const bool dual = activeInstrument == "PKM620";
  const bool timeOfDay = timeDisplayMode == 2 || timeDisplayMode == 3;
  for (int64_t k = 0; k < pauses; ++k) {
    const int64_t e = SegmentEnd[k];
    const int64_t s = SegmentStart[k + 1];
    if (!timeOfDay) {
      // In the other label modes a single line at the resume sample is enough, drawn only when
      // that sample is in view.
      if (h <= s && s <= l) DashedLine(x(s), top, p.Bottom());
      continue;
    }
    // Skips a pause only when both ends lie off the same side; one that straddles an edge is kept
    // and clamped below.
    if ((e > l && s > l) || (e < h && s < h)) continue;
    int64_t x1 = x(e);
    int64_t x2 = x(s);
    // Positions follow sample numbers, not time, so even a long pause can be a pixel or two wide.
    // Ends at 200 and 202 are spread around 201 to 181 and 221, making room for the texts.
    if (wholeRecord != 1 && x2 - x1 < kMinGap) {
      const int64_t c = (x1 + x2) / 2;
      x1 = c - kMinGap / 2;
      x2 = c + kMinGap / 2;
    }
    // Clamped after the widening, which can push an end outside the plot.
    x1 = std::clamp(x1, left, left + width);
    x2 = std::clamp(x2, left, left + width);
    DashedLine(x1, top, p.Bottom());
    DashedLine(x2, top, p.Bottom());
    // The texts read the samples on either side of the pause: only when both exist.
    if (wholeRecord != 1 && x2 > x1 + 1 && e >= 0 && e < n && s >= 0 && s < n) DrawGap(p, x1, x2, k, e, s, dual);
  }
  if (opened) plat::StopDrawing();
  return 0;
}
