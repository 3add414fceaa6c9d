// The drawer of the curve tracer's cursor tables: a header from the shared column
// tables, banded body rows from TRX_CursorTable, and the step swatches. Main thread
// only.
#pragma once
#include <cstdint>

// Draws a cursor table: the header from TableCellText / TableColumnWidth /
// TableColumnAlign (none when cell 0 is empty; two lines high when a cell holds a line
// feed), then body rows 0..24 of TRX_CursorTable until a row whose column 0 is empty
// (row 0 always), banded in the two row colours, column 0 with the swatch of the row's
// step (TraceTextColour of TRX_CursorTableStep) when swatch is 1. Cells are clipped to
// x + width. Font 9; draws into the caller's pass while IsDrawingStarted is 1.
// Argument 6 is not read. Returns 0.
int64_t TRX_DrawDataTable(int64_t output, int64_t x, int64_t y, int64_t width, int64_t rowHeight,
                          int64_t unused, int64_t headerText, int64_t bodyText,
                          int64_t secondRowColour, int64_t firstRowColour, int64_t headerLine,
                          int64_t headerColour, int64_t borderColour, int64_t swatch);

// TRX_DrawDataTable over body rows first .. first + count - 1 only (count rows at
// most, ending early at an empty column 0 after the first); the right half of a split
// table. Returns the y below the table.
int64_t TRX_DrawDataTableRows(int64_t output, int64_t x, int64_t y, int64_t width,
                              int64_t rowHeight, int64_t headerText, int64_t bodyText,
                              int64_t secondRowColour, int64_t firstRowColour,
                              int64_t headerLine, int64_t headerColour, int64_t borderColour,
                              int64_t swatch, int64_t first, int64_t count);
