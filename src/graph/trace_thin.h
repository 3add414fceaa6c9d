// Thinning a trace to what its pixel columns can show, before it is stroked: a trace of
// a million points over a thousand columns draws as few thousand, with every spike.
#pragma once
#include <cstddef>

struct TracePixel {
  double x, y;
};

// Thins a polyline: of each run of consecutive points in one pixel column (the same
// floor of x) it keeps the first, the lowest and highest (first of equals) and the
// last, in their order, and drops a point equal to the one kept before it; a polyline
// of two or more points keeps two or more. The thinned line covers the same pixels as
// the whole one, each column from its minimum to its maximum. Writes to out (which may
// be `points` itself), returns the count kept (<= n). Points must be finite. Pure.
size_t ALL_ThinToPixelColumns(const TracePixel* points, size_t n, TracePixel* out);
