// A fast stroker for straight figures on 24-bit images, anti-aliased, with round ends
// and joins. The general path stroker costs tens of milliseconds for a graph of 25
// traces of 1000 points; this one a small part of that.
//
// The stroke of a figure is built in a coverage mask (0..255 a pixel, the union taken
// as the largest coverage) and then blended once with the source colour:
// - the body of each segment is a band of the stroke's width: along its major axis,
//   each pixel column (or row) gets the part of the pixel that the band covers across
//   it at the column's centre, which anti-aliases its edges;
// - round ends are discs of the stroke's width, ramped over one pixel at the edge, at
//   the figure's ends, at each end of a dash, for each dot, and at the corners that
//   turn by more than 60 degrees; at gentler corners the bands close the join to well
//   under a pixel (reaching half a pixel past a corner where the major axis changes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/draw_internal.h"

namespace plat::drawdetail {

namespace {

constexpr double kDashLength = 5.0;    // in stroke widths, as the general stroker's
constexpr double kDotSpacing = 4.0;
constexpr double kSharpTurnCosine = 0.5;   // corners turning more than 60 degrees

using Point = PathPoint;

// Coverage of the figure being stroked, 0..255 per pixel of the target, and the
// pixels that have some. Kept between strokes (all zero between them).
struct CoverageMask {
  std::vector<uint8_t> cover;
  std::vector<uint32_t> touched;
  int width = 0;
  int height = 0;

  void Fit(int w, int h) {
    width = w;
    height = h;
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (cover.size() < need) cover.assign(need, 0);
    if (touched.capacity() < 65536) touched.reserve(65536);
  }

  // Raises the coverage of pixel `index` of the target to `value` (1..255).
  inline void Raise(size_t index, uint32_t value) {
    uint8_t& cell = cover[index];
    if (value <= cell) return;
    if (cell == 0) touched.push_back(static_cast<uint32_t>(index));
    cell = static_cast<uint8_t>(value);
  }

  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  }
};

CoverageMask gMask;   // main thread

// A whole pixel coordinate kept within lo .. hi, also for coordinates far outside the
// int range.
inline int Within(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v > hi) return hi;
  return static_cast<int>(v);
}

// floor and ceil of a double within the int range, without a library call.
inline int FloorOf(double v) {
  const int i = static_cast<int>(v);
  return i - (v < i ? 1 : 0);
}
inline int CeilOf(double v) {
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
}

// A coverage of 0 .. 1 as 0 .. 255.
inline uint32_t Level(double coverage) {
  return static_cast<uint32_t>(std::min(coverage, 1.0) * 255.0 + 0.5);
}

// Coverage of a disc of radius r about a pixel corner, for the corners of round ends
// and joins that fall on whole pixels (as the graph's rounded points do): the levels
// of the (2n x 2n) pixels around the corner, n = ceil(r + 1/2).
struct DiscStamp {
  double radius = -1;
  int n = 0;
  std::vector<uint8_t> levels;
};

DiscStamp gStamp;   // main thread

const DiscStamp& StampFor(double r) {
  if (gStamp.radius == r) return gStamp;
  const double outer = r + 0.5;
  gStamp.radius = r;
  gStamp.n = static_cast<int>(std::ceil(outer));
  const int side = 2 * gStamp.n;
  gStamp.levels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double ex = x - gStamp.n + 0.5, ey = y - gStamp.n + 0.5;
      const double d = std::sqrt(ex * ex + ey * ey);
      if (d < outer) gStamp.levels[static_cast<size_t>(y * side + x)] = static_cast<uint8_t>(Level(outer - d));
    }
  }
  return gStamp;
}

// A disc of radius r around c, its coverage ramped from full at r - 1/2 to none at
// r + 1/2.
void AddDisc(Point c, double r) {
  if (c.x == std::floor(c.x) && c.y == std::floor(c.y) && std::fabs(c.x) < 1e9 &&
      std::fabs(c.y) < 1e9) {
    const DiscStamp& stamp = StampFor(r);
    const int side = 2 * stamp.n;
    const int x0 = static_cast<int>(c.x) - stamp.n, y0 = static_cast<int>(c.y) - stamp.n;
    for (int y = std::max(0, -y0); y < side && y0 + y < gMask.height; ++y) {
      for (int x = std::max(0, -x0); x < side && x0 + x < gMask.width; ++x) {
        const uint32_t level = stamp.levels[static_cast<size_t>(y * side + x)];
        if (level != 0) gMask.Raise(gMask.Index(x0 + x, y0 + y), level);
      }
    }
    return;
  }
  const double outer = r + 0.5, outer2 = outer * outer;
  const int left = Within(std::floor(c.x - outer), 0, gMask.width);
  const int right = Within(std::ceil(c.x + outer), -1, gMask.width - 1);
  const int top = Within(std::floor(c.y - outer), 0, gMask.height);
  const int bottom = Within(std::ceil(c.y + outer), -1, gMask.height - 1);
  for (int py = top; py <= bottom; ++py) {
    const double ey = py + 0.5 - c.y;
    for (int px = left; px <= right; ++px) {
      const double ex = px + 0.5 - c.x;
      const double d2 = ex * ex + ey * ey;
      if (d2 < outer2) gMask.Raise(gMask.Index(px, py), Level(outer - std::sqrt(d2)));
    }
  }
}

// The body of the segment a -> b (without its ends), half width r: the pixels along its
// major axis whose centres lie between a and b (reaching half a pixel further at an end
// that is `extended`), each with the part of it that the band covers across the
// segment at that centre.
void AddBand(Point a, Point b, double r, bool extendA = false, bool extendB = false) {
  const bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
  // u: the major axis, v: the other; the mask is addressed as (u, v) or (v, u).
  const double au = xMajor ? a.x : a.y, av = xMajor ? a.y : a.x;
  const double bu = xMajor ? b.x : b.y, bv = xMajor ? b.y : b.x;
  const double du = bu - au, dv = bv - av;
  if (du == 0.0) return;   // no length
  const double slope = dv / du;
  const double half = r * std::sqrt(1.0 + slope * slope);   // across the band, along v
  const int uSize = xMajor ? gMask.width : gMask.height;
  const int vSize = xMajor ? gMask.height : gMask.width;
  const double reachA = extendA ? 0.5 : 0.0, reachB = extendB ? 0.5 : 0.0;
  const double lowEnd = au < bu ? au - reachA : bu - reachB;
  const double highEnd = au < bu ? bu + reachB : au + reachA;
  const int first = Within(std::ceil(lowEnd - 0.5), 0, uSize);
  const int last = Within(std::floor(highEnd - 0.5), -1, uSize - 1);
  for (int pu = first; pu <= last; ++pu) {
    const double centre = av + (pu + 0.5 - au) * slope;
    // Kept near the mask, so that far-off bands stay within the int range.
    const double low = std::max(centre - half, -1.0);
    const double high = std::min(centre + half, vSize + 1.0);
    const int from = std::max(0, FloorOf(low)), to = std::min(vSize - 1, CeilOf(high) - 1);
    // Along v, pixels are one apart in the mask: a row for x-major, a column else.
    size_t index = xMajor ? gMask.Index(pu, from) : gMask.Index(from, pu);
    const size_t step = xMajor ? static_cast<size_t>(gMask.width) : 1;
    for (int pv = from; pv <= to; ++pv, index += step) {
      const double covered = std::min(pv + 1.0, high) - std::max(static_cast<double>(pv), low);
      if (covered > 0.0) gMask.Raise(index, static_cast<uint32_t>(covered * 255.0 + 0.5));
    }
  }
}

// A segment with round ends.
void AddCapsule(Point a, Point b, double r) {
  AddBand(a, b, r);
  AddDisc(a, r);
  if (b.x != a.x || b.y != a.y) AddDisc(b, r);
}

bool XMajor(Point a, Point b) { return std::fabs(b.x - a.x) >= std::fabs(b.y - a.y); }

// True when the path turns by more than 60 degrees at b (coming from a, going on to c):
// the bands alone would cut the round corner short there.
bool SharpCorner(Point a, Point b, Point c) {
  const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - b.x, wy = c.y - b.y;
  const double lu2 = ux * ux + uy * uy, lw2 = wx * wx + wy * wy;
  if (lu2 == 0 || lw2 == 0) return true;
  // cos(turn) < 1/2, without roots.
  const double dot = ux * wx + uy * wy;
  return dot < 0 || dot * dot < kSharpTurnCosine * kSharpTurnCosine * lu2 * lw2;
}

// The solid stroke of a figure: its bands, discs at its two ends and at sharp corners;
// where the major axis changes at a gentle corner, the two bands reach half a pixel
// past the corner, which closes the gap their pixel columns and rows would leave.
void AddSolidFigure(const std::vector<Point>& figure, double r) {
  const size_t n = figure.size();
  bool extendStart = false;   // the current segment's start is a gentle axis change
  for (size_t i = 1; i < n; ++i) {
    bool extendEnd = false;
    if (i + 1 < n) {
      if (SharpCorner(figure[i - 1], figure[i], figure[i + 1])) {
        AddDisc(figure[i], r);
      } else {
        extendEnd = XMajor(figure[i - 1], figure[i]) != XMajor(figure[i], figure[i + 1]);
      }
    }
    AddBand(figure[i - 1], figure[i], r, extendStart, extendEnd);
    extendStart = extendEnd;
  }
  AddDisc(figure.front(), r);
  AddDisc(figure.back(), r);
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
      AddCapsule(at(from), at(to), r);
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

// Blends the mask's coverage of `colour` into the image and clears the mask: each
// channel becomes (source x a + destination x (255 - a)) / 255, rounded, with a the
// coverage times the colour's alpha; a = 255 gives the colour itself.
void Composite(QImage* image, const QColor& colour) {
  const uint32_t alpha = static_cast<uint32_t>(colour.alpha());
  const uint32_t source = qRgb(colour.red(), colour.green(), colour.blue());
  const uint32_t sourceRb = source & 0x00FF00FFu, sourceG = (source >> 8) & 0xFFu;
  // Local pointers: the byte stores into the mask would otherwise make the compiler
  // reload everything they might alias on every pixel.
  uint32_t* const pixels = reinterpret_cast<uint32_t*>(image->bits());
  uint8_t* const cover = gMask.cover.data();
  const uint32_t* const end = gMask.touched.data() + gMask.touched.size();
  for (const uint32_t* it = gMask.touched.data(); it != end; ++it) {
    const uint32_t index = *it;
    const uint32_t level = cover[index];
    cover[index] = 0;
    const uint32_t a = alpha == 255 ? level : (level * alpha + 127) / 255;
    const uint32_t keep = 255 - a;
    const uint32_t d = pixels[index];
    const uint32_t rb = DivideBy255Pairs(sourceRb * a + (d & 0x00FF00FFu) * keep);
    const uint32_t g = DivideBy255Pairs(sourceG * a + ((d >> 8) & 0xFFu) * keep);
    pixels[index] = 0xFF000000u | rb | (g << 8);
  }
  gMask.touched.clear();
}

}  // namespace

bool StrokeStraightFigures(QImage* image, const std::vector<Figure>& figures,
                           const QColor& colour, double width, StrokeStyle style) {
  if (image->format() != QImage::Format_RGB32 || image->bytesPerLine() != image->width() * 4) {
    return false;
  }
  for (const Figure& figure : figures) {
    for (const Point& p : figure) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  gMask.Fit(image->width(), image->height());
  for (const Figure& figure : figures) {
    if (figure.size() >= 2) AddFigure(figure, width, style);
  }
  Composite(image, colour);
  return true;
}

}  // namespace plat::drawdetail
