// Line assembly helpers, Base64 and resampling of the PWX70's line link.
#include "power/pwx_lines.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Decodes Base64 text into bytes and resamples the little-endian float pairs they hold, volts then
// amps, to a wanted number of points. PWX_SampleDecodeLimit works out a byte limit of the kind
// PWX_DecodeBase64 takes, from the announced point count and the text length. The functions keep
// no state between calls.
constexpr int8_t kNotBase64 = -1;

constexpr std::array<int8_t, 256> MakeBase64Table() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = kNotBase64;
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kBase64 = MakeBase64Table();

// Shifting the bytes together makes the result independent of the host's byte order, and memcpy
// allows an unaligned source.
float LittleEndianFloat(const uint8_t* p) {
  const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// An upper bound, not the exact size: 10 characters give 6 + 2 = 8, while decoding them writes at
// most 7 bytes.
size_t PWX_Base64DecodedBound(size_t chars) { return chars / 4 * 3 + (chars % 4 == 0 ? 0 : 2); }

size_t PWX_DecodeBase64(std::string_view text, uint8_t* out, size_t maxBytes) {
  size_t written = 0;
  uint32_t bits = 0;
  int held = 0;  // bits waiting in `bits`
  for (const char c : text) {
    if (written >= maxBytes) break;
    const int8_t v = kBase64[static_cast<uint8_t>(c)];
    if (v == kNotBase64) break;  // "=" included: padding ends the data
    bits = (bits << 6) | static_cast<uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out[written++] = static_cast<uint8_t>(bits >> held);
      bits &= (1u << held) - 1u;
    }
  }
  // Fewer than 8 leftover bits are dropped.
  return written;
}

size_t PWX_SampleDecodeLimit(int64_t pts, size_t dataChars) {
  if (pts < 1) return 0;
  const size_t bound = PWX_Base64DecodedBound(dataChars);
  const auto points = static_cast<uint64_t>(pts);
  // pts x 8 only when it cannot overflow; any larger pts is bounded by the data anyway.
  if (points > bound / kPwxPairBytes) return bound;
  return static_cast<size_t>(points) * kPwxPairBytes;
}

void PWX_ResamplePairs(const uint8_t* pairs, int64_t m, double* volts, double* amps, int64_t n) {
  if (m < 1 || n < 1) return;
  const double step = static_cast<double>(m) / static_cast<double>(n);
  for (int64_t k = 0; k < n; ++k) {
    // With m = 4 and n = 8 the step is 0.5: k = 3 gives x = 1.5, halfway between pairs 1 and 2.
    const double x = static_cast<double>(k) * step;
    auto j = static_cast<int64_t>(x);
    double f = x - static_cast<double>(j);
    // From the last pair on its value is held, so the interpolation never reads beyond the input.
    if (j >= m - 1) {
      j = m - 1;
      f = 0.0;
    }
    const uint8_t* p = pairs + j * static_cast<int64_t>(kPwxPairBytes);
    double v = LittleEndianFloat(p);
    double i = LittleEndianFloat(p + 4);
    if (f > 0.0) {
      const uint8_t* q = p + kPwxPairBytes;
      v += f * (LittleEndianFloat(q) - v);
      i += f * (LittleEndianFloat(q + 4) - i);
    }
    volts[k] = v;
    amps[k] = i;
  }
}

double PWX_AsFloat32(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(value)) return value;
  // Converting a double outside float's range is undefined, so such values become infinities
  // before the cast.
  if (value > kMax) return std::numeric_limits<double>::infinity();
  if (value < -kMax) return -std::numeric_limits<double>::infinity();
  return static_cast<double>(static_cast<float>(value));
}
