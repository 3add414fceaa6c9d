// Vector drawing passes: a path of straight figures and circles in pixel units,
// stroked (solid, dashed or dotted, round ends and joins) or filled, anti-aliased,
// in a source colour with alpha. Straight figures on 24-bit images take the fast
// stroker of draw_stroke.cpp, everything else Qt's.
#include <QPainter>
#include <QPainterPath>

#include <vector>

#include "platform/draw_internal.h"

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

// The path is kept as its straight figures and its circles, so that straight paths
// reach the fast stroker without building a QPainterPath point by point.
struct VectorPass {
  bool open = false;
  QImage* image = nullptr;
  std::shared_ptr<QPainter> painter;   // null in a dry pass
  std::vector<drawdetail::Figure> figures;
  bool figureClosed = false;   // the last figure was closed: a line starts a new one
  std::vector<Circle> circles;
  QColor colour{0, 0, 0, 255};
  bool record = false;                 // folded into the running fingerprint
  bool dry = false;                    // recorded only: no path is built, nothing painted
};

// Operation codes folded into fingerprints (apart from the raster pass's).
enum : int64_t { kOpVectorStart = 101, kOpMove, kOpLineTo, kOpCircle, kOpClose, kOpColour,
                 kOpStroke, kOpFill };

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
  if (record) drawdetail::FoldInts({kOpVectorStart});
  return true;
}

void StopVectorDrawing() { gVector = VectorPass{}; }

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

void ClearPath() {
  gVector.figures.clear();
  gVector.circles.clear();
  gVector.figureClosed = false;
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
  if (FoldVector(kOpMove, {x, y})) return;
  if (!gVector.open) return;
  gVector.figures.push_back({{x, y}});
  gVector.figureClosed = false;
}

void AddPathLine(double x, double y) {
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

void AddPathCircle(double x, double y, double radius) {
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
}

void StrokePath(double width, StrokeStyle style) {
  if (FoldVector(kOpStroke, {width, static_cast<double>(style)})) return;
  QPainter* p = VectorPainter();
  if (!p) return;
  if (width > 0 && (!gVector.circles.empty() ||
                    !drawdetail::StrokeStraightFigures(gVector.image, gVector.figures,
                                                       gVector.colour, width, style))) {
    QPen pen(gVector.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (style == kStrokeDash) pen.setDashPattern({kDashLength, kDashLength});
    if (style == kStrokeDot) pen.setDashPattern({kDotLength, kDotSpacing - kDotLength});
    p->strokePath(QtPath(), pen);
  }
  ClearPath();
}

void FillPath() {
  if (FoldVector(kOpFill, {})) return;
  QPainter* p = VectorPainter();
  if (!p) return;
  p->fillPath(QtPath(), gVector.colour);
  ClearPath();
}

}  // namespace plat
