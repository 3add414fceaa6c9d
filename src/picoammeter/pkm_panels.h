// The picoammeters' three columns: the control panel, the tools panel and the
// readings panel. Each draws into the image inside the area given, registers the hit
// areas of its controls and leaves the clicks to the dispatcher. Main thread.
#pragma once
#include <cstdint>

// The left column: inputs, sampling, source, time base and Y axis, and the session
// file tile. Returns 0.
int64_t PKM_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The customisation column: the picoammeter's buttons in their panel looks, under
// group headings. Returns 0.
int64_t PKM_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The right column: current, maxima and resistance boxes per channel, and the cursor
// read-out under "CURSOR MEASUREMENTS" while wanted. Returns 0.
int64_t PKM_DrawReadingsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// One readout box of the readings panel at (x, y) of w x h: title, status, value and
// button label from HitAreaText id + 1 .. id + 4; registers id over the box. Returns 0.
int64_t PKM_DrawReadoutBox(int64_t image, int64_t x, int64_t y, int64_t w, int64_t h, int64_t id);
