// Thinning a trace per pixel column.
#include "graph/trace_thin.h"

#include <cmath>

namespace {

bool Same(const TracePixel& a, const TracePixel& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

size_t ALL_ThinToPixelColumns(const TracePixel* points, size_t n, TracePixel* out) {
  if (n == 0) return 0;
  size_t kept = 0;
  const auto keep = [&](const TracePixel& p) {
    if (kept == 0 || !Same(out[kept - 1], p)) out[kept++] = p;
  };
  const TracePixel last = points[n - 1];
  size_t i = 0;
  while (i < n) {
    // The run of points i .. j - 1 in one column; its extremes by index. They are read
    // before anything is written, as out may be the points themselves (kept <= i).
    // The column's x range, compared against rather than taking floor of every x.
    const double column = std::floor(points[i].x), next = column + 1.0;
    size_t low = i, high = i, j = i + 1;
    for (; j < n && points[j].x >= column && points[j].x < next; ++j) {
      if (points[j].y < points[low].y) low = j;
      if (points[j].y > points[high].y) high = j;
    }
    const TracePixel first = points[i], end = points[j - 1];
    const TracePixel lowPoint = points[low], highPoint = points[high];
    keep(first);
    if (low < high) {
      keep(lowPoint);
      keep(highPoint);
    } else {
      keep(highPoint);
      keep(lowPoint);
    }
    keep(end);
    i = j;
  }
  if (kept == 1 && n >= 2) out[kept++] = last;   // a dot stays a figure of two points
  return kept;
}
