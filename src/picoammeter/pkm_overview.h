// The picoammeters' overview strip under the strip chart: the whole record as one
// min/max line per pixel column per channel, brighter inside the strip chart's window,
// the pauses, and the two draggable markers at the window's edges, whose drag chooses
// PKM_OverviewSelectionStart. Main thread.
#pragma once
#include <cstdint>

// The selection a marker dragged to pixel x gives over n samples on a strip from
// `left` of `width` pixels with a window of `length` samples: marker A starts the
// window at the sample under x, marker B ends it there; below 0 becomes 0, and a
// window reaching the end of a record longer than it follows the live end (-1).
// Pure.
int64_t PKM_OverviewSelection(bool markerB, int64_t x, int64_t left, int64_t width, int64_t n, int64_t length);

// Draws the strip into SubGraphLayout (aligned with the strip chart's plot) after
// applying a running splitter drag and marker drag; nothing when it is less than 10
// pixels wide or high. Registers 2299 and 2308 (markers) and 2317 (splitter).
// Returns 0.
int64_t PKM_DrawOverviewStrip(int64_t image);
