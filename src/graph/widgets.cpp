// Widgets of the main display and the panels.
#include "graph/widgets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/draw_pass.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "platform/draw.h"

namespace {

// The program's numbered fonts used here (Calibri).
constexpr int64_t kFont11 = 1;        // 11 pt
constexpr int64_t kFont11Bold = 2;    // 11 pt bold
constexpr int64_t kFont20Bold = 3;    // 20 pt bold
constexpr int64_t kFont10 = 9;        // 10 pt
constexpr int64_t kFontButton = 18;   // 11 pt bold
constexpr int64_t kFont10Bold = 19;   // 10 pt bold
constexpr int64_t kFont14Bold = 23;   // 14 pt bold
constexpr int64_t kFont8Bold = 24;    // 8 pt bold

// The selector's layout repeats this width in literals: 25 is one frame pixel plus a button, 50 is
// both sides, and the marks are centred for 24 pixels. Change them all together.
constexpr int64_t kSelectorButton = 24;   // width of the selector's end buttons
constexpr int64_t kLabelBoxWidth = 144;   // label part of the title strip
constexpr int64_t kBadgeRed = 0x0000FF;
// The same red with the top byte, the alpha, at full, for the vector source; the raster calls take
// the form without it.
constexpr int64_t kBadgeRedOpaque = 0xFF0000FF;
constexpr int64_t kWhite = 0xFFFFFF;

int Px(int64_t v) { return static_cast<int>(v); }
// Rounds halves to even in the default rounding mode: 10.5 becomes 10 and 11.5 becomes 12. The
// overload is picked by argument type, so one floating operand in a position switches from a plain
// narrowing to this rounding.
int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

bool Empty(int64_t width, int64_t height) { return width <= 0 || height <= 0; }

// A box that registers its hit area: right = left + width, bottom = top + height.
void HitBox(int64_t id, int64_t x, int64_t y, int64_t width, int64_t height, int64_t colour) {
  // An empty box neither paints nor touches the id's hit area.
  if (Empty(width, height)) return;
  plat::Box(Px(x), Px(y), Px(width), Px(height), colour);
  ALL_SetHitArea(id, x, y, x + width, y + height);
}

// One stretch of a caption drawn in a single font; the parts joined in order give the caption
// without its braces.
struct MarkupPart {
  std::string text;
  bool subscript;
};

// Cuts a caption at its braces: "V{m}x" gives "V" plain, "m" as subscript and "x" plain. Braces do
// not nest, since the first "}" closes the part, and a "}" with no "{" before it stays ordinary
// text.
std::vector<MarkupPart> SplitMarkup(std::string_view text) {
  std::vector<MarkupPart> parts;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i);
      if (close != std::string_view::npos) {
        parts.push_back({std::string(text.substr(i + 1, close - i - 1)), true});
        i = close + 1;
        continue;
      }
      // An opening brace that is never closed is kept as a visible character. Stepping past it by
      // hand matters: the search below would find the same brace again and never advance.
      parts.push_back({"{", false});
      ++i;
      continue;
    }
    // With no further brace, find returns npos, the largest size_t, so the minimum turns it into
    // the end of the text.
    const size_t next = std::min(text.find('{', i), text.size());
    parts.push_back({std::string(text.substr(i, next - i)), false});
    i = next;
  }
  return parts;
}

// Leaves the given font selected, so a caller that goes on to measure or draw in another font must
// select that one afterwards.
int64_t HeightOfX(int64_t font) {
  plat::SetDrawingFont(font);
  return plat::TextHeight("X");
}

// Sets the flag only when a "#" is found and never clears it, so the caller has to start it at
// false.
std::string WithoutHashes(std::string_view text, bool* hadHash) {
  std::string s;
  for (char ch : text) {
    if (ch == '#') {
      *hadHash = true;
    } else {
      s += ch;
    }
  }
  return s;
}

// The mark of a selector button whose top-left corner is (bx, by), inner height h.
void DrawLeftMark(std::string_view marker, int64_t bx, int64_t by, int64_t h, int64_t ink) {
  if (marker == "-+") {
    // The bar is 12 pixels wide with 6 free on each side of the 24-pixel button. For h = 70 it
    // fills rows 34 and 35, the two rows about the middle. A marker other than "-+" or "<>" leaves
    // the button blank.
    plat::Box(Px(bx + 6), Px(by + h / 2 - 1), 12, 2, ink);
  } else if (marker == "<>") {
    const int64_t tx = bx + 8, ty = by + h / 2 - 1;
    // The arrow is drawn twice, one row apart, which makes its one-pixel lines two pixels thick.
    for (int64_t down = 0; down <= 1; ++down) {
      plat::Line(Px(tx), Px(ty + down), Px(tx + 8), Px(ty - 8 + down), ink);
      plat::Line(Px(tx), Px(ty + down), Px(tx + 8), Px(ty + 8 + down), ink);
    }
  }
}

void DrawRightMark(std::string_view marker, int64_t bx, int64_t by, int64_t h, int64_t ink) {
  if (marker == "-+") {
    plat::Box(Px(bx + 6), Px(by + h / 2 - 1), 12, 2, ink);
    // The upright of the plus is 2 wide and 12 high and crosses the bar at its centre, columns 11
    // and 12 of the button.
    plat::Box(Px(bx + 11), Px(by + h / 2 - 6), 2, 12, ink);
  } else if (marker == "<>") {
    const int64_t tx = bx + 16, ty = by + h / 2 - 1;
    for (int64_t down = 0; down <= 1; ++down) {
      plat::Line(Px(bx + 8), Px(ty - 8 + down), Px(tx), Px(ty + down), ink);
      plat::Line(Px(bx + 8), Px(ty + 8 + down), Px(tx), Px(ty + down), ink);
    }
  }
}

// The value text of the selector's middle cell.
void DrawValueCell(std::string_view text, int64_t x, int64_t y, int64_t width, int64_t height,
                   int64_t cellLeft, int64_t c, int64_t ink, int64_t paper) {
  // Two pixels stay free at each end of the middle cell, which is 2 * c wide.
  const int64_t room = 2 * c - 4;
  if (text.find('{') != std::string_view::npos) {
    int64_t mainFont = kFont20Bold, subFont = kFont14Bold;
    int64_t w = ALL_MeasureMarkupText(text, mainFont, subFont);
    // Marked-up text has just two size steps, and the smaller pair is used even if it is still too
    // wide.
    if (w > room) {
      mainFont = kFont11Bold;
      subFont = kFont8Bold;
      w = ALL_MeasureMarkupText(text, mainFont, subFont);
    }
    // Centred on the whole selector, but never starting left of the cell's margin, so text that is
    // too wide runs out on the right and keeps its beginning readable.
    const int64_t left = std::max(x + width / 2 - w / 2, cellLeft + 2);
    const int64_t top = y + height / 2 - HeightOfX(mainFont) / 2;
    ALL_DrawMarkupText(left, top, text, ink, paper, mainFont, subFont);
    return;
  }
  // Tries the fonts from large to small and stops with the first that fits still selected. If none
  // fits, the last one, 10 pt bold, stays selected, and the measuring and drawing below rely on
  // that selection.
  for (int64_t font : {kFont20Bold, kFont11Bold, kFont11, kFont10Bold}) {
    plat::SetDrawingFont(font);
    if (plat::TextWidth(text) <= room) break;
  }
  const int64_t w = plat::TextWidth(text);
  const double top = static_cast<double>(y) + height / 2.0 - plat::TextHeight(text) / 2.0;
  const int64_t left = std::max(x + width / 2 - w / 2, cellLeft + 2);
  plat::DrawText(Px(left), Px(top), text, ink, paper);
}

// A caption of the top row, font 1, its top at the row's centre but not above minTop.
void DrawTopCaption(std::string_view text, int64_t left, double rowCentre, int64_t minTop,
                    int64_t ink, int64_t paper) {
  // Selected before the height is taken, because the text calls measure in the current font.
  plat::SetDrawingFont(kFont11);
  const int64_t top = std::max<int64_t>(Px(rowCentre - plat::TextHeight(text) / 2.0), minTop);
  plat::DrawText(Px(left), Px(top), text, ink, paper);
}

// A caption of the bottom row: "#" selects the bold font; "{...}" is a subscript.
// alignRight: the text ends at edge, else it starts there.
void DrawBottomCaption(std::string_view raw, int64_t edge, bool alignRight, double rowCentre,
                       int64_t ink, int64_t paper) {
  bool bold = false;
  const std::string text = WithoutHashes(raw, &bold);
  const int64_t mainFont = bold ? kFont11Bold : kFont11;
  const bool markup = text.find('{') != std::string::npos;
  const int64_t xHeight = HeightOfX(mainFont);
  if (markup) {
    // Subscripts are 8 pt bold whether or not the main font is bold. The width must come from the
    // same font pair that draws the text, or a right-aligned caption would miss its edge: with
    // edge 300 and width 40 it starts at 260.
    const int64_t w = ALL_MeasureMarkupText(text, mainFont, kFont8Bold);
    const int64_t left = alignRight ? edge - w : edge;
    ALL_DrawMarkupText(left, Px(rowCentre - xHeight / 2.0), text, ink, paper, mainFont,
                       kFont8Bold);
    return;
  }
  plat::SetDrawingFont(mainFont);
  const int64_t w = plat::TextWidth(text);
  const int64_t left = alignRight ? edge - w : edge;
  // The right cell centres the text's own height, the left one the height of "X".
  const double half = alignRight ? plat::TextHeight(text) / 2.0 : xHeight / 2.0;
  plat::DrawText(Px(left), Px(rowCentre - half), text, ink, paper);
}

}  // namespace

// Lays out a one-pixel frame, a button at each end and, between them, a middle value cell with two
// caption cells above and two below. The ids run from baseId + 1: left button, right button,
// value, top left, top right, bottom left, bottom right. The captions are read from HitAreaText
// under the same ids, so they must be filled in before the call.
int64_t ALL_DrawSpinSelector(int64_t output, int64_t x, int64_t y, int64_t width,
                             int64_t height, int64_t baseId, std::string_view marker,
                             int64_t ink, int64_t buttonPaper, int64_t cellPaper,
                             int64_t frameColour) {
  if (Empty(width, height)) return 0;
  const int64_t h = height - 2;
  // The caption rows take 18/70 of the inner height each and the middle row takes the rest, so
  // rounding loses no pixel. Height 72 gives h = 70, r = 18 and m = 34.
  const int64_t r = h * 18 / 70;
  const int64_t m = h - 2 * r;
  // Half the space between the buttons, rounded down: width 210 gives c = 80, with cells from x +
  // 25 to x + 185. An odd width gives up its last column, and the frame's right edge follows the
  // cells, not the width.
  const int64_t c = (width - 50) / 2;
  const int64_t cellLeft = x + 25, cellRight = x + 25 + c;
  const int64_t rightButton = x + 25 + 2 * c;
  const int64_t topRow = y + 1, middleRow = y + 1 + r, bottomRow = y + 1 + r + m;

  SharedDrawPass pass(output);
  if (!pass.Open()) return 0;
  HitBox(baseId + 1, x + 1, topRow, kSelectorButton, h, buttonPaper);
  DrawLeftMark(marker, x + 1, topRow, h, ink);
  HitBox(baseId + 2, rightButton, topRow, kSelectorButton, h, buttonPaper);
  DrawRightMark(marker, rightButton, topRow, h, ink);

  // A width under 52 leaves no cells, so only the buttons and the frame are drawn.
  if (!Empty(2 * c, m)) {
    HitBox(baseId + 3, cellLeft, middleRow, 2 * c, m, cellPaper);
    DrawValueCell(HitAreaText[baseId + 3], x, y, width, height, cellLeft, c, ink, cellPaper);
  }
  // The row height r is 0 for selectors less than 6 pixels high, and all four captions are then
  // left out together.
  if (!Empty(c, r)) {
    const double topCentre = static_cast<double>(topRow) + r / 2.0;
    HitBox(baseId + 5, cellRight, topRow, c, r, cellPaper);
    const std::string topRight = HitAreaText[baseId + 5] + " ";
    plat::SetDrawingFont(kFont11);
    // The trailing space is measured with the text, which keeps the caption one space away from
    // the cell's right edge.
    const int64_t topRightLeft = cellRight + c - plat::TextWidth(topRight);
    DrawTopCaption(topRight, topRightLeft, topCentre, y + 2, ink, cellPaper);
    // Painted after the right caption, so this box covers whatever part of that caption spilled
    // into the left cell. The left caption has to come later still, or its own box would hide it.
    HitBox(baseId + 4, cellLeft, topRow, c, r, cellPaper);
    // The left caption may run on into the right cell, but never over its caption: a
    // text too long for the room is cut.
    std::string topLeft = " " + HitAreaText[baseId + 4];
    plat::SetDrawingFont(kFont11);
    // The leading space is never removed, so the loop ends even when the right caption leaves no
    // room at all.
    while (topLeft.size() > 1 && cellLeft + plat::TextWidth(topLeft) > topRightLeft) {
      topLeft.pop_back();
      while (topLeft.size() > 1 && (static_cast<unsigned char>(topLeft.back()) & 0xC0) == 0x80) topLeft.pop_back();
      if (topLeft.size() > 1 && (static_cast<unsigned char>(topLeft.back()) & 0x80) != 0) topLeft.pop_back();
    }
    DrawTopCaption(topLeft, cellLeft, topCentre, y + 2, ink, cellPaper);

    const double bottomCentre = static_cast<double>(bottomRow) + r / 2.0;
    HitBox(baseId + 7, cellRight, bottomRow, c, r, cellPaper);
    DrawBottomCaption(HitAreaText[baseId + 7] + " ", cellRight + c, true, bottomCentre, ink,
                      cellPaper);
    HitBox(baseId + 6, cellLeft, bottomRow, c, r, cellPaper);
    DrawBottomCaption(" " + HitAreaText[baseId + 6], cellLeft, false, bottomCentre, ink,
                      cellPaper);
  }

  // The frame comes last, so it stays whole over any text that ran out of its cell. With width 210
  // and height 72 its far corner is (x + 209, y + 71).
  const int right = Px(x + 49 + 2 * c), bottom = Px(y + height - 1);
  plat::Line(Px(x), Px(y), right, Px(y), frameColour);
  plat::Line(right, Px(y), right, bottom, frameColour);
  plat::Line(right, bottom, Px(x), bottom, frameColour);
  plat::Line(Px(x), bottom, Px(x), Px(y), frameColour);
  return 0;
}

int64_t ALL_DrawTextButton(int64_t output, int64_t x, int64_t y, int64_t width,
                           int64_t height, int64_t id, std::string_view text, int64_t ink,
                           int64_t paper, int64_t border) {
  if (Empty(width, height)) return 0;
  // Registered before the pass is opened, so the button has its hit area even when the drawing
  // cannot start.
  ALL_SetHitArea(id, x, y, x + width, y + height);
  SharedDrawPass pass(output);
  if (!pass.Open()) return 0;
  plat::SetDrawingFont(kFontButton);
  // The border is a full box in the border colour, of which the paper box, inset by one pixel on
  // each side, leaves a one-pixel rim.
  plat::Box(Px(x), Px(y), Px(width), Px(height), border);
  plat::Box(Px(x + 1), Px(y + 1), Px(width - 2), Px(height - 2), paper);
  // Centred at fractional positions, which the pixel grid truncates.
  const double left = static_cast<double>(x) + width / 2.0 - plat::TextWidth(text) / 2.0;
  const double top = static_cast<double>(y) + height / 2.0 - plat::TextHeight(text) / 2.0;
  // Floor, not Px, decides the half pixels: x = 10, width 81 and a text 30 wide give 35.5, drawn
  // at 35, where Px would give 36.
  plat::DrawText(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), text,
                 ink, paper);
  return 0;
}

int64_t ALL_DrawLabelValueBox(int64_t output, int64_t x, int64_t y, int64_t width,
                              int64_t height, int64_t baseId, std::string_view label,
                              std::string_view value, int64_t valueInk, int64_t stripPaper,
                              int64_t labelPaper) {
  if (Empty(width, height)) return 0;
  // Only the label part reacts to the mouse, under the id that follows the seven used by the
  // selector.
  ALL_SetHitArea(baseId + 8, x, y, x + kLabelBoxWidth, y + height);
  SharedDrawPass pass(output);
  if (!pass.Open()) return 0;
  plat::SetDrawingFont(kFont10);
  plat::Box(Px(x), Px(y), Px(kLabelBoxWidth), Px(height), labelPaper);
  const std::string labelText = " " + std::string(label);
  const int top = Px(static_cast<double>(y) + height / 2.0 - plat::TextHeight(labelText) / 2.0);
  // The label is written in the strip's paper colour on its own paper, so it looks like the strip
  // reversed. The value reuses the label's top, which keeps both on one line.
  plat::DrawText(Px(x), top, labelText, stripPaper, labelPaper);
  plat::DrawText(Px(x + kLabelBoxWidth), top, " " + std::string(value), valueInk, stripPaper);
  // This rule lies one row below the given height, so the caller has to allow for height + 1 rows.
  plat::Box(Px(x), Px(y + height), Px(width), 1, labelPaper);
  return 0;
}

int64_t ALL_DrawTableRow(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height,
                         int64_t ink, int64_t paper) {
  if (Empty(width, height)) return 0;
  SharedDrawPass pass(output);
  if (!pass.Open()) return 0;
  plat::SetDrawingFont(kFont10);
  const int64_t end = x + width;
  int64_t position = x;
  for (int64_t i = 0; i < kTableColumnSlots; ++i) {
    int64_t w = TableColumnWidth[i];
    if (w == 0) break;
    // The last column is cut to the row's end. In a row 100 wide with columns of 60 and 60, the
    // second starts at 61 and keeps 39; the position then passes the end and the next column stops
    // the loop.
    if (position + w > end) w = end - position;
    if (w <= 0) break;   // nothing left of the row (or a negative width)
    plat::Box(Px(position), Px(y), Px(w), Px(height), paper);
    const std::string& text = TableCellText[i];
    const std::string& align = TableColumnAlign[i];
    const int64_t tw = plat::TextWidth(text);
    // Any other alignment value paints the cell without its text. The text itself is not cut to
    // the column; the next cell's box paints over what spills to the right.
    if (align == "Left") {
      plat::DrawText(Px(position), Px(y), text, ink, paper);
    } else if (align == "Centre") {
      plat::DrawText(Px(position + w / 2 - tw / 2), Px(y), text, ink, paper);
    } else if (align == "Right") {
      plat::DrawText(Px(position + w - tw), Px(y), text, ink, paper);
    }
    // The extra pixel leaves a gap between columns where the background shows through.
    position += w + 1;
  }
  return 0;
}

int64_t ALL_DrawBadge(int64_t output, int64_t x, int64_t y, std::string_view text) {
  if (text.empty()) return 0;
  SharedDrawPass pass(output);
  if (plat::StartVectorDrawing(plat::ImageTarget(output))) {
    plat::SetVectorSourceColour(kBadgeRedOpaque);
    plat::AddPathCircle(static_cast<double>(x), static_cast<double>(y), 6.0);
    plat::StrokePath(8.0);
    plat::StopVectorDrawing();
  }
  if (!pass.Open()) return 0;
  plat::Circle(Px(x), Px(y), 8, kBadgeRed);
  // Measured in whatever font is selected at this point, as this function selects none itself.
  const int64_t tw = plat::TextWidth(text), th = plat::TextHeight(text);
  plat::DrawText(Px(x - tw / 2), Px(y - th / 2), text, kWhite, kBadgeRed);
  return 0;
}

int64_t ALL_MeasureMarkupText(std::string_view text, int64_t mainFont, int64_t subFont) {
  MeasurePass measuring;
  int64_t width = 0;
  for (const MarkupPart& part : SplitMarkup(text)) {
    plat::SetDrawingFont(part.subscript ? subFont : mainFont);
    // Each part is measured in its own font and the widths are added, the way ALL_DrawMarkupText
    // advances, so both must keep splitting and choosing fonts alike.
    width += plat::TextWidth(part.text);
  }
  plat::SetDrawingFont(mainFont);
  return width;
}

void ALL_DrawMarkupText(int64_t x, int64_t y, std::string_view text, int64_t ink,
                        int64_t paper, int64_t mainFont, int64_t subFont) {
  const std::vector<MarkupPart> parts = SplitMarkup(text);
  // Moves a subscript down by the difference in the height of "X", so its foot is level with the
  // main text's: heights 33 and 23 lower it by 10. No pass is opened here, so the caller must have
  // one open.
  const int64_t lowered = HeightOfX(mainFont) - HeightOfX(subFont);
  int64_t position = x;
  for (const MarkupPart& part : parts) {
    plat::SetDrawingFont(part.subscript ? subFont : mainFont);
    const int64_t top = part.subscript ? y + lowered : y;
    plat::DrawText(Px(position), Px(top), part.text, ink, paper);
    // Has to be measured while the part's own font is still selected, before the next turn changes
    // it.
    position += plat::TextWidth(part.text);
  }
  plat::SetDrawingFont(mainFont);
}
