// Raster drawing passes on an image or the screen's back buffer: boxes, lines,
// circles, text, images and single pixels, all pixel-exact (no anti-aliasing except
// in the glyphs of text) and clipped to the target. Also the painters shared by the
// raster and the vector passes.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw_internal.h"
#include "platform/ui_internal.h"
#include "platform/ui_remote.h"

namespace plat {

namespace {

struct RasterPass {
  bool open = false;
  QImage* image = nullptr;              // the target's pixels
  std::shared_ptr<QPainter> painter;    // null in a dry pass
  DrawMode mode = kDrawDefault;
  int64_t font = 0;
  bool record = false;                  // folded into the running fingerprint
  bool dry = false;                     // recorded only: nothing is painted
  bool partial = false;                 // a repaint of some tiles: paint only inside them
  int64_t number = 0;                   // the image's number, 0 for the screen
  uint64_t state = 0;                   // mode and font, folded with each operation
  int lineHeight = -1;                  // of the pass's font; -1 until measured
};

// Operation codes folded into fingerprints.
enum : int64_t {
  kOpStart = 1, kOpMode, kOpFont, kOpBox, kOpLine, kOpCircle, kOpText, kOpRotatedText,
  kOpImage, kOpImageScaled, kOpPlot
};

RasterPass gPass;   // the one raster pass; main thread

// Folds the pass's mode and font and marks the tiles of an operation's bounds (right
// and bottom exclusive); false when a repaint leaves the operation out. Only while the
// pass is recorded.
bool Mark(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  drawdetail::Fold(gPass.state);
  return drawdetail::MarkOperation(left, top, right, bottom);
}

void NoteState() {
  gPass.state = (static_cast<uint64_t>(gPass.mode) << 56) ^ static_cast<uint64_t>(gPass.font) ^
                (drawdetail::FontGeneration(gPass.font) << 20);
}

// Painters open on images, so that a second pass on the same image shares one.
std::vector<std::pair<const QImage*, std::weak_ptr<QPainter>>> gPainters;

bool Blending() { return gPass.mode == kDrawAlphaBlend; }

// A colour as the pass's mode reads it: opaque, or with its top byte as alpha.
QColor PassColour(int64_t colour) {
  return Blending() ? drawdetail::AlphaColour(colour) : drawdetail::OpaqueColour(colour);
}

// Prepares the painter for pixel-exact filling in the pass's mode; nullptr without a
// pass. Opaque drawing replaces pixels (alpha included) rather than blending.
// Sets the painter's anti-aliasing off and its composition mode, each only when it
// differs: Qt's paint engine redoes its set-up at every change, even to the same value.
void PreparePainter(QPainter* p, QPainter::CompositionMode mode) {
  if (p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
  if (p->compositionMode() != mode) p->setCompositionMode(mode);
}

QPainter* FillPainter() {
  if (!gPass.open || !gPass.painter) return nullptr;
  QPainter* p = gPass.painter.get();
  PreparePainter(p, Blending() ? QPainter::CompositionMode_SourceOver
                               : QPainter::CompositionMode_Source);
  return p;
}

// The painter for text and images, which blend in every mode.
QPainter* BlendPainter() {
  if (!gPass.open || !gPass.painter) return nullptr;
  QPainter* p = gPass.painter.get();
  PreparePainter(p, QPainter::CompositionMode_SourceOver);
  return p;
}

// The font of the open pass; the default font outside a pass.
int64_t PassFontNumber() { return gPass.open ? gPass.font : 0; }
const QFont& PassFont() { return drawdetail::FontFor(PassFontNumber()); }

// Texts on the numbered images while remote driving is on (draw_internal.h). A new text
// covers what its box overlaps, so each image keeps at most what fits on it.
std::map<int64_t, std::vector<drawdetail::DrawnText>> gDrawnTexts;

void NoteDrawnText(int64_t image, drawdetail::DrawnText drawn) {
  std::vector<drawdetail::DrawnText>& texts = gDrawnTexts[image];
  std::erase_if(texts, [&drawn](const drawdetail::DrawnText& old) {
    return old.x < drawn.x + drawn.width && drawn.x < old.x + old.width &&
           old.y < drawn.y + drawn.height && drawn.y < old.y + old.height;
  });
  texts.push_back(std::move(drawn));
}

}  // namespace

namespace drawdetail {

std::shared_ptr<QPainter> PainterFor(QImage* image) {
  std::erase_if(gPainters, [](const auto& entry) { return entry.second.expired(); });
  for (const auto& [device, painter] : gPainters) {
    if (device == image) return painter.lock();
  }
  auto painter = std::make_shared<QPainter>();
  if (!painter->begin(image)) return nullptr;
  // A repaint of some tiles paints nothing outside them.
  if (RepaintingImage(image)) painter->setClipRegion(RepaintRegion());
  gPainters.emplace_back(image, painter);
  return painter;
}

bool PassOpenOn(const QImage* image) {
  std::erase_if(gPainters, [](const auto& entry) { return entry.second.expired(); });
  return std::any_of(gPainters.begin(), gPainters.end(),
                     [image](const auto& entry) { return entry.first == image; });
}

void EndRasterPassOn(const QImage* image) {
  if (gPass.open && gPass.image == image) StopDrawing();
}

std::vector<DrawnText> DrawnTexts(int64_t image) {
  auto it = gDrawnTexts.find(image);
  return it == gDrawnTexts.end() ? std::vector<DrawnText>{} : it->second;
}

void ForgetDrawnTexts(int64_t image) { gDrawnTexts.erase(image); }

}  // namespace drawdetail

bool StartDrawing(DrawTarget target) {
  StopDrawing();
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
  gPass.open = true;
  gPass.image = image;
  gPass.painter = std::move(painter);
  gPass.mode = kDrawDefault;
  gPass.font = 0;
  gPass.record = record;
  gPass.dry = dry;
  gPass.number = target.kind == DrawTarget::kImage ? target.image : 0;
  gPass.partial = record && !dry && drawdetail::RepaintingImage(image);
  gPass.lineHeight = -1;
  NoteState();
  if (record) drawdetail::FoldInts({kOpStart});
  return true;
}

void StopDrawing() {
  // The painter ends when the vector pass, if one shares it, lets go of it too.
  gPass = RasterPass{};
}

bool DrawingStarted() { return gPass.open; }

void SetDrawingMode(DrawMode mode) {
  gPass.mode = mode;
  NoteState();
  if (gPass.record) drawdetail::FoldInts({kOpMode, mode});
}

void SetDrawingFont(int64_t font) {
  gPass.font = font;
  gPass.lineHeight = -1;
  NoteState();
  if (gPass.record) {
    drawdetail::FoldInts({kOpFont, font, static_cast<int64_t>(drawdetail::FontGeneration(font))});
  }
}

namespace {

// Sets n pixels to one value. Long rows (a display's background is a million pixels)
// by the C library's wmemset where wchar_t is 32 bits, with the widest stores the
// processor has; short ones (the rows of an upright line) by a plain loop, cheaper
// than the call.
void FillPixels(uint32_t* pixels, size_t n, uint32_t value) {
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    if (n >= 64) {
      std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value), n);
      return;
    }
  }
  std::fill_n(pixels, n, value);
}

// Writes an opaque colour over the area (within the image) of a 32-bit image straight
// into its rows: the pixels the painter's fillRect gives there (its
// Source mode, and SourceOver with an opaque colour, put the colour itself with alpha
// 0xFF) at a fraction of its cost a call; the displays fill many small boxes. False,
// writing nothing, for a translucent colour or any other image: Qt fills those.
bool FillOpaque(QPainter* p, const QRect& area, const QColor& colour) {
  QImage* image = gPass.image;
  if (colour.alpha() != 255 ||
      (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32)) {
    return false;
  }
  // The only clip a painter gets is a repaint's region: an area wholly inside it is
  // written as the painter would; any other clip is left to Qt.
  if (p->hasClipping() &&
      !(drawdetail::RepaintingImage(image) &&
        drawdetail::WhollyRepainted(area.left(), area.top(), int64_t{area.right()} + 1,
                                    int64_t{area.bottom()} + 1))) {
    return false;
  }
  const uint32_t pixel = colour.rgba();   // 0xFFRRGGBB, as both formats hold it
  // A painted image is never shared (Qt copies it rather): bits() does not detach it
  // from the painter.
  uchar* const bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    uint32_t* const row = reinterpret_cast<uint32_t*>(bits + y * stride) + area.left();
    FillPixels(row, static_cast<size_t>(area.width()), pixel);
  }
  return true;
}

// Fills the box in the pass's painter (not folded: the caller folded what it drew).
void FillBox(QPainter* p, int x, int y, int width, int height, int64_t colour) {
  // A negative size reaches left of or above the corner.
  int64_t left = x, top = y, w = width, h = height;
  if (w < 0) left += w, w = -w;
  if (h < 0) top += h, h = -h;
  const QRect area = drawdetail::ClipRect(left, top, w, h, gPass.image->rect());
  if (area.isEmpty()) return;
  const QColor c = PassColour(colour);
  if (!FillOpaque(p, area, c)) p->fillRect(area, c);
}

// FillBox, in a repaint only inside the repainted tiles.
void FillClipped(QPainter* p, int x, int y, int width, int height, int64_t colour) {
  if (!gPass.partial) {
    FillBox(p, x, y, width, height, colour);
    return;
  }
  int64_t left = x, top = y, w = width, h = height;
  if (w < 0) left += w, w = -w;
  if (h < 0) top += h, h = -h;
  const QRect area = drawdetail::ClipRect(left, top, w, h, gPass.image->rect());
  for (const QRect& piece : drawdetail::RepaintedPieces(area)) {
    FillBox(p, piece.x(), piece.y(), piece.width(), piece.height(), colour);
  }
}

// The line height of the pass's font, measured once per font.
int PassLineHeight() {
  if (gPass.lineHeight < 0) gPass.lineHeight = QFontMetrics(PassFont()).height();
  return gPass.lineHeight;
}

}  // namespace

void Box(int x, int y, int width, int height, int64_t colour) {
  if (gPass.record) {
    drawdetail::FoldInts({kOpBox, x, y, width, height, colour});
    const int64_t left = std::min<int64_t>(x, int64_t{x} + width), top = std::min<int64_t>(y, int64_t{y} + height);
    if (!Mark(left, top, left + std::llabs(width), top + std::llabs(height))) return;
  }
  QPainter* p = FillPainter();
  if (!p) return;
  FillClipped(p, x, y, width, height, colour);
}

void Line(int x1, int y1, int x2, int y2, int64_t colour) {
  if (gPass.record) {
    drawdetail::FoldInts({kOpLine, x1, y1, x2, y2, colour});
    if (!Mark(std::min(x1, x2), std::min(y1, y2), int64_t{std::max(x1, x2)} + 1, int64_t{std::max(y1, y2)} + 1)) {
      return;
    }
  }
  QPainter* p = FillPainter();
  if (!p) return;
  if (x1 == x2 || y1 == y2) {
    // Level and upright lines (grids, ticks, dashes) are boxes one pixel thick: the
    // same pixels, without the cost of a pen.
    const auto length = [](int a, int b) {
      return static_cast<int>(std::min<int64_t>(std::llabs(int64_t{b} - a) + 1, INT32_MAX));
    };
    FillClipped(p, std::min(x1, x2), std::min(y1, y2), length(x1, x2), length(y1, y2), colour);
    return;
  }
  // A cosmetic (0-width) pen without anti-aliasing sets one pixel per step, both end
  // points included.
  p->setPen(QPen(PassColour(colour), 0));
  p->drawLine(x1, y1, x2, y2);
}

void Circle(int x, int y, int radius, int64_t colour) {
  if (gPass.record) {
    drawdetail::FoldInts({kOpCircle, x, y, radius, colour});
    const int64_t r = std::max(radius, 0);
    if (!Mark(x - r, y - r, x + r + 1, y + r + 1)) return;
  }
  QPainter* p = FillPainter();
  if (!p || radius < 0) return;
  // Row by row: the pixels whose centres lie within radius + 1/2 of the centre,
  // dx² + dy² <= r² + r, so the disc is 2r + 1 pixels across and symmetric.
  const QColor c = PassColour(colour);
  const QRect bounds = gPass.image->rect();
  const int64_t r = radius, limit = r * r + r;
  for (int64_t dy = -r; dy <= r; ++dy) {
    const auto half = static_cast<int64_t>(std::sqrt(static_cast<double>(limit - dy * dy)));
    const QRect row = drawdetail::ClipRect(int64_t{x} - half, int64_t{y} + dy, 2 * half + 1, 1, bounds);
    if (!row.isEmpty()) p->fillRect(row, c);
  }
}

namespace {

// Paints a text in the pass's font with its baseline starting at the point, in the
// painter's pen: the glyphs shaped once (draw_fonts.cpp) placed as Qt places them when
// it shapes the text at every call.
void PaintText(QPainter* p, QPoint baseline, std::string_view text) {
  if (!drawdetail::ShapedTextCacheOn()) {
    p->drawText(baseline, uidetail::ToQ(text));
    return;
  }
  drawdetail::ShapedText& shaped = drawdetail::ShapedTextFor(PassFontNumber(), text);
  drawdetail::LayOutShapedText(PassFontNumber(), text, &shaped);
  const QPointF origin(baseline.x(), baseline.y() - shaped.ascent);
  for (const QGlyphRun& run : shaped.runs) p->drawGlyphRun(origin, run);
}

}  // namespace

int DrawText(int x, int y, std::string_view text, int64_t colour, int64_t background) {
  if (!gPass.open || !ApplicationReady()) return x;
  const int width = drawdetail::TextAdvance(PassFontNumber(), text);
  if (gPass.record) {
    drawdetail::FoldInts({kOpText, x, y, colour, background});
    drawdetail::FoldText(text);
    // The box, and room for glyphs that reach past their advance or the line.
    const int64_t h = PassLineHeight();
    if (!Mark(x - h, y - h / 2 - 1, int64_t{x} + width + h, y + h + h / 2 + 1)) return x + width;
  }
  QPainter* p = BlendPainter();
  if (!p) return x + width;
  const QFontMetrics metrics(PassFont());
  if (gPass.number != 0 && RemoteCommandsOn()) {
    NoteDrawnText(gPass.number, {x, y, width, metrics.height(), std::string(text)});
  }
  if (gPass.mode != kDrawTransparentText) {
    const QColor box = PassColour(background);
    FillPainter()->fillRect(QRect(x, y, width, metrics.height()), box);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  p->setFont(PassFont());
  p->setPen(PassColour(colour));
  PaintText(p, QPoint(x, y + metrics.ascent()), text);
  return x + width;
}

namespace {

// Text turned by a quarter turn about its anchor: -90 reads upwards, +90 downwards.
void DrawTurnedText(int x, int y, std::string_view text, int64_t colour, double degrees) {
  if (gPass.record) {
    drawdetail::FoldInts({kOpRotatedText, x, y, colour, degrees > 0 ? 1 : 0});
    drawdetail::FoldText(text);
    if (ApplicationReady()) {
      // The turned box of either turn, with room for the glyphs, about the anchor.
      const int64_t w = drawdetail::TextAdvance(PassFontNumber(), text), h = PassLineHeight();
      if (!Mark(x - 2 * h, y - w - h, x + 2 * h + 1, y + w + h + 1)) return;
    }
  }
  QPainter* p = BlendPainter();
  if (!p || !ApplicationReady()) return;
  const QFontMetrics metrics(PassFont());
  p->save();
  p->translate(x, y);
  p->rotate(degrees);
  p->setFont(PassFont());
  p->setPen(PassColour(colour));
  PaintText(p, QPoint(0, metrics.ascent()), text);
  p->restore();
}

}  // namespace

void DrawRotatedText(int x, int y, std::string_view text, int64_t colour) {
  DrawTurnedText(x, y, text, colour, -90.0);
}

void DrawTextDownwards(int x, int y, std::string_view text, int64_t colour) {
  DrawTurnedText(x, y, text, colour, 90.0);
}

int TextWidth(std::string_view text) {
  if (!ApplicationReady()) return 0;
  return drawdetail::TextAdvance(PassFontNumber(), text);
}

int TextHeight(std::string_view /*text*/) {
  // The font's line height, the same for every text (an empty one too).
  if (!ApplicationReady()) return 0;
  return QFontMetrics(PassFont()).height();
}

namespace {

// Draws `pixels` with its top left at `at`. In a repaint it is drawn piece by piece of
// the repainted tiles it covers, each with the painter's clip set aside: the pixels the
// clip would give, without Qt handing a large image under a clip of many rectangles to
// its worker threads at every repaint.
void PaintImage(QPainter* p, QPoint at, const QImage& pixels) {
  if (!gPass.partial) {
    p->drawImage(at, pixels);
    return;
  }
  const QRect area = QRect(at, pixels.size()).intersected(gPass.image->rect());
  if (area.isEmpty()) return;
  const std::vector<QRect> pieces = drawdetail::RepaintedPieces(area);
  p->setClipping(false);
  for (const QRect& piece : pieces) p->drawImage(piece.topLeft(), pixels, piece.translated(-at));
  p->setClipping(true);
}

}  // namespace

void DrawImage(int64_t image, int x, int y) {
  const QImage* source = drawdetail::FindImage(image);
  if (gPass.record) {
    drawdetail::FoldInts({kOpImage, image, static_cast<int64_t>(drawdetail::GenerationOf(source)),
                          x, y});
    const int64_t w = source ? source->width() : 0, h = source ? source->height() : 0;
    if (!Mark(x, y, x + w, y + h)) return;
  }
  QPainter* p = BlendPainter();
  if (!p || !source) return;
  // Drawing an image onto itself reads a copy.
  PaintImage(p, QPoint(x, y), source == gPass.image ? source->copy() : *source);
}

void DrawImageScaled(int64_t image, int x, int y, int width, int height) {
  const QImage* source = drawdetail::FindImage(image);
  if (gPass.record) {
    drawdetail::FoldInts({kOpImageScaled, image,
                          static_cast<int64_t>(drawdetail::GenerationOf(source)), x, y, width,
                          height});
    if (!Mark(x, y, int64_t{x} + std::max(width, 0), int64_t{y} + std::max(height, 0))) return;
  }
  QPainter* p = BlendPainter();
  if (!p || !source || width <= 0 || height <= 0) return;
  if (width == source->width() && height == source->height()) {
    DrawImage(image, x, y);
    return;
  }
  // Scaled apart first: Qt's smooth scaling averages the pixels of a reduction,
  // which drawing through a scaled painter would not.
  PaintImage(p, QPoint(x, y), source->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int64_t Point(int x, int y) {
  if (!gPass.open || !gPass.image->rect().contains(x, y)) return 0;
  // A repaint keeps the last frame in the tiles it leaves alone, not the pixels a full
  // frame would have there at this point.
  if (gPass.partial && !drawdetail::PixelRepainted(x, y)) drawdetail::MarkUntracked();
  return drawdetail::BgrOf(reinterpret_cast<const QRgb*>(gPass.image->constScanLine(y))[x]);
}

void Plot(int x, int y, int64_t colour) {
  if (gPass.record) {
    drawdetail::FoldInts({kOpPlot, x, y, colour});
    if (!Mark(x, y, int64_t{x} + 1, int64_t{y} + 1)) return;
  }
  if (!gPass.open || gPass.dry || !gPass.image->rect().contains(x, y)) return;
  QRgb& pixel = reinterpret_cast<QRgb*>(gPass.image->scanLine(y))[x];
  const QColor c = PassColour(colour);
  const int a = c.alpha();
  if (a == 255) {
    pixel = qRgb(c.red(), c.green(), c.blue());
    return;
  }
  // Blending mode: source over the pixel (not premultiplied).
  const auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
  const int da = qAlpha(pixel);
  pixel = qRgba(mix(c.red(), qRed(pixel)), mix(c.green(), qGreen(pixel)),
                mix(c.blue(), qBlue(pixel)), a + (da * (255 - a) + 127) / 255);
}

}  // namespace plat
