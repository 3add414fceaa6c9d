// Locale-independent number text. Parsing validates the decimal syntax itself (no
// "inf", "nan" or hexadecimal forms) and converts with std::from_chars; printing uses
// std::to_chars, which is defined to match printf in the "C" locale. Neither depends on
// the process locale.
#include "platform/numtext.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace plat {

namespace {

constexpr int kDefaultPrecision = 6;      // printf's precision when none is given
// No double needs more than 1074 decimals (fixed) or 767 significant digits (general);
// larger requests are cut here instead of allocating without limit.
constexpr int kMaxPrecision = 1100;
constexpr int64_t kExponentCap = 100000;  // far beyond any double; keeps the sum in range

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view SkipLeadingBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// The decimal number at the start of s: [sign] digits [. digits] [e|E [sign] digits],
// with at least one mantissa digit. An exponent mark without digits is not part of it.
struct DecimalScan {
  size_t length = 0;       // 0 when s does not start with a number
  int64_t magnitude = 0;   // decimal exponent of the leading significant digit, plus 1
};

DecimalScan ScanDecimal(std::string_view s) {
  DecimalScan r;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  int64_t intSignificant = 0;   // integer digits from the first non-zero one on
  int64_t fracLeadingZeros = 0; // zeros after the point before the first non-zero digit
  bool seenNonZero = false;
  while (i < s.size() && IsDigit(s[i])) {
    if (s[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intSignificant;
    ++mantissaDigits;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      if (s[i] != '0') seenNonZero = true;
      if (!seenNonZero) ++fracLeadingZeros;
      ++mantissaDigits;
      ++i;
    }
  }
  if (mantissaDigits == 0) return r;
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    bool negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (s[j] - '0');
        ++j;
      }
      if (negative) exponent = -exponent;
      i = j;
    }
  }
  r.length = i;
  r.magnitude = (intSignificant > 0 ? intSignificant : -fracLeadingZeros) + exponent;
  return r;
}

// Converts a span accepted by ScanDecimal. Out of range: beyond the largest double gives
// +-DBL_MAX (values stay finite), below the smallest gives a signed zero.
double ConvertDecimal(std::string_view span, int64_t magnitude) {
  bool negative = false;
  if (!span.empty() && span.front() == '+') span.remove_prefix(1);  // from_chars takes no "+"
  if (!span.empty() && span.front() == '-') negative = true;
  double value = 0.0;
  auto res = std::from_chars(span.data(), span.data() + span.size(), value,
                             std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    const double limit = magnitude > 0 ? DBL_MAX : 0.0;
    return negative ? -limit : limit;
  }
  if (res.ec != std::errc()) return 0.0;  // cannot happen for a scanned span
  return value;
}

// The integer at the start of s: [sign] digits. Sets length 0 when there is none;
// `overflow` tells that the value was saturated.
int64_t ScanInteger(std::string_view s, size_t& length, bool& overflow) {
  length = 0;
  overflow = false;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const size_t firstDigit = i;
  // Accumulate as a negative number: its range includes INT64_MIN.
  int64_t acc = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  while (i < s.size() && IsDigit(s[i])) {
    const int d = s[i] - '0';
    if (!overflow) {
      if (acc < (kMin + d) / 10) {
        overflow = true;
      } else {
        acc = acc * 10 - d;
      }
    }
    ++i;
  }
  if (i == firstDigit) return 0;
  length = i;
  if (negative) return overflow ? kMin : acc;
  if (overflow || acc == kMin) {
    overflow = true;
    return std::numeric_limits<int64_t>::max();
  }
  return -acc;
}

// Appends the to_chars text of the value. General and scientific forms of an ordinary
// precision fit a buffer on the stack; the rest (fixed forms up to 309 integer digits,
// huge precisions) a buffer of the size they may need.
void AppendToChars(std::string& out, double value, std::chars_format format, int precision) {
  if (precision < 0) precision = kDefaultPrecision;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  char small[128];
  auto res = std::to_chars(small, small + sizeof small, value, format, precision);
  if (res.ec == std::errc()) {
    out.append(small, res.ptr);
    return;
  }
  // Fixed form of DBL_MAX has 309 integer digits; sign, point and the decimals on top.
  std::string buf(static_cast<size_t>(precision) + 330, '\0');
  res = std::to_chars(buf.data(), buf.data() + buf.size(), value, format, precision);
  if (res.ec != std::errc()) return;
  out.append(buf.data(), res.ptr);
}

std::string ToCharsText(double value, std::chars_format format, int precision) {
  std::string text;
  AppendToChars(text, value, format, precision);
  return text;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  const DecimalScan scan = ScanDecimal(s);
  if (scan.length == 0 || scan.length != s.size()) return std::nullopt;
  return ConvertDecimal(s, scan.magnitude);
}

std::optional<int64_t> ParseInt(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  size_t length = 0;
  bool overflow = false;
  const int64_t value = ScanInteger(s, length, overflow);
  if (length == 0 || length != s.size() || overflow) return std::nullopt;
  return value;
}

double LeadingDouble(std::string_view text) {
  const std::string_view s = SkipLeadingBlanks(text);
  const DecimalScan scan = ScanDecimal(s);
  if (scan.length == 0) return 0.0;
  return ConvertDecimal(s.substr(0, scan.length), scan.magnitude);
}

int64_t LeadingInt(std::string_view text) {
  size_t length = 0;
  bool overflow = false;
  return ScanInteger(SkipLeadingBlanks(text), length, overflow);
}

std::string FormatFixed(double value, int decimals) {
  return ToCharsText(value, std::chars_format::fixed, decimals);
}

std::string FormatGeneral(double value, int precision) {
  return ToCharsText(value, std::chars_format::general, precision);
}

std::string FormatScientific(double value, int decimals) {
  return ToCharsText(value, std::chars_format::scientific, decimals);
}

std::string FormatInt(int64_t value) {
  std::string text;
  AppendInt(text, value);
  return text;
}

void AppendGeneral(std::string& out, double value, int precision) {
  AppendToChars(out, value, std::chars_format::general, precision);
}

void AppendScientific(std::string& out, double value, int decimals) {
  AppendToChars(out, value, std::chars_format::scientific, decimals);
}

void AppendInt(std::string& out, int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

}  // namespace plat
