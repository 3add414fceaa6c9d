// The PWX70's main display: the areas it shows and the panels that fill them. Main
// thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"

// Named by the PWX70 row: the main ribbon, the big-number view in the left column,
// the tools panel while Advanced is on, the waveform graph, the value table under it,
// the readings column and the channel strip along the bottom; the placed areas are
// copied into the power analyser's panel rectangles.
extern const DisplayComposition kPwx70Display;

// The left column: the big-number view while PWX_ViewMode is 2 (the rectangle is not
// used). Returns 0.
int64_t PWX_DrawAltView(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The customisation column: Connect, Comms, Settings, Help and Advanced in their panel
// looks, then "DISPLAYED RESULTS" and the session-file tile. Returns 0.
int64_t PWX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The sub-graph: the value table inside SubGraphLayout, after applying a running
// splitter drag. Returns 0.
int64_t PWX_DrawValueTable(int64_t image);

// The right column: readings, peak values, raw ADC and gain boxes, time base and
// acquisition selectors. Returns 0.
int64_t PWX_DrawReadingsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The bottom strip: the voltage and current channel boxes. Returns 0.
int64_t PWX_DrawChannelPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
