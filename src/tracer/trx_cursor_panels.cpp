// The curve tracer's cursor tables on the display: the right panel (cursor positions,
// then the X- and Y-cursor tables) and the wide table in the strip under the graph,
// which sizes the strip to its rows.
#include "tracer/trx_cursor_panels.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/ui_text.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/mouse.h"
#include "platform/draw.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tiles.h"
#include "tracer/trx_cursor_text.h"
#include "tracer/trx_data_table.h"
#include "tracer/trx_display.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

// Lays out and draws the cursor results, either as narrow tables stacked in the right panel or as
// one wide table under the graph that splits in two when it grows long. In both cases a formatter
// first fills the shared header cells and TRX_CursorTable, then the column widths are set, then
// the drawer reads them. The X and Y tables reuse the same buffers, so each must be drawn before
// the next is formatted. The panel passes its position down through the ribbon cursor globals.
constexpr int64_t kHeadingHeight = 16;
constexpr int64_t kRowHeight = 18;
constexpr int64_t kBodyRows = 25;           // rows 0..24 of a table can be drawn
constexpr int64_t kGroupGap = 8;
constexpr int64_t kPanelTableWidth = 287;
constexpr int64_t kPanelColumns[] = {40, 65, 60, 60, 63};
// The table under the graph: step and generator columns, then the results.
constexpr int64_t kGraphStepColumn = 45;
constexpr int64_t kGraphValueColumn = 65;
constexpr int64_t kGraphFixedColumns = kGraphStepColumn + kGraphValueColumn;
constexpr int64_t kGraphHeaderCells = 15;
constexpr int64_t kGraphTableTopGap = 6;
constexpr int64_t kSplitFromRows = 8;       // from this many rows two tables side by side
constexpr int64_t kTableGap = 2;
constexpr int64_t kStripExtra = 48;         // header and margins of the strip

// The panel's five columns, all left-aligned, headers led by a blank.
void SetPanelColumns() {
  // The blank is added to the shared header cells in place, so this must run once per fresh
  // formatting; a second run would indent the headers again.
  for (int64_t i = 0; i < std::ssize(kPanelColumns); ++i) {
    TableColumnWidth[i] = kPanelColumns[i];
    TableColumnAlign[i] = "Left";
    TableCellText[i] = " " + TableCellText[i];
  }
  // Clears the width after the fifth column, which the wide table may have left set.
  TableColumnWidth[std::ssize(kPanelColumns)] = 0;
}

// Draws one of the panel's tables at the flow cursor and moves the cursor under it.
void PanelTable(int64_t output) {
  SetPanelColumns();
  const int64_t top = RibbonCursorY;
  TRX_DrawDataTable(output, RightRibbonLayout.X, top, kPanelTableWidth, kRowHeight, 0,
                    colours.controlText, colours.tableText, colours.tablePaperOdd,
                    colours.tablePaperEven, colours.tablePaperOdd, colours.controlPaper,
                    colours.tablePaperOdd, 1);
  int64_t rows = kBodyRows;
  // Counts rows up to the first empty step cell to find the table's height. Six rows plus the
  // header move the cursor down by 7 * 18 = 126.
  for (int64_t r = 0; r < kBodyRows; ++r) {
    if (TRX_CursorTable[r][0].empty()) {
      rows = r;
      break;
    }
  }
  RibbonCursorY = top + (rows + 1) * kRowHeight;
  // The cursor is already below the table, so no row height may remain for a caller to add again.
  RibbonRowHeight = 0;
}

void Label(int64_t output, int64_t x, int64_t y, int64_t width, const std::string& text) {
  ALL_DrawRibbonGroupLabel(output, x, y, width, kHeadingHeight, text, colours.controlBackground,
                           colours.accentWhite);
}

}  // namespace

int64_t TRX_DrawCursorPanel(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) {
  // The result is kept so that the pass is stopped at the end only if it was started here. The
  // flag set next makes the table drawer draw into this pass.
  const bool open = plat::StartDrawing(plat::ImageTarget(output));
  IsDrawingStarted = 1;
  RibbonCursorX = x;
  RibbonCursorY = y;
  RibbonRowHeight = 0;

  // The heading needs at least one enabled cursor, while the read-out tile below depends on
  // CursorMeasurements alone. Without a heading the row height stays 0 and the tile moves up.
  const bool anyCursor = CursorXA.Enabled == 1 || CursorXB.Enabled == 1 ||
                         CursorYA.Enabled == 1 || CursorYB.Enabled == 1;
  if (CursorMeasurements == 1 && anyCursor) {
    Label(output, x, y, width, UiText.CursorMeasurementsCaps);
  }
  RibbonCursorX = x;
  RibbonCursorY += RibbonRowHeight;
  RibbonRowHeight = 0;
  if (CursorMeasurements == 1) ALL_DrawCursorReadoutTile(output, 2, x, y, width, height);
  RibbonCursorX = x;
  RibbonCursorY += kGroupGap;

  if (RibbonShown[kRibbonIdKeyX] == 1) {
    TRX_FormatCursorXRows();
    Label(output, x, y, width, UiText.KeyMeasurementsXCursorsCaps);
    RibbonCursorX = x;
    RibbonCursorY += RibbonRowHeight;
    PanelTable(output);
    RibbonCursorY += kGroupGap;
  }
  if (RibbonShown[kRibbonIdKeyY] == 1) {
    TRX_FormatCursorYRows();
    Label(output, x, y, width, UiText.KeyMeasurementsYCursorsCaps);
    RibbonCursorX = x;
    RibbonCursorY += RibbonRowHeight;
    PanelTable(output);
  }

  IsDrawingStarted = 0;
  if (open) plat::StopDrawing();
  return 0;
}

int64_t TRX_DrawCursorTableOnGraph(int64_t output) {
  // The drag comes first because the strip's position is read from the layout just below.
  ALL_DragSubGraphHeight();
  const int64_t left = GraphPlotRect.X;
  const int64_t top = SubGraphLayout.Y + kGraphTableTopGap;
  const int64_t space = GraphPlotRect.Width - 1;

  // Wipes the strip over the full graph width, so that nothing of a longer or wider earlier table
  // remains. The pass ends here because IsDrawingStarted is not set for the table drawer in this
  // function.
  if (plat::StartDrawing(plat::ImageTarget(output))) {
    plat::Box(static_cast<int>(GraphLayout.X), static_cast<int>(top),
              static_cast<int>(GraphLayout.Width), static_cast<int>(SubGraphLayout.Height),
              colours.controlBackground);
    plat::StopDrawing();
  }

  TRX_FormatCursorGraphText();
  const int64_t n = std::max<int64_t>(TRX_CursorTableLastRow + 1, 1);
  const bool split = n >= kSplitFromRows;
  // With an odd count the left table takes the extra row: 9 rows split into 5 and 4.
  const int64_t firstRows = split ? (n + 1) / 2 : n;
  // The strip is resized only when the row count changes; doing it on every redraw would undo a
  // height the user has dragged. Nine rows give 5 * 18 + 48 = 138 before clamping, seven unsplit
  // rows 174.
  if (n != CursorTableCache) {
    subGraphHeight = std::clamp<int64_t>(firstRows * kRowHeight + kStripExtra,
                                         kSubGraphMinHeight, kSubGraphMaxHeight);
    CursorTableCache = n;
  }

  // The formatter clears the unused header cells, so the first empty one marks the number of
  // columns.
  int64_t k = kGraphHeaderCells;
  for (int64_t i = 0; i < kGraphHeaderCells; ++i) {
    if (TableCellText[i].empty()) {
      k = i;
      break;
    }
  }
  k = std::max<int64_t>(k, 2);
  const int64_t room = split ? space / 2 : space;
  // The guard avoids dividing by zero when only the two fixed columns exist. With a space of 800
  // and 8 columns, a single table gets (800 - 110) / 6 = 115 per result, and each half of a split
  // one (400 - 110) / 6 = 48.
  const int64_t resultWidth = k < 3 ? 0 : (room - kGraphFixedColumns) / (k - 2);
  for (int64_t i = 0; i < k; ++i) {
    TableColumnAlign[i] = "Left";
    TableCellText[i] = " " + TableCellText[i];
    TableColumnWidth[i] = i == 0 ? kGraphStepColumn : i == 1 ? kGraphValueColumn : resultWidth;
  }
  TableColumnWidth[k] = 0;
  // Summed from the columns because the division drops a remainder: the split example is 398 wide,
  // not 400.
  const int64_t tableWidth = resultWidth * (k - 2) + kGraphFixedColumns;

  // Both halves share the header cells and column widths and differ only in position and rows.
  auto draw = [&](int64_t x, int64_t first, int64_t count) {
    TRX_DrawDataTableRows(output, x, top, tableWidth, kRowHeight, colours.controlBackground,
                          colours.tableText, colours.tablePaperOdd, colours.tablePaperEven,
                          colours.tablePaperOdd, colours.accentWhite, colours.tablePaperOdd, 1,
                          first, count);
  };
  draw(left, 0, firstRows);
  if (split) draw(left + tableWidth + kTableGap, firstRows, n - firstRows);

  // Drawn last, in a pass of its own, so that neither the background nor the table covers the
  // splitter.
  if (plat::StartDrawing(plat::ImageTarget(output))) {
    ALL_DrawSubGraphSplitter(SubGraphLayout.X, SubGraphLayout.Y, SubGraphLayout.Width);
    plat::StopDrawing();
  }
  return 0;
}
