// The curve tracer's cursor tables on the display: the right panel and the wide table
// in the strip under the graph. Main thread only.
#pragma once
#include <cstdint>

// The sub-graph: the cursor read-out table under the graph inside SubGraphLayout,
// after applying a running splitter drag. Returns 0.
int64_t TRX_DrawCursorTableOnGraph(int64_t image);

// The right column: the cursor table and, while CursorMeasurements is 1, the cursor
// read-out tile. Returns 0.
int64_t TRX_DrawCursorPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
