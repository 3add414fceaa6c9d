// Scope rendering of the signature analysers.
#include "signature/sgx_scope.h"

#include <cmath>

#include "platform/draw.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// Paints the scope picture in two stages that are joined by shared SGX_ variables. The first turns
// the mode, the record and the generator values into label texts, colours and styles; the second
// reads those back and paints the image. Graticule, crosshair, frame and labels all take their
// coordinates from one plotting box derived from the image size. The parameters must be set before
// rendering and keep their values until they are next written.
constexpr int64_t kMinimumImage = 10;
constexpr int kClassicLength = 16;
constexpr int64_t kColumnName = 8;
constexpr int64_t kColumnUserText = 12;

// The slots run anticlockwise round the box from its top left corner. Each number indexes
// SGX_ScopeLabels directly and SGX_ScopeElementMask at slot - 1, so reordering the names shifts
// both.
enum Slot : int64_t {
  kCurrentTop = 1, kCurrentMiddle, kCurrentBottom, kVoltageLeft, kSummary, kVoltageRight,
  kRightBottom, kRightMiddle, kRightTop, kCounter, kTitle, kTopLeft
};

// Halves go away from zero: 2.5 gives 3.
int64_t Round(double value) { return static_cast<int64_t>(std::llround(value)); }

std::string Integer(double value) { return std::to_string(Round(value)); }

struct Box {
  int left, right, top, bottom, cx, cy;
};

// The plotting box of a W x H image with margin M.
Box PlotBox(int64_t w, int64_t h, int64_t m) {
  // The margin is the total for both sides, so each side gets half. A 400 x 300 image with margin
  // 80 has half sizes 160 and 110 round the centre (200, 150): left 40, right 360, top 40, bottom
  // 260.
  const int64_t hw = (w - m) / 2;
  const int64_t hh = (h - m) / 2;
  const int64_t cx = static_cast<int64_t>(static_cast<double>(w) / 2.0);
  const int64_t cy = static_cast<int64_t>(static_cast<double>(h) / 2.0);
  return {static_cast<int>(cx - hw), static_cast<int>(cx + hw), static_cast<int>(cy - hh),
          static_cast<int>(cy + hh), static_cast<int>(cx), static_cast<int>(cy)};
}

// The division counts apply to each half of the box: 5 rows give k from -4 to 4, nine lines with
// the middle one on the centre axis. The box edges themselves are left to the frame.
void DrawGraticule(const Box& b) {
  const int d = static_cast<int>(SGX_GraticuleDashLength);
  const int g = static_cast<int>(SGX_GraticuleGapLength);
  const int64_t colour = SGX_CrosshairDrawColour;
  // The dash loops advance by d + g, so a sum of zero or less would keep them from ever reaching
  // the edge.
  if (d + g <= 0) return;
  const int64_t rows = SGX_ScopeHorizontalDivisions;
  const int64_t columns = SGX_ScopeVerticalDivisions;
  if (rows > 0) {
    for (int64_t k = -(rows - 1); k <= rows - 1; ++k) {
      // Integer division drops the remainder: a half height of 113 with 5 rows gives steps of 22,
      // so the outer line lies 88 from the centre and the last gap is 25.
      const int y = b.cy - static_cast<int>(k * ((b.cy - b.top) / rows));
      // Dashes run outwards from half a gap beside the centre, which makes the two halves mirror
      // images. With dash 1 and gap 4 they start at cx + 2, cx + 7, cx + 12.
      for (int x = b.cx + g / 2; x < b.right; x += d + g) plat::Line(x, y, x + d, y, colour);
      for (int x = b.cx - g / 2; x > b.left; x -= d + g) plat::Line(x, y, x - d, y, colour);
    }
  }
  if (columns > 0) {
    for (int64_t k = -(columns - 1); k <= columns - 1; ++k) {
      const int x = b.cx - static_cast<int>(k * ((b.cx - b.left) / columns));
      for (int y = b.cy - g / 2; y > b.top; y -= d + g) plat::Line(x, y, x, y - d, colour);
      for (int y = b.cy + g / 2; y < b.bottom; y += d + g) plat::Line(x, y, x, y + d, colour);
    }
  }
}

void DrawClassicCrosshair(const Box& b) {
  const int64_t c = SGX_RenderCrosshairColour;
  const int L = kClassicLength;
  // Ticks stand an eighth of the box width apart and are measured from the nearer edge, so a width
  // not divisible by eight stays symmetric: width 325 puts them 40, 80 and 120 in from each side.
  // The centre position is already taken by the cross.
  const int s = (b.right - b.left) / 8;
  plat::Line(b.cx - L, b.top, b.cx + L, b.top, c);
  plat::Line(b.cx, b.top, b.cx, b.top + L, c);
  plat::Line(b.cx - L, b.bottom, b.cx + L, b.bottom, c);
  plat::Line(b.cx, b.bottom, b.cx, b.bottom - L, c);
  plat::Line(b.left, b.cy - L, b.left, b.cy + L, c);
  plat::Line(b.left, b.cy, b.left + L, b.cy, c);
  plat::Line(b.right, b.cy - L, b.right, b.cy + L, c);
  plat::Line(b.right, b.cy, b.right - L, b.cy, c);
  plat::Line(b.cx - L, b.cy, b.cx + L, b.cy, c);
  plat::Line(b.cx, b.cy - L, b.cx, b.cy + L, c);
  for (const int x : {b.left + s, b.left + 2 * s, b.left + 3 * s, b.right - 3 * s, b.right - 2 * s,
                      b.right - s}) {
    plat::Line(x, b.cy - L, x, b.cy + L, c);
  }
}

// One label slot: where its text goes, whether it is turned, its colour and its
// marker line, from the box, the inset and the text's size.
struct LabelPlace {
  // PlaceLabel fills these fields by position, so a new order here must be followed in each of its
  // return lines.
  int x, y;
  bool turned;
  int64_t colour;
  int mx1, my1, mx2, my2;
};

LabelPlace PlaceLabel(int64_t slot, const Box& b, int inset, double w, double h) {
  const auto r = [](double v) { return static_cast<int>(std::lround(v)); };
  // Turned text runs along y, so its width shifts y and its height counts across x. The right-hand
  // slots therefore add the height to the inset: right edge 360, inset 5 and height 16 give 381.
  const int rightX = r(b.right + inset + h);
  const int64_t left = SGX_RenderLeftLabelColour;
  const int64_t right = SGX_RenderRightLabelColour;
  const int64_t text = SGX_ScopeTextColour;
  switch (slot) {
    case kCurrentTop:
      return {b.left - inset, b.top, true, left, b.left - inset, b.top, b.left, b.top};
    case kCurrentMiddle:
      return {b.left - inset, r(b.cy - w / 2), true, left, b.left - inset, b.cy, b.left, b.cy};
    case kCurrentBottom:
      return {b.left - inset, r(b.bottom - w), true, left, b.left - inset, b.bottom, b.left, b.bottom};
    case kVoltageLeft:
      return {b.left, b.bottom + inset, false, text, b.left, b.bottom, b.left, b.bottom + inset};
    case kSummary:
      return {r(b.cx - w / 2), b.bottom + inset, false, text, b.cx, b.bottom, b.cx, b.bottom + inset};
    case kVoltageRight:
      return {r(b.right - w), b.bottom + inset, false, text, b.right, b.bottom, b.right,
              b.bottom + inset};
    case kRightBottom:
      return {rightX, r(b.bottom - w), true, right, b.right + inset, b.bottom, b.right, b.bottom};
    case kRightMiddle:
      return {rightX, r(b.cy - w / 2), true, right, b.right + inset, b.cy, b.right, b.cy};
    case kRightTop:
      return {rightX, b.top, true, right, b.right + inset, b.top, b.right, b.top};
    case kCounter:
      return {r(b.right - w), r(b.top - inset - h), false, text, b.right, b.top, b.right, b.top - inset};
    case kTitle:
      return {r(b.cx - w / 2), r(b.top - inset - h), false, text, b.cx, b.top, b.cx, b.top - inset};
    default:   // kTopLeft
      return {b.left, r(b.top - inset - h), false, text, b.left, b.top, b.left, b.top - inset};
  }
}

void DrawLabels(const Box& b) {
  const int inset = static_cast<int>(SGX_ScopeInset);
  const bool classic = SGX_RenderCrosshairMode == "Classic";
  plat::SetDrawingMode(plat::kDrawTransparentText);
  for (int64_t slot = 1; slot <= kScopeLabelSlots; ++slot) {
    const std::string& text = SGX_ScopeLabels[slot];
    // Skipping an empty slot drops its marker line as well as its text.
    if (text.empty()) continue;
    const double w = plat::TextWidth(text);
    const double h = plat::TextHeight(text);
    const LabelPlace at = PlaceLabel(slot, b, inset, w, h);
    if (at.turned) {
      plat::DrawTextDownwards(at.x, at.y, text, at.colour);
    } else {
      plat::DrawText(at.x, at.y, text, at.colour);
    }
    // A mask too short for the slot counts as no marker instead of being read past its end.
    const bool masked = static_cast<int64_t>(SGX_ScopeElementMask.size()) >= slot &&
                        SGX_ScopeElementMask[static_cast<size_t>(slot - 1)] == '1';
    if (masked && !classic) plat::Line(at.mx1, at.my1, at.mx2, at.my2, SGX_ScopeDrawColour);
  }
}

}  // namespace

std::string SGX_UnescapeComma(std::string_view text) {
  static constexpr std::string_view kPound = "\xC2\xA3";   // "£" in UTF-8
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // The two-byte form is tested first so that both bytes are consumed together. Near the end
    // substr yields a shorter view, which simply does not match.
    if (text.substr(i, kPound.size()) == kPound) {
      out += ',';
      i += kPound.size();
    } else if (static_cast<unsigned char>(text[i]) == 0xA3 &&
               (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80)) {
      // A Latin-1 pound sign (a lone byte, not the tail of a UTF-8 character).
      out += ',';
      ++i;
    } else {
      // Other bytes pass unchanged, including an 0xA3 that ends another character, as in "ã" (C3
      // A3).
      out += text[i++];
    }
  }
  return out;
}

std::string SGX_GeneratorSummary(double amplitudeMv, double ohms, double hz) {
  // The unit is chosen from the unrounded value and the number rounded afterwards: 999.6 mV prints
  // as 1000mV, 1500 mV as 2V.
  std::string text = amplitudeMv < 1000 ? "Vpk=" + Integer(amplitudeMv) + "mV, "
                                        : "Vpk=" + Integer(amplitudeMv / 1000) + "V, ";
  text += ohms < 1000 ? "Z=" + Integer(ohms) + "ohms, " : "Z=" + Integer(ohms / 1000) + "kohms, ";
  text += hz < 1000 ? "f=" + Integer(hz) + "Hz" : "f=" + Integer(hz / 1000) + "kHz";
  return text;
}

int64_t SGX_DrawScope() {
  // The labels outlive the call. Without clearing, a title would remain after leaving "Advanced",
  // and current labels after the resistance drops to 0.
  for (std::string& label : SGX_ScopeLabels) label.clear();
  // The two zeros belong to slots 10 and 11, so the counter and the title get no marker line.
  SGX_ScopeElementMask = "111111111001";

  const int64_t lastRow = SGX_PlanLastRow();
  if (SGX_Mode == "Advanced") {
    // A record index past the last row must not reach the table lookup.
    if (SGX_RecordIndex <= lastRow) {
      std::string title = SGX_UnescapeComma(SGX_PlanCell(SGX_RecordIndex, kColumnName));
      const std::string& user = SGX_PlanCell(SGX_RecordIndex, kColumnUserText);
      if (!user.empty()) title += ", " + user;
      SGX_ScopeLabels[kTitle] = title;
    }
    // Row 1 is the plan row, so the file name replaces the title just built from its cells.
    if (SGX_RecordIndex == 1) SGX_ScopeLabels[kTitle] = SGX_TestPlanFileName;
    SGX_ScopeLabels[kCounter] = std::to_string(SGX_RecordIndex) + "/" + std::to_string(lastRow);
  }

  const double a = SGX_AppliedAmplitude;
  if (a < 1000) {
    SGX_ScopeLabels[kVoltageLeft] = "-" + Integer(a) + "mV";
    SGX_ScopeLabels[kVoltageRight] = "+" + Integer(a) + "mV";
  } else {
    SGX_ScopeLabels[kVoltageLeft] = "-" + Integer(a / 1000) + "V";
    SGX_ScopeLabels[kVoltageRight] = "+" + Integer(a / 1000) + "V";
  }
  // Without a source resistance there is no current scale to label.
  if (SGX_AppliedSourceResistance > 0) {
    // Millivolts over ohms are milliamps directly: 200 mV over 10000 ohms is 0.02 mA, below 1, and
    // is labelled 20uA.
    const double milliamps = a / SGX_AppliedSourceResistance;
    if (milliamps >= 1) {
      SGX_ScopeLabels[kCurrentTop] = "+" + Integer(milliamps) + "mA";
      SGX_ScopeLabels[kCurrentBottom] = "-" + Integer(milliamps) + "mA";
    } else {
      SGX_ScopeLabels[kCurrentTop] = "+" + Integer(milliamps * 1000) + "uA";
      SGX_ScopeLabels[kCurrentBottom] = "-" + Integer(milliamps * 1000) + "uA";
    }
  }
  SGX_ScopeLabels[kSummary] =
      SGX_GeneratorSummary(a, SGX_AppliedSourceResistance, SGX_AppliedFrequency);

  // The renderer reads these variables and not the settings behind them, so the copying has to
  // come before the render call.
  SGX_GraticuleDashLength = 1;
  SGX_GraticuleGapLength = 4;
  SGX_ScopeInset = 5;
  SGX_ScopeHorizontalDivisions = 5;
  SGX_ScopeVerticalDivisions = 5;
  SGX_BackgroundDrawColour = SGX_ColourScope1Background;
  SGX_ScopeDrawColour = SGX_ColourScope1Outline;
  SGX_CrosshairDrawColour = SGX_ColourScope1Graticule;
  SGX_ScopeTextColour = SGX_ColourScope1Text;
  SGX_RenderLeftLabelColour = SGX_ColourScope1Text;
  SGX_RenderRightLabelColour = SGX_ColourScope1Text;
  SGX_RenderCrosshairColour = SGX_ColourScopeXCrosshair;
  SGX_GraticuleApplied = SGX_Scope1GraticuleMode;
  SGX_RenderCrosshairMode = SGX_Scope1CrosshairMode;
  return SGX_RenderScopeImage();
}

int64_t SGX_RenderScopeImage() {
  // SGX_ScopeOrigin serves as the image width, SGX_ScopeSize as its height and SGX_ScopeFactor as
  // the total margin. Labels are painted outside the box, so half the margin has to hold the inset
  // plus the text height.
  const Box b = PlotBox(SGX_ScopeOrigin, SGX_ScopeSize, SGX_ScopeFactor);
  if (SGX_ScopeOrigin < kMinimumImage) SGX_ScopeOrigin = kMinimumImage;
  if (SGX_ScopeSize < kMinimumImage) SGX_ScopeSize = kMinimumImage;
  const int w = static_cast<int>(SGX_ScopeOrigin);
  const int h = static_cast<int>(SGX_ScopeSize);
  // Both failure exits come before a drawing pass is open, so StopDrawing runs only for a pass
  // that started. They return 0 just as success does.
  if (plat::CreateImage(kSgxScopeImage, w, h, 24, SGX_BackgroundDrawColour) == 0) return 0;
  if (!plat::StartDrawing(plat::ImageTarget(kSgxScopeImage))) return 0;
  plat::Box(0, 0, w, h, SGX_BackgroundDrawColour);

  // The graticule goes first so that the solid crosshair covers its dashed centre lines.
  if (SGX_GraticuleApplied == "On") DrawGraticule(b);
  if (SGX_RenderCrosshairMode == "On") {
    plat::Line(b.left, b.cy, b.right, b.cy, SGX_RenderCrosshairColour);
    plat::Line(b.cx, b.top, b.cx, b.bottom, SGX_RenderCrosshairColour);
  } else if (SGX_RenderCrosshairMode == "Classic") {
    DrawClassicCrosshair(b);
  }
  if (SGX_RenderCrosshairMode != "Classic") {
    const int64_t c = SGX_ScopeDrawColour;
    plat::Line(b.left, b.top, b.right, b.top, c);
    plat::Line(b.right, b.top, b.right, b.bottom, c);
    plat::Line(b.right, b.bottom, b.left, b.bottom, c);
    plat::Line(b.left, b.bottom, b.left, b.top, c);
  }
  DrawLabels(b);
  plat::StopDrawing();
  return 0;
}
