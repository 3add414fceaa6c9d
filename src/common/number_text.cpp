// Number text of the program's files, on the locale-independent printing and parsing
// of the platform layer.
#include "common/number_text.h"

#include <cfloat>
#include <cmath>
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
  } else {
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
