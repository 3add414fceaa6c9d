// The PWX70's line link, the pure pieces: line assembly, Base64 and the resampling of
// a sample message into one ring block. Bytes in, lines and values out; no globals.
//
//   Device-to-host stream: JSON objects, one per line. LF (0x0A) ends a line; CR
//   (0x0D) is dropped wherever it stands; every other byte is one character. A line
//   of fewer than 3 characters is ignored; a line that grows past 8192 characters
//   without an LF is thrown away and assembly starts again with the next byte.
//
//   Sample data ("d" of a sample message, Base64 of RFC 4648), pairs of 8 bytes:
//     bytes 0-3  voltage, IEEE-754 32-bit float, little-endian (V)
//     bytes 4-7  current, IEEE-754 32-bit float, little-endian (A)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kPwxMaxLineChars = 8192;   // longer lines are lost
constexpr size_t kPwxMinLineChars = 3;      // shorter lines are ignored
constexpr size_t kPwxPairBytes = 8;
constexpr size_t kPwxScratchSlackBytes = 16;
static_assert(kPwxPairBytes == 2 * sizeof(float), "a pair is two 32-bit floats");

// What one call of PWX_SplitLines saw.
struct PwxLineCounts {
  int64_t lines = 0;      // completed lines handed on (3 characters or more)
  int64_t overflows = 0;  // partial lines thrown away at the length limit
};

// Feeds bytes into the line being assembled in *line and calls onLine(line) for
// every completed line of at least 3 characters (the view is valid only during the
// call; *line is emptied before the next byte). Pure apart from *line and onLine.
template <typename OnLine>
PwxLineCounts PWX_SplitLines(const uint8_t* bytes, size_t count, std::string* line, OnLine&& onLine) {
  PwxLineCounts seen;
  for (size_t k = 0; k < count; ++k) {
    const uint8_t b = bytes[k];
    if (b == 0x0A) {
      if (line->size() >= kPwxMinLineChars) {
        ++seen.lines;
        onLine(std::string_view(*line));
      }
      line->clear();
    } else if (b != 0x0D) {
      line->push_back(static_cast<char>(b));
      if (line->size() > kPwxMaxLineChars) {
        line->clear();
        ++seen.overflows;
      }
    }
  }
  return seen;
}

// The most bytes that Base64 text of `chars` characters can decode to. Pure.
size_t PWX_Base64DecodedBound(size_t chars);

// Decodes Base64 text into out, at most maxBytes bytes; decoding ends at "=", at the
// first character outside the alphabet, or when maxBytes are written. A final group
// of 2 or 3 characters gives 1 or 2 bytes. Returns the bytes written. Pure.
size_t PWX_DecodeBase64(std::string_view text, uint8_t* out, size_t maxBytes);

// Bytes to decode for a sample message: "pts" x 8, but never more than "d" can decode
// to (so a huge or hostile "pts" never sizes anything); 0 when pts < 1. Pure.
size_t PWX_SampleDecodeLimit(int64_t pts, size_t dataChars);

// Resamples m pairs (little-endian floats, see above) to n outputs into volts[0..n-1]
// and amps[0..n-1]: output k takes position x = k x m / n, pair j = trunc(x), and
// interpolates linearly towards pair j + 1 by x - j; at or past the last pair it takes
// the last pair. m = n copies, fewer stretch, more thin. Nothing when m < 1. Pure.
void PWX_ResamplePairs(const uint8_t* pairs, int64_t m, double* volts, double* amps, int64_t n);

// A JSON number as the instrument's 32-bit float, widened back to double (values
// beyond the float range become infinities). Pure.
double PWX_AsFloat32(double value);
