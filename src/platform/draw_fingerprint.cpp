// Image generations and frame fingerprints: which images may have changed since a
// given moment, and a digest of the drawing done on one image, so that a picture that
// would come out as the one already drawn need not be painted again. Each operation is
// also folded into the digests of the tiles its bounds touch: a repaint then paints only
// the tiles whose drawing changed.
#include <QImage>
#include <QRegion>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/draw_internal.h"
#include "platform/draw_testing.h"

namespace plat {

namespace {

constexpr uint64_t kSeed = 0x6A09E667F3BCC908ull;

// The digests of an image's tiles, row by row; empty for an image not yet known.
struct TileGrid {
  int width = 0, height = 0;   // the image's size in pixels
  int columns = 0, rows = 0;
  std::vector<uint64_t> digest;

  void Reset(int w, int h) {
    width = w, height = h;
    columns = (w + drawdetail::kTileSize - 1) / drawdetail::kTileSize;
    rows = (h + drawdetail::kTileSize - 1) / drawdetail::kTileSize;
    digest.assign(static_cast<size_t>(columns) * rows, kSeed);
  }
};

struct Fingerprint {
  bool active = false;
  bool dry = false;
  int64_t image = 0;
  uint64_t digest = 0;
  uint64_t op = kSeed;         // the words folded since the last operation was marked
  bool untracked = false;      // drawn on in a way the tiles do not tell
  TileGrid tiles;
  bool partial = false;        // a repaint of the damaged tiles only
  uint64_t generationBefore = 0;
};

// What the image's pixels were last painted from: the tile digests of that pass and
// the image's generation right after it (0: nothing trustworthy).
struct Painted {
  int64_t image = 0;
  uint64_t generation = 0;
  TileGrid tiles;
};

// A repaint of some tiles: which ones (1 = repainted) and their region.
struct Damage {
  std::vector<uint8_t> tile;
  QRegion region;
  bool held = true;   // the repaint drew the same as the tiles it left alone held
};

// The region of the image changed since it was last shown (screen_show), up to the
// image's generation `upTo`.
struct Unshown {
  int64_t image = 0;
  uint64_t upTo = 0;
  QRegion region;
};

Fingerprint gPrint;                                          // main thread
TileGrid gLastDry;           // the tiles of the last dry fingerprint; main thread
bool gLastDryUntracked = true;
Painted gPainted;            // main thread
Damage gDamage;              // of the repaint in progress; main thread
Unshown gUnshown;            // main thread
uint64_t gRepaints = 0;      // repaints of some tiles that held; main thread
double gChangedShare = 1;    // of the last real fingerprint; main thread
uint64_t gGenerationCounter = 0;                             // last generation given out
std::unordered_map<const QImage*, uint64_t> gGenerations;    // by the stored pixels

// One step of the digest: for a given word a bijection of the digest (xor, an odd
// multiplier, a rotation that carries the high bits down, a constant), so a frame that
// differs from another in one word always differs in its digest, and the order of the
// words matters. Cheap on purpose: an unchanged frame with full traces folds some
// hundred thousand words at every redraw.
uint64_t Step(uint64_t digest, uint64_t word) {
  return std::rotl((digest ^ word) * 0x9E3779B97F4A7C15ull, 27) + 0x632BE59BD9B4E019ull;
}

// The tiles a rectangle (right and bottom exclusive) touches on the grid: columns
// [c0, c1) and rows [r0, r1); false when it touches none.
struct TileSpan {
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
};
bool SpanOf(const TileGrid& grid, int64_t left, int64_t top, int64_t right, int64_t bottom, TileSpan* span) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, grid.width);
  bottom = std::min<int64_t>(bottom, grid.height);
  if (right <= left || bottom <= top) return false;
  constexpr int64_t t = drawdetail::kTileSize;
  *span = TileSpan{static_cast<int>(left / t), static_cast<int>(top / t), static_cast<int>((right - 1) / t + 1),
                   static_cast<int>((bottom - 1) / t + 1)};
  return true;
}

bool Repainting() { return gPrint.active && gPrint.partial; }

bool TileRepainted(int column, int row) {
  return gDamage.tile[static_cast<size_t>(row) * gPrint.tiles.columns + column] != 0;
}

QRect TileRect(const TileGrid& grid, int column, int row) {
  constexpr int t = drawdetail::kTileSize;
  return QRect(column * t, row * t, std::min(t, grid.width - column * t), std::min(t, grid.height - row * t));
}

// The repainted tiles as rectangles: the runs of each tile row.
QRegion DamageRegionOf(const TileGrid& grid, const std::vector<uint8_t>& tile) {
  std::vector<QRect> rects;
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns;) {
      if (tile[static_cast<size_t>(r) * grid.columns + c] == 0) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < grid.columns && tile[static_cast<size_t>(r) * grid.columns + c] != 0) ++c;
      rects.push_back(TileRect(grid, first, r).united(TileRect(grid, c - 1, r)));
    }
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace

namespace drawdetail {

bool MarkOperation(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const uint64_t word = gPrint.op;
  gPrint.op = kSeed;
  TileSpan span;
  if (!SpanOf(gPrint.tiles, left, top, right, bottom, &span)) return !Repainting();
  bool repainted = !Repainting();
  for (int r = span.r0; r < span.r1; ++r) {
    for (int c = span.c0; c < span.c1; ++c) {
      uint64_t& tile = gPrint.tiles.digest[static_cast<size_t>(r) * gPrint.tiles.columns + c];
      tile = Step(tile, word);
      repainted = repainted || TileRepainted(c, r);
    }
  }
  return repainted;
}

void MarkWholeImage() {
  MarkOperation(0, 0, gPrint.tiles.width, gPrint.tiles.height);
}

void MarkUntracked() {
  if (gPrint.active) gPrint.untracked = true;
}

void NoteImageSize(int width, int height) {
  if (width == gPrint.tiles.width && height == gPrint.tiles.height) return;
  gPrint.tiles.Reset(width, height);
  gPrint.untracked = true;
  // A repaint whose image changed size under it cannot hold (the whole frame is painted
  // after it); until it ends, every tile of the new grid counts as repainted, so that
  // the repainted tiles are always looked up within the grid.
  if (Repainting()) gDamage.tile.assign(gPrint.tiles.digest.size(), 1);
}

bool RepaintingImage(const QImage* image) { return Repainting() && image == FindImage(gPrint.image); }

bool PixelRepainted(int x, int y) {
  if (!Repainting()) return true;
  if (x < 0 || y < 0 || x >= gPrint.tiles.width || y >= gPrint.tiles.height) return false;
  return TileRepainted(x / kTileSize, y / kTileSize);
}

bool WhollyRepainted(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (!Repainting()) return true;
  TileSpan span;
  if (!SpanOf(gPrint.tiles, left, top, right, bottom, &span)) return true;
  for (int r = span.r0; r < span.r1; ++r) {
    for (int c = span.c0; c < span.c1; ++c) {
      if (!TileRepainted(c, r)) return false;
    }
  }
  return true;
}

const QRegion& RepaintRegion() { return gDamage.region; }

const std::vector<QRect>& RepaintedPieces(const QRect& area) {
  static std::vector<QRect> pieces;
  pieces.clear();
  TileSpan span;
  if (!Repainting()) {
    if (!area.isEmpty()) pieces.push_back(area);
    return pieces;
  }
  if (!SpanOf(gPrint.tiles, area.left(), area.top(), int64_t{area.right()} + 1, int64_t{area.bottom()} + 1, &span)) {
    return pieces;
  }
  // The runs of repainted tiles of each tile row the area spans; the whole area at once
  // when it lies in repainted tiles only (most boxes of a changed part).
  bool whole = true;
  for (int r = span.r0; r < span.r1 && whole; ++r) {
    for (int c = span.c0; c < span.c1 && whole; ++c) whole = TileRepainted(c, r);
  }
  if (whole) {
    pieces.push_back(area);
    return pieces;
  }
  for (int r = span.r0; r < span.r1; ++r) {
    for (int c = span.c0; c < span.c1;) {
      if (!TileRepainted(c, r)) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < span.c1 && TileRepainted(c, r)) ++c;
      const QRect run = TileRect(gPrint.tiles, first, r).united(TileRect(gPrint.tiles, c - 1, r));
      pieces.push_back(run.intersected(area));
    }
  }
  return pieces;
}

void KeepRepaintedCoverage(const StrokeCoverage& in, int width, StrokeCoverage* out) {
  out->index.clear();
  out->level.clear();
  if (!Repainting() || width <= 0) {
    *out = in;
    return;
  }
  // A stroke reaches its pixels mostly along its path: the pixel row of the entry
  // before is kept, so that most entries cost no division.
  out->index.reserve(in.index.size());
  out->level.reserve(in.level.size());
  const auto w = static_cast<uint32_t>(width);
  const auto rows = static_cast<uint32_t>(gPrint.tiles.height);
  const size_t columns = static_cast<size_t>(gPrint.tiles.columns);
  uint32_t rowStart = 0;
  const uint8_t* tiles = nullptr;   // the tile row of the pixel row; null outside the image
  bool haveRow = false;
  for (size_t i = 0; i < in.index.size(); ++i) {
    const uint32_t index = in.index[i];
    if (!haveRow || index - rowStart >= w) {
      const uint32_t y = index / w;
      rowStart = y * w;
      tiles = y < rows ? &gDamage.tile[(y / kTileSize) * columns] : nullptr;
      haveRow = true;
    }
    if (tiles != nullptr && tiles[(index - rowStart) / kTileSize] != 0) {
      out->index.push_back(index);
      out->level.push_back(in.level[i]);
    }
  }
}

void FillRepainted(QImage* image, const QColor& colour) {
  if (!RepaintingImage(image)) {
    image->fill(colour);
    return;
  }
  const QRgb pixel = colour.rgba();
  for (const QRect& rect : gDamage.region) {
    const QRect area = rect.intersected(image->rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image->scanLine(y));
      std::fill(line + area.left(), line + area.right() + 1, pixel);
    }
  }
}

QRegion TakeUnshownRegion(int64_t image, bool* whole) {
  const QImage* pixels = FindImage(image);
  const uint64_t now = pixels ? GenerationOf(pixels) : 0;
  *whole = !(gUnshown.image == image && gUnshown.upTo == now && now != 0);
  QRegion region = *whole ? QRegion() : gUnshown.region;
  gUnshown = Unshown{image, now, {}};
  return region;
}

void TouchImage(const QImage* image) { gGenerations[image] = ++gGenerationCounter; }

void ForgetImage(const QImage* image) { gGenerations.erase(image); }

uint64_t GenerationOf(const QImage* image) {
  auto it = gGenerations.find(image);
  return it == gGenerations.end() ? 0 : it->second;
}

bool Fingerprinting(const QImage* image) {
  return gPrint.active && image != nullptr && image == FindImage(gPrint.image);
}

bool FingerprintingNumber(int64_t number) { return gPrint.active && number == gPrint.image; }

bool DryFingerprint() { return gPrint.active && gPrint.dry; }

void Fold(uint64_t value) {
  gPrint.digest = Step(gPrint.digest, value);
  gPrint.op = Step(gPrint.op, value);
}

void FoldInts(std::initializer_list<int64_t> values) {
  for (int64_t v : values) Fold(static_cast<uint64_t>(v));
}

void FoldReal(double value) { Fold(std::bit_cast<uint64_t>(value)); }

void FoldText(std::string_view text) {
  Fold(text.size());
  for (size_t i = 0; i < text.size(); i += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, std::min(sizeof(uint64_t), text.size() - i));
    Fold(word);
  }
}

}  // namespace drawdetail

uint64_t ImageGeneration(int64_t image) {
  const QImage* pixels = drawdetail::FindImage(image);
  return pixels ? drawdetail::GenerationOf(pixels) : 0;
}

void BeginFingerprint(int64_t image, bool dry) {
  // Passes already open on the image were opened unrecorded: they end here.
  const QImage* pixels = drawdetail::FindImage(image);
  if (pixels) drawdetail::EndPassesOn(pixels);
  gPrint = Fingerprint{};
  gPrint.active = true;
  gPrint.dry = dry;
  gPrint.image = image;
  gPrint.digest = kSeed;
  gPrint.tiles.Reset(pixels ? pixels->width() : 0, pixels ? pixels->height() : 0);
  gPrint.generationBefore = pixels ? drawdetail::GenerationOf(pixels) : 0;
  gDamage = Damage{};
}

bool BeginDamagedRepaint(int64_t image, double largestShare) {
  const QImage* pixels = drawdetail::FindImage(image);
  if (!pixels || gLastDryUntracked || gPainted.image != image || gPainted.generation == 0 ||
      gPainted.generation != drawdetail::GenerationOf(pixels)) {
    return false;
  }
  const TileGrid& last = gPainted.tiles;
  if (gLastDry.width != last.width || gLastDry.height != last.height || pixels->width() != last.width ||
      pixels->height() != last.height) {
    return false;
  }
  std::vector<uint8_t> tile(last.digest.size(), 0);
  size_t changed = 0;
  for (size_t i = 0; i < tile.size(); ++i) {
    tile[i] = gLastDry.digest[i] != last.digest[i] ? 1 : 0;
    changed += tile[i];
  }
  if (static_cast<double>(changed) > largestShare * static_cast<double>(tile.size())) return false;
  BeginFingerprint(image, false);
  gPrint.partial = true;
  gDamage.region = DamageRegionOf(gPrint.tiles, tile);
  gDamage.tile = std::move(tile);
  return true;
}

bool DamagedRepaintHeld() { return gDamage.held; }

double ChangedTileShare() { return gChangedShare; }

uint64_t DamagedRepaintsForTest() { return gRepaints; }

std::vector<uint64_t> DryTileDigestsForTest() { return gLastDry.digest; }

uint64_t EndFingerprint() {
  if (!gPrint.active) return 0;
  const QImage* pixels = drawdetail::FindImage(gPrint.image);
  if (pixels) drawdetail::EndPassesOn(pixels);
  const uint64_t digest = gPrint.digest;
  if (gPrint.dry) {
    gLastDry = std::move(gPrint.tiles);
    gLastDryUntracked = gPrint.untracked;
    gPrint = Fingerprint{};
    return digest;
  }
  // A repaint must have drawn, in every tile it left alone, what that tile shows.
  if (gPrint.partial) {
    const bool sameGrid = gPrint.tiles.digest.size() == gPainted.tiles.digest.size();
    for (size_t i = 0; gDamage.held && i < gPrint.tiles.digest.size(); ++i) {
      if (gDamage.tile[i] == 0 && (!sameGrid || gPrint.tiles.digest[i] != gPainted.tiles.digest[i])) {
        gDamage.held = false;
      }
    }
    gDamage.held = gDamage.held && !gPrint.untracked;
  }
  // The share of tiles drawn otherwise than the frame before.
  gChangedShare = 1;
  if (!gPrint.tiles.digest.empty() && gPrint.tiles.digest.size() == gPainted.tiles.digest.size() &&
      gPainted.generation == gPrint.generationBefore && gPainted.image == gPrint.image && !gPrint.untracked) {
    size_t changed = 0;
    for (size_t i = 0; i < gPrint.tiles.digest.size(); ++i) {
      changed += gPrint.tiles.digest[i] != gPainted.tiles.digest[i] ? 1 : 0;
    }
    gChangedShare = static_cast<double>(changed) / static_cast<double>(gPrint.tiles.digest.size());
  }
  const uint64_t after = pixels ? drawdetail::GenerationOf(pixels) : 0;
  const bool trusted = pixels && !gPrint.untracked && gDamage.held && pixels->width() == gPrint.tiles.width &&
                       pixels->height() == gPrint.tiles.height;
  if (trusted) {
    if (gPrint.partial) ++gRepaints;
    gPainted = Painted{gPrint.image, after, std::move(gPrint.tiles)};
  } else {
    gPainted = Painted{};
  }
  // What the screen has still to show of the image.
  const bool follows = gUnshown.image == gPrint.image && gUnshown.upTo == gPrint.generationBefore &&
                       gPrint.generationBefore != 0;
  if (follows && gPrint.partial && trusted) {
    gUnshown.region += gDamage.region;
  } else if (pixels) {
    gUnshown.region = QRegion(pixels->rect());
  }
  gUnshown.image = gPrint.image;
  gUnshown.upTo = after;
  gPrint = Fingerprint{};
  return digest;
}

}  // namespace plat
