// The picoammeters' part of the main graph.
#include "picoammeter/pkm_graph_draw.h"

#include <string>
#include <vector>

#include "common/units.h"
#include "graph/graph_state.h"
#include "graph/grid.h"
#include "picoammeter/pkm_pause_markers.h"
#include "picoammeter/pkm_state.h"
#include "platform/draw.h"

namespace {

// Supplies the texts, key rows, markers and overlay lines that the shared graph drawing asks for
// through a GraphDrawing table. The callbacks read the picoammeters' global state at each call, so
// a changed range or null shows at the next draw. The two models share the titles and the pause
// markers and differ in the row under the time axis and in the overlay lines.
constexpr int64_t kStatusFont = 18;           // Calibri 11 pt bold
constexpr int64_t kStatusColour = 0x00FFFF;   // yellow, RGB(255, 255, 0)
constexpr int64_t kRowHeight = 16;
constexpr int64_t kKeyStep = 80;              // the PKM620's two key entries

std::string Title() { return pkmGraphTitle; }

// The time axis's title by the label mode.
AxisTitle XTitle() {
  // Mode 0 has no case of its own and takes the default, plain seconds, as does a value outside 1
  // to 3.
  switch (timeDisplayMode) {
    case 1:
      return {"T", "", " ELAPSED"};
    case 2:
      return {"", "", "LOCAL TIME"};
    case 3:
      return {"", "", "UTC TIME"};
    default:
      return {"T", "", " (s) TIME"};
  }
}

// The unit comes from channel 1's range label, on the PKM620 as well.
AxisTitle YTitle() { return {"I", "", " (" + PKM_Ch1RangeLabel + ") CURRENT"}; }

const char* OnOff(int64_t flag) { return flag == 1 ? "On" : "Off"; }

// PKM600: one status line of the channel's settings, whatever the key setting.
int64_t StatusLine(int64_t output, int64_t x, int64_t y, int64_t /*width*/, bool draw) {
  // A call without draw only asks how many rows are needed, and its answer has to match that of
  // the drawing call.
  if (!draw) return 1;
  const std::string line = PKM_GraphStatusLine();
  if (plat::StartDrawing(plat::ImageTarget(output))) {
    plat::SetDrawingMode(plat::kDrawTransparentText);
    plat::SetDrawingFont(kStatusFont);
    plat::DrawText(static_cast<int>(x), static_cast<int>(y), line, kStatusColour);
    plat::StopDrawing();
  }
  // The row is counted even if drawing could not start, so the layout does not shift.
  return 1;
}

// PKM620: a key of its two channels while the key is on.
int64_t ChannelKey(int64_t output, int64_t x, int64_t y, int64_t width, bool draw) {
  if (GraphKeysFlag != 1) return 0;
  // The names and the count go through shared graph state because ALL_DrawGraphKey is not handed
  // them.
  TraceName[0] = "Ch.1";
  TraceName[1] = "Ch.2";
  KeyEntryCount = 2;
  if (draw) ALL_DrawGraphKey(output, x, y, width, kRowHeight, 0, 1, kKeyStep);
  return 1;
}

void PauseMarkers(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) {
  // The closing zeros select the strip chart's window and say that no drawing pass is held here.
  PKM_DrawPauseMarkers(output, x, y, width, height, 0, 0);
}

// Only the exact text "Off" gives 0 V; otherwise the source text is shown as it stands.
std::string SourceText(const std::string& onOff, const std::string& text) {
  return onOff == "Off" ? "0 V" : text;
}

// Gives four lines, or five while the null is active, as an inactive null has no line.
std::vector<OverlayLine> Pkm600Lines() {
  std::vector<OverlayLine> lines = {{"Input Range", PKM_Ch1RangeLabel}};
  if (PKM_Ch1NullActive == 1) lines.push_back({"Null", ALL_FormatCurrent(PKM_Ch1NullOffset)});
  lines.push_back({"Source Voltage", SourceText(PKM_SourceOnOffCh1, PKM_Ch1SourceText)});
  lines.push_back({"Sample Rate", PKM_SampleRateLabel});
  lines.push_back({"Averaging", PKM_AveragingLabel + "x"});
  return lines;
}

// Gives six lines, and one more for each channel whose null is active, up to eight.
std::vector<OverlayLine> Pkm620Lines() {
  std::vector<OverlayLine> lines = {{"Ch.1 Range", PKM_Ch1RangeLabel}};
  if (PKM_Ch1NullActive == 1) {
    lines.push_back({"Ch.1 Null", ALL_FormatCurrent(PKM_Ch1NullOffset)});
  }
  lines.push_back({"Ch.1 Source", SourceText(PKM_SourceOnOffCh1, PKM_Ch1SourceText)});
  lines.push_back({"Ch.2 Range", PKM_Ch2RangeLabel});
  if (PKM_Ch2NullActive == 1) {
    lines.push_back({"Ch.2 Null", ALL_FormatCurrent(PKM_Ch2NullOffset)});
  }
  lines.push_back({"Ch.2 Source", SourceText(PKM_Ch2SourceOnOff, PKM_Ch2SourceLabel)});
  lines.push_back({"Sample Rate", PKM_SampleRateLabel});
  lines.push_back({"Averaging", PKM_AveragingLabel + "x"});
  return lines;
}

}  // namespace

// Unlike the overlay, this line names the null whether it is on or off, so its layout stays the
// same.
std::string PKM_GraphStatusLine() {
  return "Ch.1 Input Range: " + PKM_Ch1RangeLabel + ", Null: " + OnOff(PKM_Ch1NullActive) +
         ", Source: " + PKM_Ch1SourceText + ", Sample Rate: " + PKM_SampleRateLabel +
         ", Averager: " + PKM_AveragingLabel + "x";
}

// The picoammeters name no slope of their own: the axes' unit texts name it.
const GraphDrawing kPkm600GraphDrawing = {
    .rightMargin = kGraphRightMargin,
    .title = Title,
    .xTitle = XTitle,
    .keyRows = StatusLine,
    .yTitle = YTitle,
    .overTraces = PauseMarkers,
    .overlayLines = Pkm600Lines,
};

// Differs from the PKM600's table in keyRows and overlayLines only.
const GraphDrawing kPkm620GraphDrawing = {
    .rightMargin = kGraphRightMargin,
    .title = Title,
    .xTitle = XTitle,
    .keyRows = ChannelKey,
    .yTitle = YTitle,
    .overTraces = PauseMarkers,
    .overlayLines = Pkm620Lines,
};
