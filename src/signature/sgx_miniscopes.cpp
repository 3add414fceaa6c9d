// Mini-scopes and the graph area of the signature analysers.
#include "signature/sgx_miniscopes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/draw.h"
#include "signature/sgx_layout.h"
#include "signature/sgx_pcb.h"
#include "signature/sgx_scope.h"
#include "signature/sgx_state.h"
#include "signature/sgx_traces.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// Draws one test-plan record as a small picture and assembles the graph area around pictures kept
// earlier. SGX_DrawMiniScope paints kSgxMiniImage: DrawRecord reads the plan row and derives the
// scale from amplitude and resistance, then DrawCurve maps the stored points to pixels.
// SGX_DrawMiniScopes reads no plan rows; it scales the kept images into the slots, and closes its
// own drawing pass before it hands the image to SGX_DrawPcbPanel.
constexpr int64_t kMinimumSize = 60;
// Total for both sides: the plot keeps 25 pixels free at each edge, which leaves room for the
// captions above and below.
constexpr int64_t kMargin = 50;
constexpr int64_t kColumnAmplitude = 2;
constexpr int64_t kColumnResistance = 4;
constexpr int64_t kColumnFrequency = 6;
constexpr int64_t kColumnName = 8;
constexpr int64_t kColumnStatus = 9;
constexpr int64_t kCaptionFont = 18;
constexpr int64_t kNoDataColour = 0x006400;       // RGB(0, 100, 0)
constexpr int64_t kSlotFrameColour = 0x003C00;    // RGB(0, 60, 0)
constexpr int64_t kCaptionColour = 0x00FFFF;      // RGB(255, 255, 0)

// A cell read as an integer: the number's integer part, 0 for text that is none.
int64_t CellInteger(int64_t row, int64_t column) {
  const std::string& text = SGX_PlanCell(row, column);
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  // std::from_chars accepts neither leading spaces nor a plus sign, so both are stepped over
  // first.
  if (first < last && *first == '+') ++first;
  double value = 0.0;
  // Parsing stops at the first character that is not part of the number, so "12.7mV" gives 12.
  // Text such as "inf" parses without an error and needs the separate finite check.
  if (std::from_chars(first, last, value).ec != std::errc() || !std::isfinite(value)) return 0;
  // The clamp keeps the value inside the int64_t range, outside which the cast would be undefined.
  return static_cast<int64_t>(std::clamp(value, -1e15, 1e15));
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string SGX_MiniScopeCaption(int64_t a, int64_t r, int64_t f) {
  // Integer division drops the remainder: 1999 mV reads "Vpk=1V". A negative amplitude stays in
  // the mV form, as it is below 1000.
  std::string text = a >= 1000 ? "Vpk=" + std::to_string(a / 1000) + "V, "
                               : "Vpk=" + std::to_string(a) + "mV, ";
  text += r >= 1000 ? "Z=" + std::to_string(r / 1000) + "kohms, "
                    : "Z=" + std::to_string(r) + "ohms, ";
  text += f >= 1000 ? "f=" + std::to_string(f / 1000) + "kHz" : "f=" + std::to_string(f) + "Hz";
  return text;
}

namespace {

// Centre and half extents of the plot in pixels, so the box runs from cx - hx to cx + hx and
// likewise in y.
struct PlotBox {
  int cx, cy, hx, hy;
};

// One stored signature as a closed curve, every point held to the box; point 1 is
// plotted even when the count is 0 or 1.
void DrawCurve(const PlotBox& b, double kx, double ky, int64_t row, int64_t countColumn,
               int64_t colour) {
  // Points count from 1, so index 0 is not drawn. The zero fill gives point 1 a defined value at
  // the centre even if the record holds no points.
  float x[kSignaturePoints] = {};
  float y[kSignaturePoints] = {};
  const int64_t n = SGX_ReadPlanSignature(row, countColumn, x, y);
  const auto map = [&](int64_t k) {
    const double px = std::round(b.cx + x[k] * kx);
    const double py = std::round(b.cy + y[k] * ky);
    const auto hold = [](double v, int lo, int hi) {
      // Clamping happens on the double, before the cast, so a huge value cannot overflow the int;
      // a NaN or infinity goes to the low edge.
      return static_cast<int>(std::isfinite(v) ? std::clamp(v, double(lo), double(hi)) : lo);
    };
    return std::pair<int, int>{hold(px, b.cx - b.hx, b.cx + b.hx), hold(py, b.cy - b.hy, b.cy + b.hy)};
  };
  const auto first = map(1);
  plat::Plot(first.first, first.second, colour);
  auto previous = first;
  for (int64_t k = 2; k <= n; ++k) {
    const auto point = map(k);
    plat::Line(previous.first, previous.second, point.first, point.second, colour);
    previous = point;
  }
  // Joins the last point back to point 1; with fewer than two points both ends coincide.
  plat::Line(previous.first, previous.second, first.first, first.second, colour);
}

void DrawRecord(int64_t w, int64_t h, int64_t r) {
  // The caller admits no size below 60, so the half extents are at least (60 - 50) / 2 = 5 and the
  // clamp bounds in DrawCurve stay in order.
  const PlotBox b{static_cast<int>(w / 2), static_cast<int>(h / 2),
                  static_cast<int>((w - kMargin) / 2), static_cast<int>((h - kMargin) / 2)};
  if (SGX_ScopeXCrosshairMode == "On") {
    plat::Line(b.cx - b.hx, b.cy, b.cx + b.hx, b.cy, SGX_ColourScopeXCrosshair);
    plat::Line(b.cx, b.cy - b.hy, b.cx, b.cy + b.hy, SGX_ColourScopeXCrosshair);
  }
  const int64_t a = CellInteger(r, kColumnAmplitude);
  const int64_t storedR = CellInteger(r, kColumnResistance);
  // Without an amplitude there is no scale: no curves (an amplitude below 0 is drawn
  // mirrored, as its sign says).
  if (a != 0) {
    // The 10000 ohms stand in only for the scale, where 0 would be a divisor; the caption below
    // still shows the stored 0.
    const double resistance = storedR == 0 ? 10000.0 : static_cast<double>(storedR);
    const double v = static_cast<double>(a) / 1000.0;
    const double i = v / resistance;
    // Full amplitude reaches the box edge. With 200 mV, 10000 ohms and a half width of 50, v is
    // 0.2 and kx is 250 pixels per volt; i is 0.00002 A, so ky is 2500000 pixels per ampere at the
    // same half height.
    const double kx = b.hx / v;
    const double ky = b.hy / i;
    DrawCurve(b, kx, ky, r, kGoldenCountColumn, SGX_ColourScopeXTraceGoldenSig);
    const std::string& status = SGX_PlanCell(r, kColumnStatus);
    // With another status, such as "Untested", the golden curve stands alone. The DUT curve comes
    // second and shares its scale, so the two can be compared directly.
    if (status == "Good" || status == "Bad") {
      DrawCurve(b, kx, ky, r, kDutCountColumn, SGX_ColourScopeXTraceDUTSig);
    }
  }
  const std::string bottom = SGX_MiniScopeCaption(a, storedR, CellInteger(r, kColumnFrequency));
  plat::DrawText(static_cast<int>(w / 2 - plat::TextWidth(bottom) / 2),
                 static_cast<int>(h - plat::TextHeight(bottom)), bottom, SGX_ScopeTextColour);
  const std::string top = SGX_UnescapeComma(SGX_PlanCell(r, kColumnName));
  plat::DrawText(static_cast<int>(w / 2 - plat::TextWidth(top) / 2), 0, top, SGX_ScopeTextColour);
}

std::string AppliedCaption() {
  const auto rounded = [](double v) { return std::to_string(std::llround(v)); };
  const double a = SGX_AppliedAmplitude;
  const double r = SGX_AppliedSourceResistance;
  const double f = SGX_AppliedFrequency;
  // Rounds where SGX_MiniScopeCaption truncates: 1500 mV reads "2V" here and "1V" there. The unit
  // is chosen before rounding, so 999.6 reads "1000mV".
  std::string text = a < 1000 ? "Vpk=" + rounded(a) + "mV" : "Vpk=" + rounded(a / 1000) + "V";
  text += r < 1000 ? ", Z=" + rounded(r) + "ohms" : ", Z=" + rounded(r / 1000) + "kohms";
  text += f < 1000 ? ", f=" + rounded(f) + "Hz" : ", f=" + rounded(f / 1000) + "kHz";
  return text;
}

}  // namespace

int64_t SGX_DrawMiniScope(int64_t width, int64_t height, int64_t record, int64_t rowCount) {
  if (width < kMinimumSize || height < kMinimumSize) {
    return plat::CreateImage(kSgxMiniImage, static_cast<int>(std::max<int64_t>(width, 1)),
                             static_cast<int>(std::max<int64_t>(height, 1)), 24, 0);
  }
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  // A failed image or drawing pass also returns 0, so the result does not tell the caller whether
  // anything was drawn.
  if (plat::CreateImage(kSgxMiniImage, w, h, 24, 0) == 0) return 0;
  if (!plat::StartDrawing(plat::ImageTarget(kSgxMiniImage))) return 0;
  plat::Box(0, 0, w, h, SGX_BackgroundDrawColour);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  const auto topRight = [&](const std::string& text) {
    plat::DrawText(w - plat::TextWidth(text), 0, text, SGX_ScopeTextColour);
  };
  if (record >= 2 && record <= rowCount) {
    topRight(std::to_string(record) + "/" + std::to_string(rowCount));
    DrawRecord(width, height, record);
  } else if (record == rowCount + 1) {
    // Tested before the file-name case: when rowCount is 0, record 1 shows "END" and not the
    // plan's name.
    topRight("END");
  } else if (record == 1) {
    const std::string name = FileNameOf(SGX_TestPlanFileName);
    plat::DrawText((w - plat::TextWidth(name)) / 2, h / 2, name, SGX_ScopeTextColour);
  }
  plat::StopDrawing();
  return 0;
}

int64_t SGX_DrawMiniScopes(int64_t image) {
  // Must come before the pane and slot rectangles are read below.
  SGX_ComputeViewLayout();
  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  const int px = static_cast<int>(SGX_ScopePaneX);
  const int py = static_cast<int>(SGX_ScopePaneY);
  const int pw = static_cast<int>(SGX_ScopePaneWidth);
  const int ph = static_cast<int>(SGX_ScopePaneHeight);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  if (plat::ImageExists(kSgxScopeOverlayImage)) {
    plat::DrawImageScaled(kSgxScopeOverlayImage, px, py, pw, ph);
  } else {
    plat::Box(px, py, pw, ph, 0);
    plat::SetDrawingFont(kCaptionFont);
    plat::DrawText(px + 20, py + 20, "SGX - No Scope Data", kNoDataColour);
  }

  const int64_t k = SGX_MiniScopeCount;
  // The loop is held to the size of the slot arrays, while the offset below still uses the
  // unclamped count.
  for (int64_t i = 0; i < std::min(k, kMiniScopeSlots); ++i) {
    const int x = static_cast<int>(SGX_MiniScopeX[i]);
    const int y = static_cast<int>(SGX_MiniScopeY[i]);
    const int w = static_cast<int>(SGX_MiniScopeWidth[i]);
    const int h = static_cast<int>(SGX_MiniScopeHeight[i]);
    if (w <= 0 || h <= 0) continue;
    plat::Box(x, y, w, h, 0);
    plat::Line(x, y, x + w - 1, y, kSlotFrameColour);
    plat::Line(x, y + h - 1, x + w - 1, y + h - 1, kSlotFrameColour);
    plat::Line(x, y, x, y + h - 1, kSlotFrameColour);
    plat::Line(x + w - 1, y, x + w - 1, y + h - 1, kSlotFrameColour);
    // The minus applies before the division, which truncates towards zero: 5 slots give offsets -2
    // to 2, and 4 slots give -1 to 2, one more after the current record than before it.
    const int64_t offset = -(k - 1) / 2 + i;
    // The nine kept images lie in a row with the current record's in the middle, at + 4. Offsets
    // beyond 4 either way repeat the outermost image.
    const int64_t kept = kSgxKeptMiniImage + 4 + std::clamp<int64_t>(offset, -4, 4);
    // The inset of one pixel on each side leaves the slot's frame visible.
    if (plat::ImageExists(kept)) plat::DrawImageScaled(kept, x + 1, y + 1, w - 2, h - 2);
  }

  // Set again because the font was chosen above only when there was no overlay.
  plat::SetDrawingFont(kCaptionFont);
  plat::DrawText(px + 4, py + ph - 18, AppliedCaption(), kCaptionColour);
  // SGX_DrawPcbPanel starts a drawing pass of its own on the same image, so this one has to end
  // first.
  plat::StopDrawing();

  if (SGX_PcbPaneShown != 0) {
    SGX_DrawPcbPanel(image, SGX_PcbPaneX, SGX_PcbPaneY, SGX_PcbPaneWidth, SGX_PcbPaneHeight);
  }
  return 0;
}
