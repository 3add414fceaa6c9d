// A fast stroker for straight figures on 24-bit images, anti-aliased, with round ends
// and joins. The general path stroker costs tens of milliseconds for a graph of 25
// traces of 1000 points; this one a small part of that.
//
// The stroke of a figure is built in a coverage mask (0..255 a pixel, the union taken
// as the largest coverage) and then blended once with the source colour. Each segment
// (each dash, each dot) is rasterised directly as spans: one per pixel line along its
// major axis, covering the segment's body and round ends on that line, its ends
// anti-aliased by the part of the pixel they cover.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "platform/draw_internal.h"

namespace plat::drawdetail {

namespace {

constexpr double kDashLength = 5.0;    // in stroke widths, as the general stroker's
constexpr double kDotSpacing = 4.0;

using Point = PathPoint;

// Coverage of the figure being stroked, 0..255 per pixel of the target, and the
// pixels that have some (the first `touchedCount` of `touched`: a pixel enters it once,
// when its coverage leaves 0, so it never holds more than the target's pixels). Kept
// between strokes (all zero between them).
struct CoverageMask {
  std::vector<uint8_t> cover;
  std::unique_ptr<uint32_t[]> touched;   // left unwritten until used
  size_t touchedSize = 0;
  size_t touchedCount = 0;
  int width = 0;
  int height = 0;

  void Fit(int w, int h) {
    width = w;
    height = h;
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (cover.size() < need) cover.assign(need, 0);
    if (touchedSize < need) {
      touched = std::make_unique_for_overwrite<uint32_t[]>(need);
      touchedSize = need;
    }
  }
};

CoverageMask gMask;   // main thread

// floor and ceil of a double within the int range, without a library call.
inline int FloorOf(double v) {
  const int i = static_cast<int>(v);
  return i - (v < i ? 1 : 0);
}
inline int CeilOf(double v) {
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
}

// The coverage of a pixel of which `covered` (> 0) is inside a span.
inline uint32_t LevelOf(double covered) {
  return static_cast<uint32_t>(std::min(covered, 1.0) * 255.0 + 0.5);
}

// A pending span of a pixel line; `mark` == the lines' current mark while it waits.
struct LineSpan {
  double lo, hi;
  uint32_t mark;
};

// The spans waiting to be filled on the pixel lines of one axis (columns for x-major
// segments, rows else). The segments of a trace reach each line several times, with
// spans that overlap (they share their joins): those are merged and the line filled
// once, with their union.
struct PendingSpans {
  bool xMajor = true;
  std::vector<LineSpan> spans;   // by line
  std::vector<int> lines;        // the lines with a pending span, in the order reached
  size_t lineCount = 0;
  uint32_t current = 1;

  void Fit(int size) {
    if (spans.size() < static_cast<size_t>(size)) {
      spans.assign(static_cast<size_t>(size), LineSpan{0, 0, 0});
      lines.resize(static_cast<size_t>(size));
      current = 1;
    }
  }

  // Where filling writes: local copies of the mask's members, as the byte stores into
  // the mask could alias the members themselves and make the compiler reload them at
  // every pixel.
  struct Target {
    uint8_t* cover;
    uint32_t* touched;   // the next free place
    size_t width;        // of the mask
    int vSize;           // pixels along a line
    size_t step;         // from one pixel of a line to the next

    Target(bool xMajor)
        : cover(gMask.cover.data()),
          touched(gMask.touched.get() + gMask.touchedCount),
          width(static_cast<size_t>(gMask.width)),
          vSize(xMajor ? gMask.height : gMask.width),
          step(xMajor ? width : 1) {}
    void Done() const { gMask.touchedCount = static_cast<size_t>(touched - gMask.touched.get()); }

    inline void Raise(size_t index, uint32_t value) {
      const uint32_t cell = cover[index];
      if (value <= cell) return;
      if (cell == 0) *touched++ = static_cast<uint32_t>(index);
      cover[index] = static_cast<uint8_t>(value);
    }

    // Fills the span lo .. hi (lo < hi, within -1 .. size + 1) of pixel line `line`,
    // each pixel with the part of it the span covers: only the two end pixels can be
    // partly covered, those between are whole.
    inline void Fill(bool xMajor, int line, double lo, double hi) {
      const int from = std::max(0, FloorOf(lo)), to = std::min(vSize - 1, CeilOf(hi) - 1);
      if (from > to) return;
      size_t index = xMajor ? static_cast<size_t>(from) * width + static_cast<size_t>(line)
                            : static_cast<size_t>(line) * width + static_cast<size_t>(from);
      if (from == to) {
        Raise(index, LevelOf(std::min(from + 1.0, hi) - std::max(static_cast<double>(from), lo)));
        return;
      }
      Raise(index, LevelOf(from + 1.0 - std::max(static_cast<double>(from), lo)));
      index += step;
      for (int pv = from + 1; pv < to; ++pv, index += step) {
        if (cover[index] == 0) *touched++ = static_cast<uint32_t>(index);
        cover[index] = 255;
      }
      Raise(index, LevelOf(std::min(to + 1.0, hi) - to));
    }
  };

  void Fill(int line, double lo, double hi) const {
    Target target(xMajor);
    target.Fill(xMajor, line, lo, hi);
    target.Done();
  }

  // A span lo .. hi on line `line`: merged with the pending one it overlaps, else the
  // pending one is filled and this one waits instead.
  inline void Add(int line, double l, double h) {
    LineSpan& span = spans[static_cast<size_t>(line)];
    if (span.mark != current) {
      span.mark = current;
      lines[lineCount++] = line;
    } else if (l <= span.hi && h >= span.lo) {
      span.lo = std::min(span.lo, l);
      span.hi = std::max(span.hi, h);
      return;
    } else {
      Fill(line, span.lo, span.hi);
    }
    span.lo = l;
    span.hi = h;
  }

  void FillAll() {
    Target target(xMajor);
    const LineSpan* const all = spans.data();
    for (size_t i = 0; i < lineCount; ++i) {
      const LineSpan& span = all[static_cast<size_t>(lines[i])];
      target.Fill(xMajor, lines[i], span.lo, span.hi);
    }
    target.Done();
    lineCount = 0;
    if (++current == 0) {   // wrapped: no mark may look current
      for (LineSpan& span : spans) span.mark = 0;
      current = 1;
    }
  }
};

PendingSpans gColumns, gRows;   // main thread

// Widens the span lo .. hi on a line by an end disc (radius squared r2, centre at v
// on the line's axis) whose centre lies `along` from the line's centre along u (less
// than 0: on it); nothing when the disc does not reach the line.
inline void WidenByDisc(double along, double r2, double v, double* lo, double* hi) {
  const double e = std::max(0.0, along);
  if (e * e >= r2) return;
  const double dh = std::sqrt(r2 - e * e);
  *lo = std::min(*lo, v - dh);
  *hi = std::max(*hi, v + dh);
}

// The spans of the stroke of a segment from (au, av) to (bu, bv), au <= bu and
// bu - au >= |bv - av| (u: its major axis, v: the other), with round ends of half width
// r where asked: along u, every pixel line whose centre the stroke reaches, within
// lines firstLimit .. lastLimit, gets, across it (v), the span the stroke covers on the
// line's centre, the union of the body's (between the perpendiculars through the ends)
// and each end disc's. emit(line, lo, hi) takes each span that is not empty. A
// polyline is the union of its segments' strokes, so a join needs the disc once: joins
// of any angle are round and leave no gap.
template <typename Emit>
void SegmentSpans(double au, double av, double bu, double bv, double r, bool discAtLow,
                  bool discAtHigh, int firstLimit, int lastLimit, Emit emit) {
  const double du = bu - au, dv = bv - av;   // du >= |dv|: no length when du is 0
  const double slope = du > 0 ? dv / du : 0.0;   // -1 .. 1
  const double secant = std::sqrt(1.0 + slope * slope);
  const double half = r * secant;   // across the body, along v
  // The body reaches r |dv| / length beyond a and b along u (its corners).
  const double bodyReach = r * std::fabs(slope) / secant;
  // A dot (no length) is taken on each line where the line's pixels come nearest to
  // its centre, so that a small one is never missed between two line centres; the
  // ends of a segment with length are taken on the line centres as its body.
  const double pull = du > 0 ? 0.0 : 0.5;
  const double uLow = au - (discAtLow ? r + pull : bodyReach);
  const double uHigh = bu + (discAtHigh ? r + pull : bodyReach);
  // The lines whose centres lie in uLow .. uHigh, within the limits; kept near them
  // first so that far-off segments stay within the int range.
  const int first = std::max(firstLimit, CeilOf(std::clamp(uLow - 0.5, firstLimit - 1.0, lastLimit + 2.0)));
  const int last = std::min(lastLimit, FloorOf(std::clamp(uHigh - 0.5, firstLimit - 2.0, lastLimit + 2.0)));
  const double r2 = r * r;
  // Along v, the body's span is vc - half .. vc + half, vc on the centre line; the
  // perpendiculars through the ends bound it from the side dv goes to (lower: `back`,
  // through the low end; upper: `ahead`, through the high end), each moving -du/dv a
  // unit of u. A level segment's body is bounded along u instead.
  const double across = dv != 0 ? du / dv : 0.0;
  const double backV = dv > 0 ? av : bv, backU = dv > 0 ? au : bu;
  const double aheadV = dv > 0 ? bv : av, aheadU = dv > 0 ? bu : au;
  const bool body = du > 0, level = dv == 0;
  // Disc half-widths: at e = the line centre's distance along u (less the pull), when
  // within r.
  const double lowReach = discAtLow ? r + pull : -1.0, highReach = discAtHigh ? r + pull : -1.0;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  // The span of line pu, whatever its place.
  const auto line = [&](int pu) {
    const double uc = pu + 0.5;
    double lo = kNone, hi = -kNone;   // the span; empty while lo >= hi
    if (body) {
      const double vc = av + (uc - au) * slope;
      double l = vc - half, h = vc + half;
      if (level) {
        if (uc < au || uc > bu) l = h;
      } else {
        l = std::max(l, backV - (uc - backU) * across);
        h = std::min(h, aheadV - (uc - aheadU) * across);
      }
      if (l < h) lo = l, hi = h;
    }
    const double el = std::fabs(uc - au), eh = std::fabs(uc - bu);
    if (el < lowReach) WidenByDisc(el - pull, r2, av, &lo, &hi);
    if (eh < highReach) WidenByDisc(eh - pull, r2, bv, &lo, &hi);
    if (lo < hi) emit(pu, lo, hi);
  };
  // Lines well inside the segment, more than a pixel beyond every end's reach, take
  // the body's span alone: neither perpendicular nor disc comes near them.
  const double reach = std::max(std::max(lowReach, highReach), bodyReach) + 1.0;
  int inFirst = last + 1, inLast = last;
  if (body && bu - au > 2 * reach + 1) {
    // Kept near the lines first, within the int range.
    inFirst = std::max(first, CeilOf(std::clamp(au + reach - 0.5, first - 1.0, last + 1.0)));
    inLast = std::min(last, FloorOf(std::clamp(bu - reach - 0.5, first - 1.0, last + 1.0)));
    if (inFirst > inLast) inFirst = last + 1, inLast = last;
  }
  for (int pu = first; pu <= std::min(last, inFirst - 1); ++pu) line(pu);
  for (int pu = inFirst; pu <= inLast; ++pu) {
    const double vc = av + (pu + 0.5 - au) * slope;
    emit(pu, vc - half, vc + half);
  }
  for (int pu = std::max(first, inLast + 1); pu <= last; ++pu) line(pu);
}

// The spans of short segments between whole pixels, remembered by shape: a trace drawn
// on whole pixels is made of a few shapes of segment (one pixel along, one across, ...)
// repeated all along it, and the spans of a shape are the same wherever it lies, moved
// by its start. Shapes up to kShapeReach pixels long, for strokes up to kShapeRadius.
constexpr int kShapeReach = 8;
constexpr double kShapeRadius = 4.0;
constexpr int kShapeLines = kShapeReach + 2 * 5 + 1;   // lines a shape can reach

struct SegmentShape {
  uint64_t made = 0;   // == the cache's generation: filled for the current radius
  int first = 0;       // the lines first .. first + count - 1, from the start's line
  int count = 0;
  double lo[kShapeLines], hi[kShapeLines];   // from the start's v; empty: lo >= hi
};

struct ShapeCache {
  double r = -1;             // the radius the shapes are for
  uint64_t generation = 0;   // moves when the radius changes
  // By length (0 .. reach), rise (-reach .. reach) and the two discs.
  std::vector<SegmentShape> shapes =
      std::vector<SegmentShape>(static_cast<size_t>((kShapeReach + 1) * (2 * kShapeReach + 1) * 4));

  const SegmentShape& Get(int du, int dv, double radius, bool discAtLow, bool discAtHigh) {
    if (radius != r) {
      r = radius;
      ++generation;
    }
    const size_t key = static_cast<size_t>(((du * (2 * kShapeReach + 1)) + dv + kShapeReach) * 4 +
                                           (discAtLow ? 2 : 0) + (discAtHigh ? 1 : 0));
    SegmentShape& shape = shapes[key];
    if (shape.made != generation) {
      shape.made = generation;
      shape.count = 0;
      constexpr int kFar = 1 << 20;
      SegmentSpans(0.0, 0.0, du, dv, r, discAtLow, discAtHigh, -kFar, kFar,
                   [&shape](int line, double lo, double hi) {
                     if (shape.count == 0) shape.first = line;
                     // Lines between two with spans and none themselves stay empty.
                     while (shape.first + shape.count < line) {
                       shape.lo[shape.count] = 0;
                       shape.hi[shape.count++] = 0;
                     }
                     shape.lo[shape.count] = lo;
                     shape.hi[shape.count++] = hi;
                   });
    }
    return shape;
  }
};

ShapeCache gShapes;   // main thread

// v as an int, when it is a whole number well within the int range.
inline bool WholeNumber(double v, int* out) {
  if (!(v > -1e9 && v < 1e9)) return false;
  *out = static_cast<int>(v);
  return *out == v;
}

// The stroke of the segment a -> b with round ends (half width r), straight into the
// mask as spans (SegmentSpans) on the lines of its major axis: columns, or rows for a
// steep segment. The disc at a is left out when `discAtA` is false (the segment before
// drew it).
void AddSegment(Point a, Point b, double r, bool discAtA = true) {
  const bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
  // u: the major axis, v: the other; the mask is addressed as (u, v) or (v, u).
  double au = xMajor ? a.x : a.y, av = xMajor ? a.y : a.x;
  double bu = xMajor ? b.x : b.y, bv = xMajor ? b.y : b.x;
  bool discAtLow = discAtA, discAtHigh = true;   // discs at the low and high u end
  if (au > bu) {
    std::swap(au, bu);
    std::swap(av, bv);
    std::swap(discAtLow, discAtHigh);
  }
  const int uSize = xMajor ? gMask.width : gMask.height;
  const double vLimit = (xMajor ? gMask.height : gMask.width) + 1.0;
  PendingSpans& lines = xMajor ? gColumns : gRows;
  // Kept near the mask, so that far-off spans stay within the int range.
  const auto add = [&lines, vLimit](int line, double lo, double hi) {
    lines.Add(line, std::clamp(lo, -1.0, vLimit), std::clamp(hi, -1.0, vLimit));
  };
  int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  if (r <= kShapeRadius && WholeNumber(au, &u0) && WholeNumber(av, &v0) && WholeNumber(bu, &u1) &&
      WholeNumber(bv, &v1) && u1 - u0 <= kShapeReach && std::abs(v1 - v0) <= kShapeReach) {
    const SegmentShape& shape = gShapes.Get(u1 - u0, v1 - v0, r, discAtLow, discAtHigh);
    const int from = std::max(0, shape.first + u0) - u0;
    const int to = std::min(uSize - 1, shape.first + shape.count - 1 + u0) - u0;
    for (int k = from; k <= to; ++k) {
      const int i = k - shape.first;
      if (shape.lo[i] < shape.hi[i]) add(u0 + k, av + shape.lo[i], av + shape.hi[i]);
    }
    return;
  }
  SegmentSpans(au, av, bu, bv, r, discAtLow, discAtHigh, 0, uSize - 1, add);
}

// True when c goes on from b in the direction a -> b came (a, b, c on one line).
bool GoesStraightOn(Point a, Point b, Point c) {
  const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - b.x, wy = c.y - b.y;
  return ux * wy == uy * wx && ux * wx + uy * wy > 0;
}

// The solid stroke of a figure: its segments, each vertex's disc drawn once. Points
// on the straight line on from the ones before them (a flat stretch of a trace, one
// pixel a step) join one segment: the same stroke, made once.
void AddSolidFigure(const std::vector<Point>& figure, double r) {
  size_t from = 0;
  for (size_t i = 1; i < figure.size(); ++i) {
    if (i + 1 < figure.size() && GoesStraightOn(figure[from], figure[i], figure[i + 1])) continue;
    AddSegment(figure[from], figure[i], r, from == 0);
    from = i;
  }
}

// Adds a figure's segments (solid) or its dashes or dots, restarting the pattern at the
// figure's first point.
void AddFigure(const std::vector<Point>& figure, double width, StrokeStyle style) {
  const double r = width / 2.0;
  if (style == kStrokeSolid) {
    AddSolidFigure(figure, r);
    return;
  }
  // The pattern along the figure: "on" pieces of `on` length every `period`.
  const double period = (style == kStrokeDash ? 2.0 * kDashLength : kDotSpacing) * width;
  const double on = style == kStrokeDash ? kDashLength * width : 0.0;
  double travelled = 0.0;   // length of the figure before the current segment
  for (size_t i = 1; i < figure.size(); ++i) {
    const Point a = figure[i - 1], b = figure[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const auto at = [&](double s) {   // the point at figure length s on this segment
      const double f = length > 0 ? (s - travelled) / length : 0.0;
      return Point{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    };
    // Pieces whose start lies before this segment's end.
    for (double start = std::floor(travelled / period) * period; start <= travelled + length;
         start += period) {
      const double from = std::max(start, travelled);
      const double to = std::min(start + on, travelled + length);
      if (to < from) continue;
      if (style == kStrokeDot && start < travelled) continue;   // a dot belongs to one segment
      AddSegment(at(from), at(to), r);
    }
    travelled += length;
  }
}

// x / 255 rounded to nearest, for 0 <= x <= 255 x 255, on both 16-bit halves of a
// word at once (each half holds one such x).
inline uint32_t DivideBy255Pairs(uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Blends `level` (0..255) of `colour` over pixel `d`: each channel becomes (source x a +
// destination x (255 - a)) / 255, rounded, with a the coverage times the colour's alpha;
// a = 255 gives the colour itself.
struct Blender {
  explicit Blender(const QColor& colour)
      : alpha(static_cast<uint32_t>(colour.alpha())),
        sourceRb(qRgb(colour.red(), colour.green(), colour.blue()) & 0x00FF00FFu),
        sourceG(static_cast<uint32_t>(colour.green())),
        solid(0xFF000000u | sourceRb | (sourceG << 8)) {}

  inline uint32_t Over(uint32_t d, uint32_t level) const {
    const uint32_t a = alpha == 255 ? level : (level * alpha + 127) / 255;
    if (a == 255) return solid;   // what the sums below give, most of a stroke's pixels
    const uint32_t keep = 255 - a;
    const uint32_t rb = DivideBy255Pairs(sourceRb * a + (d & 0x00FF00FFu) * keep);
    const uint32_t g = DivideBy255Pairs(sourceG * a + ((d >> 8) & 0xFFu) * keep);
    return 0xFF000000u | rb | (g << 8);
  }

  uint32_t alpha, sourceRb, sourceG, solid;
};

// Blends the mask's coverage of `colour` into the image and clears the mask.
void Composite(QImage* image, const QColor& colour) {
  const Blender blend(colour);
  // Local pointers: the byte stores into the mask would otherwise make the compiler
  // reload everything they might alias on every pixel.
  uint32_t* const pixels = reinterpret_cast<uint32_t*>(image->bits());
  uint8_t* const cover = gMask.cover.data();
  const uint32_t* const end = gMask.touched.get() + gMask.touchedCount;
  for (const uint32_t* it = gMask.touched.get(); it != end; ++it) {
    const uint32_t index = *it;
    const uint32_t level = cover[index];
    cover[index] = 0;
    pixels[index] = blend.Over(pixels[index], level);
  }
  gMask.touchedCount = 0;
}

// True when the figures can be stroked here: every point finite.
bool AllFinite(const std::vector<Figure>& figures) {
  for (const Figure& figure : figures) {
    for (const Point& p : figure) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  return true;
}

// Builds the figures' stroke in the mask, for a target of width x height.
void MaskFigures(int width, int height, const std::vector<Figure>& figures, double strokeWidth,
                 StrokeStyle style) {
  gMask.Fit(width, height);
  gColumns.xMajor = true;
  gColumns.Fit(width);
  gRows.xMajor = false;
  gRows.Fit(height);
  for (const Figure& figure : figures) {
    if (figure.size() >= 2) AddFigure(figure, strokeWidth, style);
  }
  gColumns.FillAll();
  gRows.FillAll();
}

}  // namespace

bool StrokeStraightFigures(QImage* image, const std::vector<Figure>& figures,
                           const QColor& colour, double width, StrokeStyle style) {
  if (image->format() != QImage::Format_RGB32 || image->bytesPerLine() != image->width() * 4) {
    return false;
  }
  if (!AllFinite(figures)) return false;
  MaskFigures(image->width(), image->height(), figures, width, style);
  Composite(image, colour);
  return true;
}

bool CoverStraightFigures(int width, int height, const std::vector<Figure>& figures,
                          double strokeWidth, StrokeStyle style, StrokeCoverage* out) {
  if (width <= 0 || height <= 0 || !AllFinite(figures)) return false;
  MaskFigures(width, height, figures, strokeWidth, style);
  const size_t n = gMask.touchedCount;
  out->index.assign(gMask.touched.get(), gMask.touched.get() + n);
  out->level.resize(n);
  uint8_t* const cover = gMask.cover.data();
  const uint32_t* const index = out->index.data();
  uint8_t* const level = out->level.data();
  for (size_t i = 0; i < n; ++i) {
    level[i] = cover[index[i]];
    cover[index[i]] = 0;
  }
  gMask.touchedCount = 0;
  return true;
}

void BlendCoverage(QImage* image, const StrokeCoverage& coverage, const QColor& colour) {
  const Blender blend(colour);
  uint32_t* const pixels = reinterpret_cast<uint32_t*>(image->bits());
  const size_t n = coverage.index.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = coverage.index[i];
    pixels[index] = blend.Over(pixels[index], coverage.level[i]);
  }
}

}  // namespace plat::drawdetail
