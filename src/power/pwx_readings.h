// The power analysers' readout table and the PWX70's readings panel (right column):
// readouts, peaks, raw ADC boxes, the two PGA gain boxes and the timebase and
// acquisition selectors. Main thread only.
#pragma once
#include <cstdint>

// Start-up of a power analyser: fills readouts 1..16 (values "0.000", units, symbols,
// descriptions), creates display image 43 at 1920 x 1080 for the layout's text
// measuring, sets the default trace colours, opens the drawing screen, lays the display
// out and starts the stream pipeline. Returns 0.
int64_t PWX_InitValueTable();

// Draws the readings panel into image at (x, y), width wide (height is not used), and
// registers the gain boxes (1378, 1387) and the two selectors (1396.., 1405..).
// Returns 0.
int64_t PWX_DrawReadingsPanel(int64_t image, int64_t x, int64_t y, int64_t width,
                              int64_t height);
