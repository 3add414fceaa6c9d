// The drawer of the curve tracer's cursor tables: a header from the shared column
// tables, banded body rows from TRX_CursorTable, and the step swatches.
#include "tracer/trx_data_table.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/core_state.h"
#include "graph/draw_pass.h"
#include "graph/graph_state.h"
#include "platform/draw.h"
#include "tracer/trx_cursor_text.h"
#include "tracer/trx_state.h"

namespace {

// Paints a table from shared arrays that must be filled before the call. The whole-table entry
// point hands rows 0 to 24 to the row-range one, which opens the drawing pass, sets the font,
// counts the columns, paints the header and then stacks body rows below the y that the header
// returns. Header and body cut their cells with the same helper, so columns line up. Text is
// measured in the current font, so the font has to be set before anything is aligned.
constexpr int64_t kTableFont = 9;
constexpr int64_t kBodyRows = 25;   // rows 0..24 can be drawn

int I(int64_t v) { return static_cast<int>(v); }

// Draws text in a cell of width w at left, aligned "Left", "Centre" or "Right"; any
// other alignment draws nothing.
void DrawAligned(int64_t left, int64_t top, int64_t w, std::string_view align,
                 std::string_view text, int64_t ink, int64_t paper) {
  // Empty text leaves before any measuring, whatever the alignment says.
  if (text.empty()) return;
  int64_t at = 0;
  if (align == "Left") {
    at = left;
  } else if (align == "Centre") {
    // With left 100, a cell of 80 and text 30 wide, the text starts at 100 + 40 - 15 = 125. Text
    // wider than the cell starts to the left of it, as nothing is cut here.
    at = left + w / 2 - plat::TextWidth(text) / 2;
  } else if (align == "Right") {
    at = left + w - plat::TextWidth(text);
  } else {
    return;
  }
  plat::DrawText(I(at), I(top), text, ink, paper);
}

// The number of columns: up to the first width of 0.
int64_t ColumnCount() {
  // The slot limit is tested before the width is read, so a table using every slot does not read
  // past the array. Columns after a width of 0 are ignored even if they have a width.
  int64_t n = 0;
  while (n < kTableColumnSlots && TableColumnWidth[n] != 0) ++n;
  return n;
}

// A cell's width, cut so that it ends at the table's right edge.
int64_t CellWidth(int64_t left, int64_t column, int64_t right) {
  const int64_t w = TableColumnWidth[column];
  // With x 0, a table width of 200 and columns of 120, 100 and 50, the cells become 120, 80 and 0
  // wide: once the edge is reached, later columns get nothing.
  return left + w > right ? right - left : w;
}

int64_t DrawHeader(int64_t x, int64_t y, int64_t width, int64_t rowHeight, int64_t columns,
                   int64_t ink, int64_t headerLine, int64_t headerColour, int64_t border) {
  bool twoLines = false;
  for (int64_t i = 0; i < columns; ++i) {
    // One cell with a line feed doubles the height of the whole header, so all cells keep a common
    // bottom edge.
    if (TableCellText[i].find('\n') != std::string::npos) twoLines = true;
  }
  const int64_t height = twoLines ? 2 * rowHeight : rowHeight;
  plat::Box(I(x), I(y), I(width), I(height), headerColour);
  const int64_t right = x + width;
  int64_t left = x;
  for (int64_t i = 0; i < columns; ++i) {
    const int64_t w = CellWidth(left, i, right);
    const std::string& text = TableCellText[i];
    const std::string& align = TableColumnAlign[i];
    const size_t feed = text.find('\n');
    // The text splits at its first line feed only; any further one stays in the second part. The
    // two parts sit on separate row lines instead of being centred.
    if (feed != std::string::npos) {
      DrawAligned(left, y, w, align, std::string_view(text).substr(0, feed), ink, headerColour);
      DrawAligned(left, y + rowHeight, w, align, std::string_view(text).substr(feed + 1), ink,
                  headerColour);
    } else {
      // A cell without a line feed is centred over the full header height: with a height of 40 and
      // text 12 high it starts 14 below y.
      const int64_t top = y + height / 2 - plat::TextHeight(text) / 2;
      DrawAligned(left, top, w, align, text, ink, headerColour);
    }
    left += w;
  }
  // Giving the separators the header's own colour is how a caller leaves them out; the border
  // below follows the same rule.
  if (headerLine != headerColour) {
    int64_t lx = x;
    for (int64_t i = 0; i < columns; ++i) {
      lx += TableColumnWidth[i];
      plat::Line(I(lx), I(y), I(lx), I(y + height - 1), headerLine);
    }
  }
  if (border != headerColour) {
    // The last pixel column and row inside the box, hence the - 1; the border stays within the
    // header's area.
    const int64_t r = x + width - 1, b = y + height - 1;
    plat::Line(I(x), I(y), I(r), I(y), border);
    plat::Line(I(x), I(b), I(r), I(b), border);
    plat::Line(I(x), I(y), I(x), I(b), border);
    plat::Line(I(r), I(y), I(r), I(b), border);
  }
  return y + height;
}

}  // namespace

int64_t TRX_DrawDataTableRows(int64_t output, int64_t x, int64_t y, int64_t width,
                              int64_t rowHeight, int64_t headerText, int64_t bodyText,
                              int64_t secondRowColour, int64_t firstRowColour,
                              int64_t headerLine, int64_t headerColour, int64_t borderColour,
                              int64_t swatch, int64_t first, int64_t count) {
  SharedDrawPass pass(output);
  // Without an open pass nothing is drawn and the caller gets its own y back, as if the table had
  // no height.
  if (!pass.Open()) return y;
  plat::SetDrawingFont(kTableFont);
  const int64_t columns = ColumnCount();
  // Kept because y moves on with the header and each row, while the side borders at the end must
  // start at the table's top.
  const int64_t top = y;
  if (!TableCellText[0].empty()) {
    y = DrawHeader(x, y, width, rowHeight, columns, headerText, headerLine, headerColour,
                   borderColour);
  }

  const int64_t right = x + width;
  // The count is cut at the last drawable row: first 13 with count 25 ends at 25, giving rows 13
  // to 24. A negative first still shortens the range, so first -2 with count 5 draws rows 0 to 2.
  const int64_t end = std::min(first + count, kBodyRows);
  // Banding starts afresh with each call and does not depend on the row number, so both halves of
  // a split table begin in the same colour.
  int64_t paper = firstRowColour;
  for (int64_t r = std::max<int64_t>(first, 0); r < end; ++r) {
    int64_t left = x;
    for (int64_t i = 0; i < columns; ++i) {
      const int64_t w = CellWidth(left, i, right);
      if (w > 0) plat::Box(I(left), I(y), I(w), I(rowHeight), paper);
      int64_t textLeft = left;
      // Makes room for the swatch: with a row height of 20 it covers left + 2 to left + 16, and
      // the text is moved by 17.
      if (i == 0 && swatch == 1) textLeft += (rowHeight - 5) + 2;
      DrawAligned(textLeft, y, w, TableColumnAlign[i], TRX_CursorTable[r][i], bodyText, paper);
      if (i == 0 && swatch == 1) {
        // The stored step is used as an index into the trace colours, so it is forced into their
        // range first.
        const int64_t step = std::clamp<int64_t>(TRX_CursorTableStep[r], 0, kTrxSteps - 1);
        // The outer square shows as a one-pixel rim, since the coloured square drawn over it is
        // inset by one pixel on each side.
        plat::Box(I(left + 2), I(y + 2), I(rowHeight - 5), I(rowHeight - 5),
                  colours.masterCanvas);
        plat::Box(I(left + 3), I(y + 3), I(rowHeight - 7), I(rowHeight - 7),
                  TraceTextColour[step]);
      }
      left += w;
    }
    paper = paper == firstRowColour ? secondRowColour : firstRowColour;
    y += rowHeight;
    // Tested after drawing, which is why the first row appears even with an empty column 0. The
    // row limit comes first so that the row after the last is not read.
    if (r + 1 >= kTrxCursorTableRows || TRX_CursorTable[r + 1][0].empty()) break;
  }

  // The line under the body lies at y, one pixel below the last row's fill, and the sides run from
  // the header's top down to it.
  if (borderColour != headerColour) {
    const int64_t r = x + width - 1;
    plat::Line(I(x), I(y), I(r), I(y), borderColour);
    plat::Line(I(x), I(top), I(x), I(y), borderColour);
    plat::Line(I(r), I(top), I(r), I(y), borderColour);
  }
  return y;
}

int64_t TRX_DrawDataTable(int64_t output, int64_t x, int64_t y, int64_t width, int64_t rowHeight,
                          int64_t /*unused*/, int64_t headerText, int64_t bodyText,
                          int64_t secondRowColour, int64_t firstRowColour, int64_t headerLine,
                          int64_t headerColour, int64_t borderColour, int64_t swatch) {
  // The y below the table is dropped here; a caller that needs it uses the row-range call.
  TRX_DrawDataTableRows(output, x, y, width, rowHeight, headerText, bodyText, secondRowColour,
                        firstRowColour, headerLine, headerColour, borderColour, swatch, 0,
                        kBodyRows);
  return 0;
}
