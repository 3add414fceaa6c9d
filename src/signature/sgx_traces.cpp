// Scope traces and the display refresh of the signature analysers.
#include "signature/sgx_traces.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/core_state.h"
#include "links/links_state.h"
#include "platform/draw.h"
#include "signature/sgx_miniscopes.h"
#include "signature/sgx_scope.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan.h"

namespace {

// Draws the scope in two layers. The scope redraw builds the static image with mark and legend,
// fills the nine mini-scope copies and requests a panel redraw; the panel redraw copies the static
// image to the overlay and draws the curves there, so a new live signature needs no new scope
// image. Stored curves come from the test-plan table as text. The curves share the buffers
// SGX_LiveScaledX/Y, so each must be loaded and drawn before the next one is loaded.
constexpr int64_t kColumnStatus = 9;
constexpr int64_t kColumnGolden = 30;
// Points are numbered from 1 and index 0 is not drawn, hence one less than the array size.
constexpr int64_t kMaxPoints = kSignaturePoints - 1;   // 128
constexpr int kLegendLine = 18;

// Status marks: the big ones on the scope, the small ones on the mini-scopes.
struct MarkSet {
  int64_t good, bad, noGolden, noTest, untested;
  int width, height;
};
// The values follow the field order of MarkSet. Images 5732 and 5734 are passed over because the
// status image table holds the grey variants there.
constexpr MarkSet kScopeMarks{5731, 5733, 5735, 5736, 5737, 72, 23};
constexpr MarkSet kMiniMarks{5738, 5739, 5740, 5741, 5742, 23, 23};

float ParseFloat(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  if (first < last && *first == '+') ++first;
  float value = 0.0f;
  const auto result = std::from_chars(first, last, value);
  // Empty text, a value outside the float range, "inf" and "nan" end here as 0. Trailing text is
  // ignored, so "1.5V" gives 1.5.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0f;
  return value;
}

int64_t ParseCount(const std::string& text) {
  const float value = ParseFloat(text);
  // Limited before the cast, so "200" gives 128, "-3" gives 0 and "12.7" gives 12.
  return static_cast<int64_t>(std::clamp(value, 0.0f, static_cast<float>(kMaxPoints)));
}

// The mark image for a record's status; 0 for none.
int64_t MarkFor(const MarkSet& marks, int64_t row) {
  // Tested before the status: a record without a golden signature gets that mark whatever its
  // status says. An unknown status gives no mark.
  if (SGX_PlanCell(row, kColumnGolden) != "Yes") return marks.noGolden;
  const std::string& status = SGX_PlanCell(row, kColumnStatus);
  if (status == "Good") return marks.good;
  if (status == "Bad") return marks.bad;
  if (status == "Untested") return marks.untested;
  if (status == "NoTest") return marks.noTest;
  return 0;
}

void StampMark(int64_t image, const MarkSet& marks, int64_t row) {
  const int64_t mark = MarkFor(marks, row);
  if (mark == 0 || !plat::ImageExists(mark)) return;
  if (!plat::StartDrawing(plat::ImageTarget(image))) return;
  plat::DrawImageScaled(mark, 0, 0, marks.width, marks.height);
  plat::StopDrawing();
}

void DrawLegend() {
  const int x = static_cast<int>(SGX_ScopeFactor / 2 + 2);
  // The legend is placed from the bottom edge upwards. With a factor of 40 and an image 400 high,
  // x is 22, y0 is 378 and the lines stand at 324, 342 and 360.
  const int y0 = plat::ImageHeight(kSgxScopeImage) - x;
  if (!plat::StartDrawing(plat::ImageTarget(kSgxScopeImage))) return;
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(x, y0 - 3 * kLegendLine, "Live Signature", SGX_ColourScopeXTraceLiveSig);
  plat::DrawText(x, y0 - 2 * kLegendLine, "Golden Signature", SGX_ColourScopeXTraceGoldenSig);
  plat::DrawText(x, y0 - kLegendLine, "DUT Signature", SGX_ColourScopeXTraceDUTSig);
  plat::StopDrawing();
}

// Copies whole arrays including index 0, so both sources must hold kSignaturePoints values.
void LoadBuffers(const float* x, const float* y) {
  std::copy(x, x + kSignaturePoints, SGX_LiveScaledX);
  std::copy(y, y + kSignaturePoints, SGX_LiveScaledY);
}

// SGX_DrawClippedLine takes SGX_ScopeOrigin as the width, SGX_ScopeSize as the height and
// SGX_ScopeFactor as the margin.
void DrawBuffers(int64_t colour, float fullX, float fullY) {
  SGX_DrawClippedLine(SGX_ScopeOrigin, SGX_ScopeSize, SGX_ScopeFactor, kSgxScopeOverlayImage,
                      colour, 0, fullX, fullY);
}

std::string StatusLine() {
  static constexpr const char* kNames[] = {"O/C", "Stable", "Unstable"};
  const int64_t s = SGX_SignatureStability;
  // The range test guards the array index; values outside 0..2 read as "Unstable". Stability 1,
  // count 3 and difference 1.254 give "Stable, Count: 3, Prev: 1.25%, Threshold: " and the
  // threshold text.
  std::string line = s >= 0 && s <= 2 ? kNames[s] : "Unstable";
  char difference[64];
  std::snprintf(difference, sizeof difference, "%.2f", static_cast<double>(SGX_Difference));
  line += ", Count: " + std::to_string(SGX_StableCount) + ", Prev: " + difference +
          "%, Threshold: " + SGX_GoldenVsLiveThreshold;
  return line;
}

}  // namespace

int64_t SGX_ReadPlanSignature(int64_t row, int64_t countColumn, float* x, float* y) {
  // No more pairs than the table's columns can hold.
  const int64_t present = std::max<int64_t>(0, (SGX_PlanLastColumn() - countColumn) / 2);
  // With the count in column 31 and a last column of 41 there is room for 5 pairs, so a stored
  // count of 8 becomes 5.
  const int64_t count = std::min(ParseCount(SGX_PlanCell(row, countColumn)), present);
  // Point 1 is read whatever the count says: a curve of 0 or 1 points is its pixel.
  for (int64_t i = 1; i <= std::max<int64_t>(count, std::min<int64_t>(present, 1)); ++i) {
    // X and Y alternate after the count column: for the golden block, point 3 is read from columns
    // 36 and 37. Points after the last one read keep what the arrays held.
    x[i] = ParseFloat(SGX_PlanCell(row, countColumn + 1 + 2 * (i - 1)));
    y[i] = ParseFloat(SGX_PlanCell(row, countColumn + 2 + 2 * (i - 1)));
  }
  return count;
}

int64_t SGX_DrawClippedLine(int64_t width, int64_t height, int64_t margin, int64_t image,
                            int64_t colour, int64_t /*unused*/, float fullScaleX,
                            float fullScaleY) {
  if (width < 1 || height < 1 || !plat::ImageExists(image)) return 0;
  // Half the plotting box. A width of 400 with margin 40 gives 180 around centre 200, so the box
  // runs from 20 to 380; at a full scale of 2 V a point at 1 V lands on 290.
  const int64_t hw = (width - margin) / 2;
  const int64_t hh = (height - margin) / 2;
  const int64_t cx = static_cast<int64_t>(static_cast<double>(width) / 2.0);
  const int64_t cy = static_cast<int64_t>(static_cast<double>(height) / 2.0);
  // Avoids the division by zero below. The panel redraw passes 0 for Y when the signature scale is
  // 0, and then no curve is drawn.
  if (fullScaleX == 0.0f || fullScaleY == 0.0f) return 0;
  const float sx = static_cast<float>(hw) / fullScaleX;
  const float sy = static_cast<float>(hh) / fullScaleY;
  // A tiny full scale can still push the factor to infinity.
  if (!std::isfinite(sx) || !std::isfinite(sy)) return 0;
  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  const int64_t outW = plat::ImageWidth(image);
  const int64_t outH = plat::ImageHeight(image);
  if (outW < 2 || outH < 2) {
    // Drawing has already started here, so this exit must close it as well.
    plat::StopDrawing();
    return 0;
  }
  const int64_t left = std::max<int64_t>(cx - hw, 0);
  const int64_t top = std::max<int64_t>(cy - hh, 0);
  const int64_t right = std::min(cx + hw, outW - 1);
  const int64_t bottom = std::min(cy + hh, outH - 1);
  // Mapped and limited in double: a point far out of range must not overflow.
  const auto map = [&](int64_t i, int64_t lo_x, int64_t hi_x, int64_t lo_y, int64_t hi_y) {
    double x = std::round(static_cast<double>(cx) + SGX_LiveScaledX[i] * static_cast<double>(sx));
    double y = std::round(static_cast<double>(cy) + SGX_LiveScaledY[i] * static_cast<double>(sy));
    // An undefined or infinite coordinate goes to the centre, because clamping would let a NaN
    // through to the integer cast.
    if (!std::isfinite(x)) x = static_cast<double>(cx);
    if (!std::isfinite(y)) y = static_cast<double>(cy);
    return std::pair<int, int>{static_cast<int>(std::clamp(x, double(lo_x), double(hi_x))),
                               static_cast<int>(std::clamp(y, double(lo_y), double(hi_y)))};
  };
  const auto first = map(1, 0, outW - 1, 0, outH - 1);
  // Makes a curve of 0 or 1 points visible as a pixel, since the loop below then draws nothing.
  plat::Plot(first.first, first.second, colour);
  auto previous = first;
  const int64_t points = std::clamp<int64_t>(SGX_PointCount, 0, kMaxPoints);
  for (int64_t i = 2; i <= points; ++i) {
    const auto point = map(i, left, right, top, bottom);
    plat::Line(previous.first, previous.second, point.first, point.second, colour);
    previous = point;
  }
  // Closes the curve back to point 1.
  plat::Line(previous.first, previous.second, first.first, first.second, colour);
  plat::StopDrawing();
  return 0;
}

int64_t SGX_DrawScopeStatusText(int64_t width, int64_t height, int64_t margin, int64_t image,
                                int64_t /*colour*/, std::string_view text) {
  const int x = static_cast<int>(width / 2 + 20);
  // height - margin / 2 is the lower edge of the plotting box, so the text starts 20 pixels above
  // it: for height 400 and margin 40, at 360.
  const int y = static_cast<int>(height - margin / 2 - 20);
  if (!plat::StartDrawing(plat::ImageTarget(image))) return 0;
  plat::SetDrawingMode(plat::kDrawTransparentText);
  plat::DrawText(x, y, text, SGX_ForegroundColour);
  plat::StopDrawing();
  return 0;
}

void SGX_RunScopeRedraw() {
  SGX_ScopeRedrawFlag = 0;
  SGX_PanelRedrawFlag = 1;
  // Renders the base image first; the mark and legend are then drawn over it.
  SGX_DrawScope();

  const int64_t lastRow = SGX_PlanLastRow();
  if (SGX_RecordIndex <= lastRow && plat::ImageExists(kSgxScopeImage) && SGX_Mode == "Advanced") {
    StampMark(kSgxScopeImage, kScopeMarks, SGX_RecordIndex);
  }
  DrawLegend();

  // The nine turns share the one image kSgxMiniImage, so each result must be stamped and copied
  // before the next turn draws. With current record 12, record 8 goes to image 5870 and record 16
  // to 5878.
  for (int64_t d = -4; d <= 4; ++d) {
    const SgxPanelSize size = SGX_MiniPanelSize[d + 4];
    const int64_t record = SGX_RecordIndex + d;
    SGX_DrawMiniScope(size.width, size.height, record, lastRow);
    if (record >= 2 && record <= lastRow) StampMark(kSgxMiniImage, kMiniMarks, record);
    // Each slot of the graph area shows its own record: keep a copy of every one.
    const int64_t kept = kSgxKeptMiniImage + 4 + d;
    if (plat::ImageExists(kSgxMiniImage)) {
      plat::GrabImage(kSgxMiniImage, kept, 0, 0, plat::ImageWidth(kSgxMiniImage),
                      plat::ImageHeight(kSgxMiniImage));
    } else {
      // Frees the copy so that the slot does not go on showing an earlier record.
      plat::FreeImage(kept);
    }
  }
}

void SGX_RunPanelRedraw() {
  SGX_PanelRedrawFlag = 0;
  const int64_t lastRow = SGX_PlanLastRow();
  const bool advanced = SGX_Mode == "Advanced";
  if (advanced) {
    // The upper limit is applied last, so a plan whose last row is 0 gives row 0.
    const int64_t r = std::min(std::max<int64_t>(SGX_RecordIndex, 1), lastRow);
    std::fill(SGX_LiveScaledX + 1, SGX_LiveScaledX + kSignaturePoints, 0.0f);
    std::fill(SGX_LiveScaledY + 1, SGX_LiveScaledY + kSignaturePoints, 0.0f);
    // The golden curve waits in the shared buffers until it is drawn below; nothing in between may
    // load them.
    SGX_ReadPlanSignature(r, kGoldenCountColumn, SGX_LiveScaledX, SGX_LiveScaledY);
  }

  // Each pending redraw uses up one pass on black: with a count of 2, two passes draw on black and
  // the third copies the scope image again.
  if (SGX_PendingRedraws > 0) {
    SGX_PendingRedraws -= 1;
    const int w = std::max(1, plat::ImageWidth(kSgxScopeImage));
    const int h = std::max(1, plat::ImageHeight(kSgxScopeImage));
    plat::CreateImage(kSgxBlackImage, w, h, 24, 0);
    plat::GrabImage(kSgxBlackImage, kSgxScopeOverlayImage, 0, 0, w, h);
  } else if (plat::ImageExists(kSgxScopeImage)) {
    plat::GrabImage(kSgxScopeImage, kSgxScopeOverlayImage, 0, 0, plat::ImageWidth(kSgxScopeImage),
                    plat::ImageHeight(kSgxScopeImage));
  } else {
    // The flag is already cleared, so nothing is drawn until another redraw is requested.
    return;
  }

  // The amplitude is divided by 1000 to get volts, and volts by the scale gives amperes: 2000 with
  // a scale of 100 gives 2.0 V and 0.02 A at the box edge.
  const float fullX = SGX_AppliedAmplitude / 1000.0f;
  const float fullY = SGX_SignatureScale != 0 ? fullX / static_cast<float>(SGX_SignatureScale) : 0.0f;
  if (SGX_Mode == "Basic") {
    LoadBuffers(SGX_FrozenGoldenX, SGX_FrozenGoldenY);
    DrawBuffers(SGX_ColourScopeXTraceGoldenSig, fullX, fullY);
    LoadBuffers(SGX_FrozenX2, SGX_FrozenY2);
    DrawBuffers(SGX_ColourScopeXTraceDUTSig, fullX, fullY);
  } else if (advanced) {
    DrawBuffers(SGX_ColourScopeXTraceGoldenSig, fullX, fullY);
    if (lastRow >= 1 && SGX_RecordIndex > lastRow) SGX_RecordIndex = lastRow;
    const std::string& status = SGX_PlanCell(SGX_RecordIndex, kColumnStatus);
    // Other statuses show the golden curve without a DUT curve. Loading the DUT points overwrites
    // the golden ones, which have been drawn by now.
    if (status == "Good" || status == "Bad") {
      SGX_ReadPlanSignature(SGX_RecordIndex, kDutCountColumn, SGX_LiveScaledX, SGX_LiveScaledY);
      DrawBuffers(SGX_ColourScopeXTraceDUTSig, fullX, fullY);
    }
  }

  if (status_USB == 1) {
    LoadBuffers(SGX_LiveX, SGX_LiveY);
    DrawBuffers(SGX_ColourScopeXTraceLiveSig, fullX, fullY);
    // Stored before StatusLine runs, because that function builds its text from
    // SGX_SignatureStability.
    SGX_SignatureStability = SGX_CheckOpenAndStable();
    SGX_DrawScopeStatusText(SGX_ScopeOrigin, SGX_ScopeSize, SGX_ScopeFactor, kSgxScopeOverlayImage,
                            SGX_ForegroundColour, StatusLine());
  }
}
