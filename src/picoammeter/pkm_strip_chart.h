// The picoammeters' strip chart: the visible window of the record, the axis ranges,
// the traces (per-column minimum and maximum of a dense window) and the tick labels
// of the label modes. Draws nothing itself: the graph engine draws what it leaves in
// the graph globals. Main thread.
#pragma once
#include <cstdint>

// The visible window over a record of n samples: first index h, last index l.
struct PkmWindow {
  int64_t first = 0;
  int64_t last = -1;
};

// Samples the strip chart shows at once: window seconds x rate, rounded, kept within
// 2 .. 31,999. Pure.
int64_t PKM_StripWindowLength(double windowSeconds, double rateHz);

// The window over n samples of length `length` that starts at `selection` (-1: ends at
// the newest sample); the first index not below 0, the last not beyond n - 1. Pure.
PkmWindow PKM_StripWindow(int64_t n, int64_t length, int64_t selection);

// Prepares the strip chart for one redraw: clears the traces, chooses the window
// (PKM_OverviewSelectionStart), sets the axis ranges and scales, fills trace 0 (and
// trace 1 on the PKM620) with over-range points flagged, and writes the tick labels of
// the CENTRE axis and the time label modes (UTC labels in true UTC). A plot of no
// width gets no points. Main thread. Returns 0.
int64_t PKM_DrawMainGraph();
