// The curve tracer's cursor tables: the row formatters of the right panel's X and Y
// tables and of the wide table under the graph, the step labels of the graph key, and
// the table drawer. They read the crossings and step values that the graph
// preparation (trx_graph.h) found on this redraw. Main thread only.
#pragma once
#include <cstdint>

// Fills header cells 0..4 (TableCellText) and TRX_CursorTable rows 0..last (row r =
// step r) with the step number, the step's generator value and the Y quantity where
// the step crosses XA, XB and their difference, or, when switched on, hFE (graph
// types 100..199), gm (300..399) or the Early results (graph type 100). Returns 0.
int64_t TRX_FormatCursorXRows();

// The same for the Y cursors: the X quantity at YA, YB and their difference. Returns 0.
int64_t TRX_FormatCursorYRows();

// Fills header cells 0..14 and TRX_CursorTable for the wide table under the graph: all
// four cursors' results per step (cursor positions in the header), then hFE or gm and
// the Early results in columns of their own; last step first while KeyOrder is 1.
// Returns 0.
int64_t TRX_FormatCursorGraphText();

// Names traces 0..last by their step generator's value (3 decimals) for the graph key
// and counts the names in KeyEntryCount; no names while step 0 holds no samples.
// Returns 0. (Declared with the graph preparation in trx_graph.h.)

// The last row of the cursor tables: the step before the first step that holds no
// entry beyond entry 0 (not below 0), 24 when every step holds entries. Pure over the
// run arrays.
int64_t TRX_LastCursorRow();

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
