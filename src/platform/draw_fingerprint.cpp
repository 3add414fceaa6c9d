// Image generations and frame fingerprints: which images may have changed since a
// given moment, and a digest of the drawing done on one image, so that a picture that
// would come out as the one already drawn need not be painted again.
#include <QImage>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/draw_internal.h"

namespace plat {

namespace {

struct Fingerprint {
  bool active = false;
  bool dry = false;
  int64_t image = 0;
  uint64_t digest = 0;
};

constexpr uint64_t kSeed = 0x6A09E667F3BCC908ull;

Fingerprint gPrint;                                          // main thread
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

}  // namespace

namespace drawdetail {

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

void Fold(uint64_t value) { gPrint.digest = Step(gPrint.digest, value); }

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
  if (const QImage* pixels = drawdetail::FindImage(image)) drawdetail::EndPassesOn(pixels);
  gPrint = Fingerprint{true, dry, image, kSeed};
}

uint64_t EndFingerprint() {
  if (!gPrint.active) return 0;
  if (const QImage* pixels = drawdetail::FindImage(gPrint.image)) drawdetail::EndPassesOn(pixels);
  const uint64_t digest = gPrint.digest;
  gPrint = Fingerprint{};
  return digest;
}

}  // namespace plat
