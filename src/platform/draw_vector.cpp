// Vector drawing passes: a path of straight figures and circles in pixel units,
// stroked (solid, dashed or dotted, round ends and joins) or filled, anti-aliased,
// in a source colour with alpha. Straight figures on 24-bit images take the fast
// stroker of draw_stroke.cpp, everything else Qt's.
#include <QPainter>
#include <QPainterPath>

#include "platform/draw_internal.h"

namespace plat {

namespace {

// Pattern lengths in units of the stroke's width. Dashes and gaps are 5 widths long;
// dots are round ends of (almost) zero-length dashes, their centres 4 widths apart
// (Qt draws nothing for a dash of exactly zero length).
constexpr double kDashLength = 5.0;
constexpr double kDotSpacing = 4.0;
constexpr double kDotLength = 1e-3;

struct VectorPass {
  bool open = false;
  QImage* image = nullptr;
  std::shared_ptr<QPainter> painter;
  QPainterPath path;
  QColor colour{0, 0, 0, 255};
};

VectorPass gVector;   // the one vector pass; main thread

QPainter* VectorPainter() {
  if (!gVector.open) return nullptr;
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
  std::shared_ptr<QPainter> painter = drawdetail::PainterFor(image);
  if (!painter) return false;
  gVector.open = true;
  gVector.image = image;
  gVector.painter = std::move(painter);
  return true;
}

void StopVectorDrawing() { gVector = VectorPass{}; }

void MovePathCursor(double x, double y) {
  if (gVector.open) gVector.path.moveTo(x, y);
}

void AddPathLine(double x, double y) {
  if (gVector.open) gVector.path.lineTo(x, y);
}

void AddPathCircle(double x, double y, double radius) {
  if (gVector.open && radius > 0) gVector.path.addEllipse(QPointF(x, y), radius, radius);
}

void ClosePath() {
  if (gVector.open) gVector.path.closeSubpath();
}

void SetVectorSourceColour(int64_t abgr) { gVector.colour = drawdetail::AlphaColour(abgr); }

void StrokePath(double width, StrokeStyle style) {
  QPainter* p = VectorPainter();
  if (!p) return;
  if (width > 0 && !drawdetail::StrokeStraightFigures(gVector.image, gVector.path,
                                                      gVector.colour, width, style)) {
    QPen pen(gVector.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (style == kStrokeDash) pen.setDashPattern({kDashLength, kDashLength});
    if (style == kStrokeDot) pen.setDashPattern({kDotLength, kDotSpacing - kDotLength});
    p->strokePath(gVector.path, pen);
  }
  gVector.path.clear();
}

void FillPath() {
  QPainter* p = VectorPainter();
  if (!p) return;
  p->fillPath(gVector.path, gVector.colour);
  gVector.path.clear();
}

}  // namespace plat
