// Number text of the program's files, on the locale-independent printing and parsing
// of the platform layer.
#include "common/number_text.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/numtext.h"

namespace {

constexpr int kCellDecimals = 10;       // decimals of the cell rule
constexpr int kMaxFixedDecimals = 512;  // longest fixed form a caller may ask for
constexpr int kJsonDigits = 16;         // significant digits of JSON reals

// Text of an infinity or not-a-number; empty for an ordinary number.
std::string_view SpecialText(double value) {
  if (std::isnan(value)) return kNotANumberText;
  if (std::isinf(value)) return value > 0 ? kPlusInfinityText : kMinusInfinityText;
  return {};
}

// Drops the minus sign of a text whose digits are all zero ("-0.000" -> "0.000").
std::string WithoutMinusZero(std::string text) {
  if (text.empty() || text.front() != '-') return text;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '1' && c <= '9') return text;
  }
  text.erase(0, 1);
  return text;
}

bool EqualsNoCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char w = word[i];
    if (w >= 'A' && w <= 'Z') w = static_cast<char>(w - 'A' + 'a');
    if (c != w) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of an infinity or NaN word at the start of s (after blanks are gone);
// `length` is the word's length, 0 when s does not start with one.
double SpecialWordAt(std::string_view s, size_t& length) {
  struct Word {
    std::string_view text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  static const Word kWords[] = {
      {"+Infinity", inf}, {"-Infinity", -inf}, {"Infinity", inf},
      {"NaN", std::numeric_limits<double>::quiet_NaN()}};
  for (const Word& w : kWords) {
    if (s.size() >= w.text.size() && EqualsNoCase(s.substr(0, w.text.size()), w.text)) {
      length = w.text.size();
      return w.value;
    }
  }
  length = 0;
  return 0.0;
}

#ifdef __SIZEOF_INT128__
// "%.16g" by exact integer arithmetic for the reals files are full of, several times
// quicker than the general printer (a session file holds millions of them): the value
// m * 2^q times 10^k, rounded to the nearest integer (ties to even), is the 16-digit
// significand. The rest goes to the general printer.
using U128 = unsigned __int128;

constexpr int kMaxScale = 38;   // 10^38 < 2^127
constexpr std::array<U128, kMaxScale + 1> kPowersOfTen = [] {
  std::array<U128, kMaxScale + 1> p{};
  p[0] = 1;
  for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();
constexpr uint64_t kTenTo16 = 10000000000000000ULL;
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// m * 10^k / 2^s rounded to the nearest integer, ties to even, for m < 2^53,
// 0 <= k <= 38, 1 <= s < 192 and a quotient below 2^64. The product has 192 bits.
uint64_t ScaledRound(uint64_t m, int k, int s) {
  const U128 p = kPowersOfTen[static_cast<size_t>(k)];
  const U128 lo = static_cast<U128>(m) * static_cast<uint64_t>(p);
  const U128 hi = static_cast<U128>(m) * static_cast<uint64_t>(p >> 64);
  const U128 mid = (lo >> 64) + static_cast<uint64_t>(hi);
  const uint64_t w[4] = {static_cast<uint64_t>(lo), static_cast<uint64_t>(mid),
                         static_cast<uint64_t>(hi >> 64) + static_cast<uint64_t>(mid >> 64), 0};
  const int limb = s / 64;
  const int shift = s % 64;
  uint64_t q = shift == 0 ? w[limb] : (w[limb] >> shift) | (w[limb + 1] << (64 - shift));
  const int h = s - 1;   // the half bit; below it decides a tie
  const bool half = (w[h / 64] >> (h % 64)) & 1;
  bool below = (w[h / 64] & ((uint64_t{1} << (h % 64)) - 1)) != 0;
  for (int i = 0; i < h / 64; ++i) below = below || w[i] != 0;
  if (half && (below || (q & 1) != 0)) ++q;
  return q;
}

// Appends a finite, non-zero value as "%.16g" when it lies between 1e-23 and 2^53;
// false, with nothing appended, for any other.
bool AppendSixteenDigits(std::string& out, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0) return false;   // subnormal
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int q = biased - 1075;     // value = m * 2^q
  if (q >= 0) return false;
  // The decimal exponent, or one below it: floor(log10(2) * floor(log2(value))).
  int e = ((q + 52) * 78913) >> 18;
  int k = 15 - e;
  if (k < 0 || k > kMaxScale) return false;
  uint64_t d = ScaledRound(m, k, -q);
  while (d >= kTenTo16) {          // a decade up (also when the rounding carried over)
    if (--k < 0) return false;
    ++e;
    d = ScaledRound(m, k, -q);
  }
  if (d < kTenTo16 / 10) return false;   // the estimate was high: not expected, but safe
  // The significant digits without trailing zeros (d has 16 digits).
  int n = 16;
  while (d % 100 == 0) {
    d /= 100;
    n -= 2;
  }
  if (d % 10 == 0) {
    d /= 10;
    --n;
  }
  char digits[16] = {};
  for (int i = n; i > 0;) {
    if (i >= 2) {
      i -= 2;
      std::memcpy(digits + i, kDigitPairs + 2 * (d % 100), 2);
      d /= 100;
    } else {
      digits[--i] = static_cast<char>('0' + d);
    }
  }
  // Laid out as printf's %g: fixed from 1e-4 up to 16 integer digits, else d.ddde-XX.
  char text[48];
  char* p = text;
  if ((bits >> 63) != 0) *p++ = '-';
  if (e < -4) {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<size_t>(n - 1));
      p += n - 1;
    }
    *p++ = 'e';
    *p++ = '-';
    *p++ = static_cast<char>('0' + (-e) / 10);
    *p++ = static_cast<char>('0' + (-e) % 10);
  } else if (e >= 0) {
    for (int i = 0; i <= e; ++i) *p++ = i < n ? digits[i] : '0';
    if (n > e + 1) {
      *p++ = '.';
      std::memcpy(p, digits + e + 1, static_cast<size_t>(n - e - 1));
      p += n - e - 1;
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -e - 1; ++i) *p++ = '0';
    std::memcpy(p, digits, static_cast<size_t>(n));
    p += n;
  }
  out.append(text, static_cast<size_t>(p - text));
  return true;
}
#else
bool AppendSixteenDigits(std::string&, double) { return false; }
#endif

}  // namespace

std::string ALL_FormatCellReal(double value) {
  const std::string_view special = SpecialText(value);
  if (!special.empty()) return std::string(special);
  std::string text = ALL_StripTrailingZeros(plat::FormatFixed(value, kCellDecimals));
  if (text == "-0") text = "0";
  return text;
}

std::string ALL_FormatFixedReal(double value, int decimals) {
  const std::string_view special = SpecialText(value);
  if (!special.empty()) return std::string(special);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxFixedDecimals) decimals = kMaxFixedDecimals;
  return WithoutMinusZero(plat::FormatFixed(value, decimals));
}

std::string ALL_FormatJsonReal(double value) {
  std::string text;
  ALL_AppendJsonReal(text, value);
  return text;
}

void ALL_AppendJsonReal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
  } else if (value == 0.0) {
    out += '0';   // minus zero included
  } else if (!AppendSixteenDigits(out, value)) {
    plat::AppendGeneral(out, value, kJsonDigits);
  }
}

std::string ALL_StripTrailingZeros(std::string_view text) {
  std::string out(text);
  if (out.find('.') == std::string::npos) return out;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::optional<double> ALL_ParseReal(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  size_t length = 0;
  const double special = SpecialWordAt(text, length);
  if (length != 0 && length == text.size()) return special;
  return plat::ParseDouble(text);
}

double ALL_LeadingReal(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  size_t length = 0;
  const double special = SpecialWordAt(text, length);
  if (length != 0) return special;
  return plat::LeadingDouble(text);
}

float ALL_ToSingle(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  // Halfway between FLT_MAX (2^128 - 2^104) and 2^128; from there on round-to-nearest
  // gives an infinity (the tie goes to the even neighbour, which is 2^128).
  const double overflowFrom = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  const double magnitude = std::fabs(value);
  float result;
  if (magnitude >= overflowFrom) {
    result = std::numeric_limits<float>::infinity();
  } else if (magnitude > static_cast<double>(FLT_MAX)) {
    result = FLT_MAX;
  } else {
    result = static_cast<float>(magnitude);
  }
  return std::signbit(value) ? -result : result;
}
