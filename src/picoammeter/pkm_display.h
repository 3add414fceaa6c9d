// The picoammeters' main display: the areas they show and the panels that fill them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"

// Named by the PKM600 and PKM620 rows: the main ribbon (the PKM620's with its gang
// buttons), the control panel, the tools panel, the strip chart, the overview strip
// under it and the readings column, all shown.
extern const DisplayComposition kPkm600Display;
extern const DisplayComposition kPkm620Display;

// The left column: inputs, sampling, source, time base and Y axis, and the session
// file tile. Returns 0.
int64_t PKM_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The customisation column: the picoammeter's buttons in their panel looks, under
// group headings. Returns 0.
int64_t PKM_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The sub-graph: the overview strip of the whole record inside SubGraphLayout, after
// applying a running splitter drag. Returns 0.
int64_t PKM_DrawOverviewStrip(int64_t image);

// The right column: current, maxima and resistance boxes per channel, and the cursor
// read-out under "CURSOR MEASUREMENTS" while wanted. Returns 0.
int64_t PKM_DrawReadingsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
