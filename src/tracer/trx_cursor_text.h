// The curve tracer's cursor texts: the row formatters of the right panel's X and Y
// tables and of the wide table under the graph, and the step labels of the graph key.
// They read the crossings and step values that the graph preparation (trx_extents.h)
// found on this redraw. Main thread only.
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

// The last row of the cursor tables: the step before the first step that holds no
// entry beyond entry 0 (not below 0), 24 when every step holds entries. Pure over the
// run arrays.
int64_t TRX_LastCursorRow();

// Names the traces of the shown run's steps for the graph key (TraceName 0..24, empty
// for traces without a step) and counts them in KeyEntryCount. Main thread, on every
// curve-tracer graph redraw. Returns 0.
int64_t TRX_BuildStepLegendLabels();
