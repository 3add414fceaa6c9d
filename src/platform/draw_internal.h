// Shared state of the drawing layer (draw.h): the numbered images and fonts, the
// painters of the open drawing passes, the screen's back buffer and the image file
// codecs. Private to src/platform/draw_*.cpp; everything here is main thread only.
#pragma once
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw.h"

class QPainter;

namespace plat::drawdetail {

// Largest image the layer makes or decodes: 16384 pixels a side and 64 Mpixel in all
// (256 MB at 4 bytes a pixel); larger files are refused as broken.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{64} << 20;

// Numbered images (program numbers -> pixels). Every stored image is either
// Format_RGB32 (depth 24, alpha byte 0xFF) or Format_ARGB32 (depth 32, not
// premultiplied). Main thread.
extern std::map<int64_t, QImage> gImages;

QImage* FindImage(int64_t image);
// Stores pixels under a number (kNewNumber: the lowest free one >= 100000), ending any
// pass on the image it replaces. Returns the number, 0 when the number is invalid or
// the image is null.
int64_t StoreImage(int64_t number, QImage image);
// The pixels a target names: a stored image or the open screen's back buffer;
// nullptr when it does not exist.
QImage* TargetImage(DrawTarget target);
// The open screen's back buffer, nullptr when no screen is open (draw_screen.cpp).
QImage* ScreenBuffer();

// --- texts read back by remote driving (ui_remote.h). While it is on, every text a
// raster pass draws on a numbered image is kept with its box; a later text replaces the
// ones its box overlaps, and replacing or freeing the image forgets them all.
struct DrawnText {
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;
};
// The texts now on an image, oldest first (draw_raster.cpp).
std::vector<DrawnText> DrawnTexts(int64_t image);
void ForgetDrawnTexts(int64_t image);

// --- painters. A raster pass and a vector pass may be open on the same image at once;
// Qt allows one painter per image, so the second pass shares the first one's painter.
// Each drawing call sets the painter state it needs (hints, pen, mode).
std::shared_ptr<QPainter> PainterFor(QImage* image);
// Ends every pass drawing on the image (before its pixels are freed or replaced).
void EndPassesOn(const QImage* image);
void EndRasterPassOn(const QImage* image);   // draw_raster.cpp
// True while a raster or vector pass draws on the image.
bool PassOpenOn(const QImage* image);
void EndVectorPassOn(const QImage* image);   // draw_vector.cpp

// A straight figure of a vector path: its points, joined by lines.
using PathPoint = plat::PathPoint;
using Figure = std::vector<PathPoint>;

// Strokes straight figures with round ends and joins in the colour (source over)
// directly into a Format_RGB32 image, the pattern restarting at each figure; false,
// drawing nothing, for any other image or for points that are not finite (the caller
// then uses the general stroker). draw_stroke.cpp.
bool StrokeStraightFigures(QImage* image, const std::vector<Figure>& figures,
                           const QColor& colour, double width, StrokeStyle style);

// The coverage of a stroke on an image of a given size: pixel indexes (y x width + x)
// and their coverage 1..255, in the order the stroke reached them.
struct StrokeCoverage {
  std::vector<uint32_t> index;
  std::vector<uint8_t> level;
};
// The coverage StrokeStraightFigures would blend into an image of width x height;
// false, giving nothing, for points that are not finite or an empty size.
bool CoverStraightFigures(int width, int height, const std::vector<Figure>& figures,
                          double strokeWidth, StrokeStyle style, StrokeCoverage* out);
// Blends a coverage of the colour (source over) into a Format_RGB32 image of the size
// it was made for, with the pixels StrokeStraightFigures gives.
void BlendCoverage(QImage* image, const StrokeCoverage& coverage, const QColor& colour);

// The part of the rectangle (x, y, width, height) inside bounds; empty when none.
// Computed in 64 bits, so that far-off coordinates do not overflow.
QRect ClipRect(int64_t x, int64_t y, int64_t width, int64_t height, const QRect& bounds);

// --- colours
// 0x00BBGGRR as an opaque colour (the top byte is ignored).
QColor OpaqueColour(int64_t bgr);
// 0xAABBGGRR with its alpha.
QColor AlphaColour(int64_t abgr);
// A pixel as 0x00BBGGRR.
int64_t BgrOf(QRgb pixel);

// --- fonts (draw_fonts.cpp)
// The font of a number; the default font (Carlito, 10 points) for 0 or an unknown one.
const QFont& FontFor(int64_t font);
// A number that changes whenever the font of that number is loaded or freed.
uint64_t FontGeneration(int64_t font);
// The advance width in pixels of a text in a numbered font (0: the default font),
// remembered: layouts measure the same texts at every frame. Main thread.
int TextAdvance(int64_t font, std::string_view text);
// A text shaped once in a font: shaping costs far more than painting the glyphs, and
// the display draws the same labels at every frame. runs and ascent are filled by
// LayOutShapedText, on the text's first painting (most texts are only measured).
struct ShapedText {
  int advance = 0;          // pixels
  bool laidOut = false;
  double ascent = 0;        // the line's baseline below the runs' origin
  QList<QGlyphRun> runs;    // positions from the line's top-left corner
};
// The shaped text of (font, text), kept in a bounded cache keyed by the font's
// generation, so a font loaded again under its number is shaped anew. The reference
// holds until the next call. Main thread.
ShapedText& ShapedTextFor(int64_t font, std::string_view text);
void LayOutShapedText(int64_t font, std::string_view text, ShapedText* shaped);
// False while a test has texts drawn by Qt's own text drawing, to compare with.
bool ShapedTextCacheOn();

// --- image generations and frame fingerprints (draw_fingerprint.cpp)
// Gives the image a new generation (its pixels may have changed).
void TouchImage(const QImage* image);
// Drops the generation of an image about to be freed.
void ForgetImage(const QImage* image);
uint64_t GenerationOf(const QImage* image);   // 0 when unknown
// True while a fingerprint records the drawing on this image (or image number).
bool Fingerprinting(const QImage* image);
bool FingerprintingNumber(int64_t number);
// True while the fingerprint is dry: nothing is painted on its image.
bool DryFingerprint();
// Fold values into the running fingerprint.
void Fold(uint64_t value);
void FoldInts(std::initializer_list<int64_t> values);
void FoldReal(double value);
void FoldText(std::string_view text);

// --- tiles of the fingerprinted image (draw_fingerprint.cpp). Every drawing operation
// on it folds its words, then marks the tiles its bounds may paint: the words folded
// since the last mark go into the digest of each tile the rectangle touches.
constexpr int kTileSize = 32;
// Marks the rectangle (right and bottom exclusive; conservative: every pixel the
// operation can paint lies inside). Returns whether the operation is to be painted:
// false in a repaint of some tiles when it touches none of them.
bool MarkOperation(int64_t left, int64_t top, int64_t right, int64_t bottom);
void MarkWholeImage();
// Something was done to the image that its tiles do not tell (replaced, freed, its
// pixels read in a repaint): the next frame is painted in full.
void MarkUntracked();
// The image is made anew at this size: a size other than the tiles' is untracked.
void NoteImageSize(int width, int height);
// True while a repaint of some tiles draws on the image; what is drawn on it must
// stay inside them (the painters of its passes are clipped to RepaintRegion).
bool RepaintingImage(const QImage* image);
const QRegion& RepaintRegion();
// Outside a repaint true; in one, whether the pixel, or every pixel of the rectangle,
// lies in a repainted tile.
bool PixelRepainted(int x, int y);
bool WhollyRepainted(int64_t left, int64_t top, int64_t right, int64_t bottom);
// The parts of the area inside repainted tiles (the area itself outside a repaint).
// The reference holds until the next call.
const std::vector<QRect>& RepaintedPieces(const QRect& area);
// The entries of a coverage (of an image `width` pixels wide) in repainted tiles.
void KeepRepaintedCoverage(const StrokeCoverage& in, int width, StrokeCoverage* out);
// Fills the image, or in a repaint its repainted tiles, with the colour.
void FillRepainted(QImage* image, const QColor& colour);
// The region of the image painted since it was last taken, and the image's generation
// taken as shown. *whole is set when that region is not known (another image, or the
// pixels changed outside fingerprinted passes): show all of it then.
QRegion TakeUnshownRegion(int64_t image, bool* whole);

// --- image files (draw_codecs.cpp). Pure: bytes in, pixels out; a null image when the
// bytes are not a readable image of the kind. Results are Format_RGB32 or, when the
// file has transparency, Format_ARGB32.
QImage DecodePng(const uint8_t* data, size_t size);
QImage DecodeJpeg(const uint8_t* data, size_t size);
QImage DecodeIco(const uint8_t* data, size_t size);
// PNG, JPEG or ICO by the file's first bytes.
QImage DecodeImage(const uint8_t* data, size_t size);
// Writes an image as PNG (RGB for depth 24, RGBA for depth 32); false on failure,
// leaving no partial file behind.
bool WritePngFile(const QImage& image, const std::string& path);

}  // namespace plat::drawdetail
