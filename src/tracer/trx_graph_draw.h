// The curve tracer's part of the main graph: its title, the axis titles from the
// graph configuration, the step key rows, the run-settings overlay and the axes that
// name the slope readout. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "graph/graph_draw.h"

// Named by the TRX803 row of the model table.
extern const GraphDrawing kTrxGraphDrawing;

// The key rows of the named steps while the key is on (GraphKeysFlag 1): traces 0..8
// from x when KeyEntryCount >= 1, then 9..16 (>= 10) and 17..24 (>= 18) one column
// (width / 9) in, 16 pixels apart from y; drawn into output when draw is true.
// Returns the number of rows.
int64_t TRX_DrawStepKeyRows(int64_t output, int64_t x, int64_t y, int64_t width, bool draw);

// The settings overlay's lines: the translated captions "Max. Voltage", "Collector Z",
// "Max. Current", "Collector Pulse", "Base/Gate Pulse", "Sample Rate" with entries 0, 2,
// 1, 3, 4, 5 of TRX_RunSettingsText.
std::vector<OverlayLine> TRX_OverlayLines();
