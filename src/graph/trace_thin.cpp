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
    // The column's x range, compared against rather than taking floor of every x; the
    // extremes' values are kept beside their indexes, so the loop reads each point once.
    const TracePixel first = points[i];
    const double column = std::floor(first.x), next = column + 1.0;
    size_t low = i, high = i, j = i + 1;
    double lowY = first.y, highY = first.y;
    for (; j < n; ++j) {
      const TracePixel p = points[j];
      if (!(p.x >= column && p.x < next)) break;
      if (p.y < lowY) low = j, lowY = p.y;
      if (p.y > highY) high = j, highY = p.y;
    }
    const TracePixel end = points[j - 1];
    const TracePixel lowPoint = points[low], highPoint = points[high];
    // The point kept before is in another column: the first is never equal to it.
    out[kept++] = first;
    if (j - i == 2) {   // its first and last are its extremes too
      keep(end);
    } else if (j - i > 2) {
      if (low < high) {
        keep(lowPoint);
        keep(highPoint);
      } else {
        keep(highPoint);
        keep(lowPoint);
      }
      keep(end);
    }
    i = j;
  }
  if (kept == 1 && n >= 2) out[kept++] = last;   // a dot stays a figure of two points
  return kept;
}
