// The PWX70's value table and big-number view.
#include "power/pwx_value_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/hit_ids.h"
#include "graph/mouse.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "power/pwx_hit_ids.h"
#include "power/pwx_state.h"

namespace {

// One series of the value table.
struct Series {
  // The pointer is copied into the table at the first SeriesOf call, so each history must keep its
  // address from then on.
  const double* values;
  const char* name;
  const char* unit;
  int64_t colour;   // 0x00BBGGRR
};

// The histories are blocks mapped at start-up (pwx_state.h), so the table is made on
// its first use, not during static initialisation.
const Series& SeriesOf(int64_t mode) {
  static const Series kSeries[] = {
      {PWX_BlockVrms, "Vrms", "V", 0x00C8FF},                  // RGB 255, 200, 0
      {PWX_BlockIrms, "Irms", "A", 0xFFA000},                  // RGB 0, 160, 255
      {PWX_BlockFrequency, "Frequency", "Hz", 0x80FF00},       // RGB 0, 255, 128
      {PWX_BlockPower, "P active", "W", 0x6464FF},             // RGB 255, 100, 100
      {PWX_BlockApparentPower, "S apparent", "VA", 0xFF64C8},  // RGB 200, 100, 255
  };
  // A mode outside the table takes the nearest end: -1 gives Vrms, 7 gives S apparent. The upper
  // bound 4 is the table's last index and has to grow with it.
  return kSeries[std::clamp<int64_t>(mode, 0, 4)];
}

constexpr int64_t kTableFont = 9;
constexpr int64_t kTitleStrip = 14;       // strip height above the plot
constexpr int64_t kMinimumSide = 10;
constexpr int64_t kFrameColour = 0x505050;   // RGB 80, 80, 80
constexpr int64_t kBlocksPerSecond = 100;    // hundredths: 0.1 s shows 10 -> 20 blocks
constexpr int64_t kFewestBlocks = 20;
constexpr int64_t kMostBlocks = 10000;
constexpr int64_t kTitleHitHeight = 16;

constexpr int64_t kFontSymbol = 4;
constexpr int64_t kFontDescription = 5;
constexpr int64_t kFontValue = 6;
constexpr int64_t kFontUnit = 7;

int Px(int64_t v) { return static_cast<int>(v); }

std::string Fixed3(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

int64_t PWX_DrawValueTable(int64_t image) {
  ALL_DragSubGraphHeight();
  const int64_t x = GraphPlotRect.X;
  const int64_t width = GraphPlotRect.Width;
  const int64_t top = SubGraphLayout.Y + kTitleStrip;
  // The 2 leaves a row for the frame's bottom line and one spare: a strip height of 100 gives 84
  // plot rows from Y + 14, with the frame line at Y + 98.
  const int64_t height = SubGraphLayout.Height - kTitleStrip - 2;
  if (width < kMinimumSide || height < kMinimumSide) return 0;

  // Index n - 1 is taken as the newest block; the clamp keeps every index below inside the
  // history.
  const int64_t n = std::clamp<int64_t>(PWX_BlockCount, 0, kPwxHistoryBlocks);
  // At 0.5 s this asks for 50 blocks. With 200 stored, blocks 150 to 199 are plotted; with 30
  // stored, those 30 are stretched over the full width.
  int64_t shown = std::clamp<int64_t>(
      static_cast<int64_t>(std::llround(PWX_TimebaseSeconds * kBlocksPerSecond)), kFewestBlocks,
      kMostBlocks);
  int64_t firstBlock = 0;
  if (n > shown) {
    firstBlock = n - shown;
  } else {
    shown = n;
  }
  const Series& series = SeriesOf(PWX_ValueTableMode);

  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  plat::SetDrawingFont(kTableFont);
  // The frame lies one pixel outside the plot on each side, so neither the background box nor the
  // trace paints over it.
  const int fx = Px(x - 1), fy = Px(top - 1), fw = Px(width + 2), fh = Px(height + 2);
  plat::Line(fx, fy, fx + fw - 1, fy, kFrameColour);
  plat::Line(fx, fy + fh - 1, fx + fw - 1, fy + fh - 1, kFrameColour);
  plat::Line(fx, fy, fx, fy + fh - 1, kFrameColour);
  plat::Line(fx + fw - 1, fy, fx + fw - 1, fy + fh - 1, kFrameColour);
  plat::Box(Px(x), Px(top), Px(width), Px(height), colours.graphBackground);

  double latest = 0.0;
  // With fewer than two blocks there is no trace, and the title shows 0.000 even if one block is
  // stored.
  if (n >= 2 && shown >= 1) {
    double low = 1e308, high = -1e308;
    for (int64_t k = firstBlock; k < firstBlock + shown; ++k) {
      if (k < 0 || k >= n) continue;
      low = std::min(low, series.values[k]);
      high = std::max(high, series.values[k]);
    }
    double span = high - low;
    // A flat series would divide by zero below. At a constant 230 the range becomes 229 to 231,
    // then 228.8 to 231.2 with the margins, which puts the line at mid-height.
    if (span == 0.0) {
      low -= 1.0;
      high += 1.0;
      span = high - low;
    }
    low -= 0.1 * span;
    high += 0.1 * span;
    span = high - low;
    int previousY = 0;
    for (int64_t c = 0; c < width; ++c) {
      // Integer scaling picks one block per column. 100 blocks over 400 columns repeat each block
      // four times; 2000 blocks show every fifth, though the skipped ones still count towards low
      // and high.
      const int64_t k = std::clamp<int64_t>(firstBlock + (c * shown) / width, 0, n - 1);
      const double fraction = (series.values[k] - low) / span;
      double yy = static_cast<double>(top + height) - fraction * static_cast<double>(height);
      // A NaN sample lands on the bottom row. An infinite one makes the span infinite, which sends
      // every column there. The test must come before llround, which has no defined result for
      // such values.
      if (!std::isfinite(yy)) yy = static_cast<double>(top + height - 1);
      const int y = Px(std::clamp<int64_t>(static_cast<int64_t>(std::llround(yy)), top,
                                           top + height - 1));
      if (c > 0) plat::Line(Px(x + c - 1), previousY, Px(x + c), y, series.colour);
      previousY = y;
    }
    latest = series.values[n - 1];
  }

  const std::string title =
      std::string(series.name) + "  " + Fixed3(latest) + " " + series.unit;
  // The title lies inside the plot, so it is drawn without a background to keep the trace visible;
  // the mode is put back for later drawing.
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(Px(x + 4), Px(top + 2), title, series.colour);
  plat::SetDrawingMode(plat::kDrawDefault);
  ALL_SetHitArea(kHitPwxValueTable, x, top, x + width, top + kTitleHitHeight);
  ALL_DrawSubGraphSplitter(SubGraphLayout.X, SubGraphLayout.Y, SubGraphLayout.Width);
  plat::StopDrawing();
  return 0;
}

int64_t PWX_DrawAltView(int64_t, int64_t, int64_t, int64_t, int64_t) {
  if (PWX_ViewMode == 2) PWX_DrawBigNumbers();
  return 0;
}

int64_t PWX_DrawBigNumbers() {
  if (!plat::StartDrawing(plat::ImageTarget(kMainDisplayImage))) return 0;
  // Slot 0 is never drawn. A last slot below the first is raised to it, so first 3 and last 1
  // still draw row 3.
  const int64_t first = std::clamp<int64_t>(PWX_BigNumberFirst, 1, kReadoutSlots - 1);
  const int64_t last = std::clamp<int64_t>(PWX_BigNumberLast, first, kReadoutSlots - 1);
  const int64_t pair = PWX_BigTextHeight + PWX_BigNumberGap;
  for (int64_t i = first; i <= last; ++i) {
    const int64_t* box = PWX_ReadoutBox[i];
    const int64_t cx = box[1], cy = box[2], cw = box[3], ch = box[4];
    const int64_t p35 = box[5], p38 = box[6], p75 = box[7], p78 = box[8];
    const int64_t fill = (i - first) % 2 == 0 ? colours.controlPaper : colours.controlPaperActive;
    const int64_t ink = colours.controlText;
    plat::Box(Px(cx), Px(cy), Px(cw), Px(ch), fill);

    const std::string& symbol = PWX_ReadoutSymbol[i];
    plat::SetDrawingFont(kFontSymbol);
    // The two lines are centred as a pair: with a cell height of 80, text height 24 and gap 6, the
    // symbol starts at cy + 25 and the description at cy + 49. A cell no taller than the pair
    // shows the symbol alone.
    if (pair < ch) {
      const int64_t symbolTop = cy + ch / 2 - pair / 2;
      if (!symbol.empty()) {
        plat::DrawText(Px(p35 - plat::TextWidth(symbol)), Px(symbolTop), symbol, ink, fill);
      }
      const std::string& description = PWX_ReadoutDescription[i];
      plat::SetDrawingFont(kFontDescription);
      if (!description.empty()) {
        plat::DrawText(Px(p35 - plat::TextWidth(description)), Px(symbolTop + PWX_BigTextHeight),
                       description, ink, fill);
      }
    } else if (!symbol.empty()) {
      plat::DrawText(Px(p35 - plat::TextWidth(symbol)),
                     Px(cy + ch / 2 - plat::TextHeight(symbol) / 2), symbol, ink, fill);
    }

    const std::string& valueText = PWX_ReadoutValue[i];
    if (!valueText.empty()) {
      // The leading space counts in the measured width, so the digits still end at p75.
      const std::string value = " " + valueText;
      plat::SetDrawingFont(kFontValue);
      plat::DrawText(Px(p75 - plat::TextWidth(value)),
                     Px(cy + ch / 2 - plat::TextHeight(value) / 2 + 1), value, ink, fill);
    }
    const std::string& unit = PWX_ReadoutUnit[i];
    if (!unit.empty()) {
      plat::SetDrawingFont(kFontUnit);
      plat::DrawText(Px(p78), Px(cy + ch / 2 - plat::TextHeight(unit) / 2), unit, ink, fill);
    }
    // Drawn last, so that a wide text with its filled background cannot cover the divider.
    plat::Box(Px(p38), Px(cy), 1, Px(ch), ink);
  }
  plat::StopDrawing();
  return 0;
}
