// The picoammeters' preparation of the strip chart before each redraw.
#pragma once
#include <cstdint>

// Prepares the strip chart: fills traces 0 and 1 (over-range samples flagged), computes
// the axis ranges, the nice scales and prefixes, and the axis unit labels. Main
// thread. Returns 0.
int64_t PKM_DrawMainGraph();
