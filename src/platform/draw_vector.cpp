// Vector drawing passes: a path of straight figures and circles in pixel units,
// stroked (solid, dashed or dotted, round ends and joins) or filled, anti-aliased,
// in a source colour with alpha. Straight figures on 24-bit images take the fast
// stroker of draw_stroke.cpp, everything else Qt's. A pass on a stroke layer keeps
// what it strokes (the fast stroker's coverage, or the path for Qt) to be drawn later.
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/draw_internal.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

// Pattern lengths in units of the stroke's width. Dashes and gaps are 5 widths long;
// dots are round ends of (almost) zero-length dashes, their centres 4 widths apart
// (Qt draws nothing for a dash of exactly zero length).
constexpr double kDashLength = 5.0;
constexpr double kDotSpacing = 4.0;
constexpr double kDotLength = 1e-3;

struct Circle {
  double x, y, radius;
};

// The pixels a path may paint: its points' bounding box, grown by what a stroke or the
// anti-aliasing adds; unbounded when a point is not finite.
struct Bounds {
  double left = std::numeric_limits<double>::infinity(), top = left;
  double right = -left, bottom = -left;
  bool unbounded = false;

  void Add(double x, double y, double reach) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(reach)) {
      unbounded = true;
      return;
    }
    left = std::min(left, x - reach), right = std::max(right, x + reach);
    top = std::min(top, y - reach), bottom = std::max(bottom, y + reach);
  }
  void Add(const Bounds& other, double grow) {
    if (other.unbounded) unbounded = true;
    if (other.left > other.right) return;
    left = std::min(left, other.left - grow), right = std::max(right, other.right + grow);
    top = std::min(top, other.top - grow), bottom = std::max(bottom, other.bottom + grow);
  }
};

// Whole pixels around bounds, with a pixel more for the anti-aliasing.
struct PixelBox {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};
PixelBox PixelsOf(const Bounds& b, int64_t imageWidth, int64_t imageHeight) {
  if (b.unbounded) return PixelBox{0, 0, imageWidth, imageHeight};
  if (b.left > b.right) return PixelBox{};
  const auto clamp = [](double v) { return static_cast<int64_t>(std::clamp(v, -1e9, 1e9)); };
  return PixelBox{clamp(std::floor(b.left)) - 1, clamp(std::floor(b.top)) - 1, clamp(std::ceil(b.right)) + 2,
                  clamp(std::ceil(b.bottom)) + 2};
}

// One stroke or fill of a layer: the fast stroker's coverage, or (qt) the path that
// Qt strokes with the pen or fills when the layer is drawn.
struct LayerStroke {
  QColor colour;
  drawdetail::StrokeCoverage coverage;
  bool qt = false;
  bool fill = false;
  QPainterPath path;
  QPen pen;
};

// A stroke layer: for images of width x height; generation changes with its contents.
// Its strokes are the first `used` of `strokes`: the rest keep their storage for when
// the layer is drawn again.
struct Layer {
  int width = 0, height = 0;
  uint64_t generation = 0;
  size_t used = 0;
  Bounds bounds;   // of the strokes used
  std::vector<LayerStroke> strokes;
};

std::map<int64_t, Layer> gLayers;   // by number; main thread
uint64_t gLayerGenerations = 0;     // the last generation given out

// The path is kept as its straight figures and its circles, so that straight paths
// reach the fast stroker without building a QPainterPath point by point.
struct VectorPass {
  bool open = false;
  QImage* image = nullptr;             // null in a layer's pass
  int64_t layer = 0;                   // the layer recorded into; 0 for an image's pass
  std::shared_ptr<QPainter> painter;   // null in a dry pass
  std::vector<drawdetail::Figure> figures;
  bool figureClosed = false;   // the last figure was closed: a line starts a new one
  std::vector<Circle> circles;
  QColor colour{0, 0, 0, 255};
  int64_t colourWord = 0xFF000000;     // the colour as set, folded with each stroke and fill
  Bounds bounds;                       // of the path's points, kept in dry passes too
  bool started = false;                // the path has a point (a line from none starts at 0, 0)
  bool partial = false;                // a repaint of some tiles: paint only inside them
  bool record = false;                 // folded into the running fingerprint
  bool dry = false;                    // recorded only: no path is built, nothing painted
};

// Operation codes folded into fingerprints (apart from the raster pass's).
enum : int64_t { kOpVectorStart = 101, kOpMove, kOpLineTo, kOpCircle, kOpClose, kOpColour,
                 kOpStroke, kOpFill, kOpLayer };

VectorPass gVector;   // the one vector pass; main thread

QPainter* VectorPainter() {
  if (!gVector.open || !gVector.painter) return nullptr;
  QPainter* p = gVector.painter.get();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return p;
}

}  // namespace

namespace drawdetail {

void EndVectorPassOn(const QImage* image) {
  if (gVector.open && gVector.image == image) StopVectorDrawing();
}

}  // namespace drawdetail

bool StartVectorDrawing(DrawTarget target) {
  StopVectorDrawing();
  QImage* image = drawdetail::TargetImage(target);
  if (!image) return false;
  const bool record = drawdetail::Fingerprinting(image);
  const bool dry = record && drawdetail::DryFingerprint();
  std::shared_ptr<QPainter> painter;
  if (!dry) {
    painter = drawdetail::PainterFor(image);
    if (!painter) return false;
    drawdetail::TouchImage(image);
  }
  gVector.open = true;
  gVector.image = image;
  gVector.painter = std::move(painter);
  gVector.record = record;
  gVector.dry = dry;
  gVector.partial = record && !dry && drawdetail::RepaintingImage(image);
  if (record) drawdetail::FoldInts({kOpVectorStart});
  return true;
}

void StopVectorDrawing() { gVector = VectorPass{}; }

int64_t StartLayerDrawing(int64_t layer, int width, int height) {
  StopVectorDrawing();
  if (width <= 0 || height <= 0 || width > drawdetail::kMaxImageSide ||
      height > drawdetail::kMaxImageSide || int64_t{width} * height > drawdetail::kMaxImagePixels) {
    return 0;
  }
  if (layer == kNewNumber) {
    layer = uidetail::NextFreeNumber(gLayers);
  } else if (layer <= 0) {
    return 0;
  }
  Layer& l = gLayers[layer];
  l.width = width;
  l.height = height;
  l.generation = ++gLayerGenerations;
  l.used = 0;
  l.bounds = Bounds{};
  gVector.open = true;
  gVector.layer = layer;
  return layer;
}

bool LayerExists(int64_t layer) { return gLayers.count(layer) != 0; }

void FreeLayer(int64_t layer) {
  if (gVector.open && gVector.layer == layer) StopVectorDrawing();
  gLayers.erase(layer);
}

namespace {

// The path as Qt's, for the general stroker and for filling. A figure of one point is
// a move without a line, as in Qt.
QPainterPath QtPath() {
  QPainterPath path;
  for (const drawdetail::Figure& figure : gVector.figures) {
    path.moveTo(figure.front().x, figure.front().y);
    for (size_t i = 1; i < figure.size(); ++i) path.lineTo(figure[i].x, figure[i].y);
  }
  for (const Circle& c : gVector.circles) path.addEllipse(QPointF(c.x, c.y), c.radius, c.radius);
  return path;
}

QPen PenFor(double width, StrokeStyle style) {
  QPen pen(gVector.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  if (style == kStrokeDash) pen.setDashPattern({kDashLength, kDashLength});
  if (style == kStrokeDot) pen.setDashPattern({kDotLength, kDotSpacing - kDotLength});
  return pen;
}

// Keeps a stroke (fill false) or a fill of the path in the pass's layer.
void RecordInLayer(bool fill, double width, StrokeStyle style) {
  auto it = gLayers.find(gVector.layer);
  if (it == gLayers.end()) return;
  Layer& layer = it->second;
  if (layer.used == layer.strokes.size()) layer.strokes.emplace_back();
  LayerStroke& stroke = layer.strokes[layer.used++];
  stroke.colour = gVector.colour;
  stroke.qt = fill || !gVector.circles.empty() ||
              !drawdetail::CoverStraightFigures(layer.width, layer.height, gVector.figures, width,
                                                style, &stroke.coverage);
  stroke.fill = fill;
  layer.bounds.Add(gVector.bounds, fill ? 0.0 : width / 2);
  stroke.path = stroke.qt ? QtPath() : QPainterPath();
  stroke.pen = stroke.qt && !fill ? PenFor(width, style) : QPen();
  if (stroke.qt) {
    stroke.coverage.index.clear();
    stroke.coverage.level.clear();
  }
  layer.generation = ++gLayerGenerations;
}

void ClearPath() {
  gVector.figures.clear();
  gVector.circles.clear();
  gVector.figureClosed = false;
  gVector.bounds = Bounds{};
  gVector.started = false;
}

// Folds the colour and marks the tiles a stroke (or fill, width 0) of the path may
// paint; false when a repaint leaves it out. The path is cleared then.
bool MarkPath(double width) {
  drawdetail::FoldInts({gVector.colourWord});
  Bounds reach;
  reach.Add(gVector.bounds, width / 2);
  const PixelBox box = PixelsOf(reach, gVector.image->width(), gVector.image->height());
  if (drawdetail::MarkOperation(box.left, box.top, box.right, box.bottom)) return true;
  ClearPath();
  return false;
}

// Strokes straight figures with the fast stroker, in a repaint of some tiles only
// inside them; false, painting nothing, where the fast stroker does not draw.
bool StrokeStraight(double width, StrokeStyle style) {
  QImage* image = gVector.image;
  Bounds reach;
  reach.Add(gVector.bounds, width / 2);
  const PixelBox box = PixelsOf(reach, image->width(), image->height());
  if (!gVector.partial || drawdetail::WhollyRepainted(box.left, box.top, box.right, box.bottom)) {
    return drawdetail::StrokeStraightFigures(image, gVector.figures, gVector.colour, width, style);
  }
  if (image->format() != QImage::Format_RGB32) return false;
  static drawdetail::StrokeCoverage all, kept;   // storage kept from call to call
  if (!drawdetail::CoverStraightFigures(image->width(), image->height(), gVector.figures, width, style, &all)) {
    return false;
  }
  drawdetail::KeepRepaintedCoverage(all, image->width(), &kept);
  drawdetail::BlendCoverage(image, kept, gVector.colour);
  return true;
}

// Folds an operation of the open vector pass; true when the pass is dry (then the
// operation stops there).
bool FoldVector(int64_t op, std::initializer_list<double> values) {
  if (!gVector.record) return false;
  drawdetail::Fold(static_cast<uint64_t>(op));
  for (double v : values) drawdetail::FoldReal(v);
  return gVector.dry;
}

}  // namespace

void MovePathCursor(double x, double y) {
  gVector.bounds.Add(x, y, 0);
  gVector.started = true;
  if (FoldVector(kOpMove, {x, y})) return;
  if (!gVector.open) return;
  gVector.figures.push_back({{x, y}});
  gVector.figureClosed = false;
}

void AddPathLine(double x, double y) {
  if (!gVector.started) gVector.bounds.Add(0, 0, 0);
  gVector.bounds.Add(x, y, 0);
  gVector.started = true;
  if (FoldVector(kOpLineTo, {x, y})) return;
  if (!gVector.open) return;
  if (gVector.figures.empty()) {
    gVector.figures.push_back({{0.0, 0.0}});   // a path starts at the origin
  } else if (gVector.figureClosed) {
    // After a close, the next line starts where the closed figure began.
    const drawdetail::PathPoint start = gVector.figures.back().front();
    gVector.figures.push_back({start});
    gVector.figureClosed = false;
  }
  gVector.figures.back().push_back({x, y});
}

void AddPathLines(const PathPoint* points, size_t count) {
  if (count == 0) return;
  if (gVector.record || !gVector.open || gVector.figures.empty() || gVector.figureClosed) {
    // Fingerprinted, outside a pass, or a line that starts a figure: each as its own line.
    AddPathLine(points[0].x, points[0].y);
    if (gVector.record || !gVector.open) {
      for (size_t i = 1; i < count; ++i) AddPathLine(points[i].x, points[i].y);
      return;
    }
    ++points;
    --count;
  }
  for (size_t i = 0; i < count; ++i) gVector.bounds.Add(points[i].x, points[i].y, 0);
  drawdetail::Figure& figure = gVector.figures.back();
  figure.insert(figure.end(), points, points + count);
}

void AddPathCircle(double x, double y, double radius) {
  if (radius > 0 || !std::isfinite(radius)) gVector.bounds.Add(x, y, radius);
  if (FoldVector(kOpCircle, {x, y, radius})) return;
  if (gVector.open && radius > 0) gVector.circles.push_back({x, y, radius});
}

void ClosePath() {
  if (FoldVector(kOpClose, {})) return;
  if (!gVector.open || gVector.figures.empty() || gVector.figureClosed) return;
  drawdetail::Figure& figure = gVector.figures.back();
  const drawdetail::PathPoint first = figure.front(), last = figure.back();
  if (first.x != last.x || first.y != last.y) figure.push_back(first);
  gVector.figureClosed = true;
}

void SetVectorSourceColour(int64_t abgr) {
  FoldVector(kOpColour, {static_cast<double>(abgr)});
  gVector.colour = drawdetail::AlphaColour(abgr);
  gVector.colourWord = abgr;
}

void StrokePath(double width, StrokeStyle style) {
  const bool dry = FoldVector(kOpStroke, {width, static_cast<double>(style)});
  if (gVector.record && (!MarkPath(std::max(width, 0.0)) || dry)) {
    ClearPath();
    return;
  }
  if (gVector.open && gVector.layer != 0) {
    if (width > 0) RecordInLayer(false, width, style);
    ClearPath();
    return;
  }
  QPainter* p = VectorPainter();
  if (!p) return;
  if (width > 0 && (!gVector.circles.empty() || !StrokeStraight(width, style))) {
    p->strokePath(QtPath(), PenFor(width, style));
  }
  ClearPath();
}

void FillPath() {
  const bool dry = FoldVector(kOpFill, {});
  if (gVector.record && (!MarkPath(0) || dry)) {
    ClearPath();
    return;
  }
  if (gVector.open && gVector.layer != 0) {
    RecordInLayer(true, 0, kStrokeSolid);
    ClearPath();
    return;
  }
  QPainter* p = VectorPainter();
  if (!p) return;
  p->fillPath(QtPath(), gVector.colour);
  ClearPath();
}

bool DrawLayer(int64_t layer, DrawTarget target) {
  QImage* image = drawdetail::TargetImage(target);
  auto it = gLayers.find(layer);
  if (!image || it == gLayers.end() || image->format() != QImage::Format_RGB32) return false;
  const Layer& l = it->second;
  if (image->width() != l.width || image->height() != l.height) return false;
  bool wholly = true;   // every pixel it may paint is to be painted
  if (drawdetail::Fingerprinting(image)) {
    drawdetail::FoldInts({kOpLayer, layer, static_cast<int64_t>(l.generation)});
    const PixelBox box = PixelsOf(l.bounds, l.width, l.height);
    if (!drawdetail::MarkOperation(box.left, box.top, box.right, box.bottom)) return true;
    if (drawdetail::DryFingerprint()) return true;
    wholly = drawdetail::WhollyRepainted(box.left, box.top, box.right, box.bottom);
  }
  drawdetail::TouchImage(image);
  // A stroke's coverage inside the repainted tiles; its storage kept from call to call.
  static drawdetail::StrokeCoverage kept;
  std::shared_ptr<QPainter> painter;   // made for the first stroke Qt paints
  for (size_t i = 0; i < l.used; ++i) {
    const LayerStroke& stroke = l.strokes[i];
    if (!stroke.qt) {
      if (wholly) {
        drawdetail::BlendCoverage(image, stroke.coverage, stroke.colour);
      } else {
        drawdetail::KeepRepaintedCoverage(stroke.coverage, l.width, &kept);
        drawdetail::BlendCoverage(image, kept, stroke.colour);
      }
      continue;
    }
    if (!painter && !(painter = drawdetail::PainterFor(image))) return false;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (stroke.fill) {
      painter->fillPath(stroke.path, stroke.colour);
    } else {
      painter->strokePath(stroke.path, stroke.pen);
    }
  }
  return true;
}

}  // namespace plat
