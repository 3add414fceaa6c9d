// Number texts of the picoammeter calibration window.
#include "picoammeter/calibration/pkm_cal_text.h"

#include <cmath>

#include "common/number_text.h"
#include "platform/numtext.h"

namespace {

// Half of what int64_t could hold, which leaves room to negate a held value or add a nudge step to
// it without overflow.
constexpr int64_t kIntegerLimit = int64_t{1} << 62;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for a character that is no digit of the base, which ends the number: "f" is 15 in
// base 16 but -1 in base 10.
int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// The integer at text[*i] on (sign, base prefix, digits); *i ends after the last digit,
// *digits counts them.
int64_t ReadInteger(std::string_view text, size_t* i, int* digits) {
  // The sign comes before the base prefix, so "-$1F" reads as -(1 * 16 + 15) = -31.
  bool negative = false;
  if (*i < text.size() && (text[*i] == '+' || text[*i] == '-')) negative = text[(*i)++] == '-';
  int base = 10;
  if (*i < text.size() && text[*i] == '$') {
    base = 16;
    ++*i;
  } else if (*i < text.size() && text[*i] == '%') {
    base = 2;
    ++*i;
  }
  int64_t value = 0;
  *digits = 0;
  for (int d; *i < text.size() && (d = DigitValue(text[*i], base)) >= 0; ++*i, ++*digits) {
    // The comparison is made before multiplying, so the product can't overflow. Once the limit is
    // reached the value stays there, while further digits are still consumed and counted.
    value = value <= (kIntegerLimit - d) / base ? value * base + d : kIntegerLimit;
  }
  return negative ? -value : value;
}

std::string NotFiniteText(double value) {
  if (std::isnan(value)) return std::string(kNotANumberText);
  return std::string(value > 0 ? kPlusInfinityText : kMinusInfinityText);
}

}  // namespace

std::string PKM_CalIntegerText(int64_t value) { return plat::FormatInt(value); }

std::string PKM_CalTenPlaceText(double value) {
  if (!std::isfinite(value)) return NotFiniteText(value);
  // Negative zero compares equal to 0.0, so this also keeps it from being formatted with a minus
  // sign.
  if (value == 0.0) return "0";
  return ALL_StripTrailingZeros(plat::FormatFixed(value, 10));
}

std::string PKM_CalFivePlaceText(double value) {
  if (!std::isfinite(value)) return NotFiniteText(value);
  if (value == 0.0) return "0.00000";
  return plat::FormatFixed(value, 5);
}

int64_t PKM_CalLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  int digits = 0;
  // The digit count is dropped here, so "0" and a field without digits both give 0;
  // PKM_CalFieldNumber can tell them apart.
  return ReadInteger(text, &i, &digits);
}

double PKM_CalLeadingReal(std::string_view text) { return ALL_LeadingReal(text); }

std::optional<double> PKM_CalFieldNumber(std::string_view text, bool integer) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  size_t end = text.size();
  while (end > first && IsBlank(text[end - 1])) --end;
  text = text.substr(first, end - first);
  if (integer) {
    size_t i = 0;
    int digits = 0;
    const int64_t value = ReadInteger(text, &i, &digits);
    // Both tests are needed: a lone "$" has no digits, and "12V" stops at index 2 of 3. Neither
    // returns here, and the text goes on to the real parser.
    if (digits > 0 && i == text.size()) return static_cast<double>(value);
  }
  const std::optional<double> real = plat::ParseDouble(text);
  if (!real || !std::isfinite(*real)) return std::nullopt;
  // An integer field that holds a real loses its fraction toward zero: "3.7" gives 3 and "-3.7"
  // gives -3.
  return integer ? std::trunc(*real) : *real;
}
