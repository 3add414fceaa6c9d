// The picoammeters' preparation of the strip chart before each redraw.
#pragma once
#include <cstdint>

// Prepares the strip chart: fills traces 0 and 1 (over-range samples flagged), computes
// the axis ranges, the nice scales and prefixes, and the axis unit labels. Main
// thread. Returns 0.
int64_t PKM_DrawMainGraph();

// Marks the recording's pauses (and, in the time-of-day label modes on the strip chart,
// the gaps with their durations and range changes) inside the plot rectangle of
// image output; wholeRecord 1: the axis spans the whole record (overview strip), 0:
// the strip chart's window; drawingOpen 1: the caller holds the drawing pass. Main
// thread. Returns 0.
int64_t PKM_DrawPauseMarkers(int64_t output, int64_t left, int64_t top, int64_t width,
                             int64_t height, int64_t wholeRecord, int64_t drawingOpen);
