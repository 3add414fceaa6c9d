// Numbered images: creating, loading, saving, grabbing and freeing them, and the
// colour conversions of the drawing layer.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/draw_internal.h"
#include "platform/draw_testing.h"
#include "platform/files.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

// Operation codes folded into fingerprints (apart from the passes').
enum : int64_t { kOpCreate = 201, kOpFree };

}  // namespace

namespace drawdetail {

// A std::map never moves its entries, so a stored QImage keeps its address until its number is
// erased, even when other numbers come and go. Generations and open passes are looked up by that
// address.
std::map<int64_t, QImage> gImages;

QImage* FindImage(int64_t image) {
  auto it = gImages.find(image);
  return it == gImages.end() ? nullptr : &it->second;
}

int64_t StoreImage(int64_t number, QImage image) {
  if (image.isNull()) return 0;
  if (number == kNewNumber) {
    number = uidetail::NextFreeNumber(gImages);
  } else if (number <= 0) {
    return 0;   // 0 is the failure value, so no image can have it
  }
  // A dry fingerprint leaves its image as it is.
  if (FingerprintingNumber(number)) {
    // No tile digest describes pixels handed in from outside. Marking comes before the dry return,
    // so a dry run also records it and BeginDamagedRepaint then refuses a partial repaint.
    MarkUntracked();
    if (DryFingerprint()) return FindImage(number) ? number : 0;
  }
  ForgetDrawnTexts(number);
  auto it = gImages.find(number);
  if (it != gImages.end()) {
    EndPassesOn(&it->second);
    // Assigning into the entry keeps the QImage's address, so TouchImage raises the generation
    // already held for it.
    it->second = std::move(image);
    TouchImage(&it->second);
  } else {
    // The generation belongs to the map's copy; the address of the parameter would be gone after
    // the return.
    TouchImage(&gImages.emplace(number, std::move(image)).first->second);
  }
  return number;
}

QImage* TargetImage(DrawTarget target) {
  switch (target.kind) {
    case DrawTarget::kImage: return FindImage(target.image);
    case DrawTarget::kScreen: return ScreenBuffer();
    case DrawTarget::kNone: break;
  }
  return nullptr;
}

void EndPassesOn(const QImage* image) {
  EndRasterPassOn(image);
  EndVectorPassOn(image);
}

QRect ClipRect(int64_t x, int64_t y, int64_t width, int64_t height, const QRect& bounds) {
  const int64_t left = std::max<int64_t>(x, bounds.left());
  const int64_t top = std::max<int64_t>(y, bounds.top());
  // QRect's right() is the last column inside, hence the + 1 for an exclusive edge. With x = -5,
  // width = 20 and bounds of columns 0 to 99, left is 0 and right is min(15, 100), so 15 columns
  // remain.
  const int64_t right = std::min<int64_t>(x + width, int64_t{bounds.right()} + 1);
  const int64_t bottom = std::min<int64_t>(y + height, int64_t{bounds.bottom()} + 1);
  // Also catches a zero or negative width or height, which puts the right or bottom edge at or
  // before its opposite.
  if (right <= left || bottom <= top) return {};
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

QColor OpaqueColour(int64_t bgr) {
  // Red is the lowest byte: 0x102030 gives red 0x30, green 0x20 and blue 0x10.
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QColor AlphaColour(int64_t abgr) {
  // Each byte is masked after its shift, so a colour that arrives sign-extended still works: -1
  // gives 255 for all four parts.
  return QColor(static_cast<int>(abgr & 0xFF), static_cast<int>((abgr >> 8) & 0xFF),
                static_cast<int>((abgr >> 16) & 0xFF), static_cast<int>((abgr >> 24) & 0xFF));
}

int64_t BgrOf(QRgb pixel) {
  // The reverse of OpaqueColour, dropping the alpha: the pixel 0xFF302010 gives 0x102030.
  return qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
}

}  // namespace drawdetail

using drawdetail::FindImage;
using drawdetail::StoreImage;

int64_t CreateImage(int64_t number, int width, int height, int depth, int64_t colour) {
  // The limits are inclusive: 16384 x 4096 is exactly kMaxImagePixels and passes, 16384 x 4097
  // does not.
  if ((depth != 24 && depth != 32) || width <= 0 || height <= 0 ||
      width > drawdetail::kMaxImageSide || height > drawdetail::kMaxImageSide ||
      int64_t{width} * height > drawdetail::kMaxImagePixels) {
    return 0;
  }
  const QImage::Format format = depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  if (drawdetail::FingerprintingNumber(number)) {
    drawdetail::FoldInts({kOpCreate, width, height, depth, colour});
    // Must come before the marking: a new size resets the tile grid, which would wipe out a mark
    // already made.
    drawdetail::NoteImageSize(width, height);
    drawdetail::MarkWholeImage();   // the fill reaches every tile
    if (drawdetail::DryFingerprint()) return FindImage(number) ? number : 0;
  }
  // The display image is made anew for every frame at the same size: its pixels are
  // reused rather than allocated (and faulted in) again; a repaint fills only its tiles.
  if (QImage* old = FindImage(number);
      old && old->width() == width && old->height() == height && old->format() == format) {
    // Painters still open from the frame before must end before the pixels are filled underneath
    // them.
    drawdetail::EndPassesOn(old);
    drawdetail::FillRepainted(old, drawdetail::OpaqueColour(colour));
    drawdetail::TouchImage(old);
    return number;
  }
  QImage image(width, height, format);
  if (image.isNull()) return 0;
  image.fill(drawdetail::OpaqueColour(colour));
  // Reached for a new number, or when size or depth differs. If the number is being fingerprinted,
  // StoreImage marks it untracked, so this pass cannot serve as the base of a later partial
  // repaint.
  return StoreImage(number, std::move(image));
}

int64_t LoadImage(int64_t number, std::string_view file) {
  std::ifstream in{NativePath(file), std::ios::binary};
  if (!in) return 0;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  if (in.bad()) return 0;
  // A file that cannot be read leaves an image of the same number as it was.
  QImage image = drawdetail::DecodeImage(bytes.data(), bytes.size());
  return StoreImage(number, std::move(image));
}

bool SaveImagePng(int64_t image, std::string_view file) {
  const QImage* pixels = FindImage(image);
  return pixels && drawdetail::WritePngFile(*pixels, NativePath(file));
}

int64_t GrabImage(int64_t source, int64_t number, int x, int y, int width, int height) {
  const QImage* pixels = FindImage(source);
  if (!pixels || width <= 0 || height <= 0) return 0;
  // An area reaching over the edge is cut, not padded: 20 columns from x = 90 of a 100 pixel wide
  // image give a copy 10 wide.
  const QRect area = drawdetail::ClipRect(x, y, width, height, pixels->rect());
  if (area.isEmpty()) return 0;
  // Copied before storing: the number may be the source's own.
  return StoreImage(number, pixels->copy(area));
}

void FreeImage(int64_t image) {
  if (drawdetail::FingerprintingNumber(image)) {
    drawdetail::FoldInts({kOpFree});
    drawdetail::MarkUntracked();
    if (drawdetail::DryFingerprint()) return;
  }
  auto it = drawdetail::gImages.find(image);
  if (it == drawdetail::gImages.end()) return;
  drawdetail::EndPassesOn(&it->second);
  // Must precede the erase: a later image may be allocated at the same address and would otherwise
  // inherit this generation.
  drawdetail::ForgetImage(&it->second);
  drawdetail::ForgetDrawnTexts(image);
  drawdetail::gImages.erase(it);
}

bool ImageExists(int64_t image) { return FindImage(image) != nullptr; }

int ImageWidth(int64_t image) {
  const QImage* pixels = FindImage(image);
  return pixels ? pixels->width() : 0;
}

int ImageHeight(int64_t image) {
  const QImage* pixels = FindImage(image);
  return pixels ? pixels->height() : 0;
}

DrawTarget ImageTarget(int64_t image) { return DrawTarget{DrawTarget::kImage, image}; }

int ImageDepth(int64_t image) {
  const QImage* pixels = FindImage(image);
  if (!pixels) return 0;
  // Relies on stored images having one of two formats; whatever is not ARGB32 counts as 24.
  return pixels->format() == QImage::Format_ARGB32 ? 32 : 24;
}

bool QtFillForTest(int64_t number, int x, int y, int width, int height, int64_t colour, bool blend) {
  QImage* image = FindImage(number);
  if (!image) return false;
  drawdetail::EndPassesOn(image);
  QPainter qt(image);
  // Source overwrites the pixels with the opaque colour, while SourceOver mixes the colour in by
  // its own alpha byte.
  qt.setCompositionMode(blend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
  qt.fillRect(QRect(x, y, width, height),
              blend ? drawdetail::AlphaColour(colour) : drawdetail::OpaqueColour(colour));
  return true;
}

std::vector<uint32_t> ImagePixelsForTest(int64_t number) {
  std::vector<uint32_t> out;
  const QImage* image = FindImage(number);
  if (!image) return out;
  // Row by row from the top, so pixel (x, y) lands at index y * width + x; a number without an
  // image gives an empty vector.
  for (int y = 0; y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) out.push_back(image->pixel(x, y));
  }
  return out;
}

}  // namespace plat
