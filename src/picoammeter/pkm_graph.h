// The picoammeters' preparation of the display before each redraw.
#pragma once
#include <cstdint>

// Updates the picoammeter readout texts. Main thread. Returns 0.
int64_t PKM_UpdateReadouts();

// Prepares the strip chart: fills traces 0 and 1 (over-range samples flagged), computes
// the axis ranges, the nice scales and prefixes, and the axis unit labels. Main
// thread. Returns 0.
int64_t PKM_DrawMainGraph();
