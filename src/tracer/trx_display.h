// The curve tracer's main display: the areas it shows and the panels that fill them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"

// Named by the TRX803 row of the model table: the main ribbon, the control panel, the
// tools panel, the graph, the cursor table under the graph while the large key is on,
// and the cursor panel while cursor measurements or the X or Y key are on.
extern const DisplayComposition kTrxDisplay;

// The left column: device-type buttons, then the groups of ribbon tiles. Returns 0.
int64_t TRX_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The customisation column: the curve tracer's buttons in their panel looks, under
// group headings. Returns 0.
int64_t TRX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The sub-graph: the cursor read-out table under the graph inside SubGraphLayout,
// after applying a running splitter drag. Returns 0.
int64_t TRX_DrawCursorTableOnGraph(int64_t image);

// The right column: the cursor table and, while CursorMeasurements is 1, the cursor
// read-out tile. Returns 0.
int64_t TRX_DrawCursorPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The run status box: frame, paper, the status and stop-reason lines and the four
// live readings from HitAreaText[baseId + 1 .. + 6]; registers baseId over the box.
// Returns 0.
int64_t TRX_DrawRunStatusBox(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height,
                             int64_t baseId, int64_t textColour, int64_t paperColour,
                             int64_t frameColour);
