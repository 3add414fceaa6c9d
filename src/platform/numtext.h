// Locale-independent number text: the program prints and parses numbers the same way
// whatever the user's locale. All functions are pure and thread-safe.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Parses the whole text (leading and trailing blanks allowed) as a decimal number
// with "." as the decimal point; nullopt when anything else stands in it.
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseInt(std::string_view text);

// Reads the longest number at the start of the text (after blanks), 0 when none:
// "12abc" gives 12, "-3.5e2x" gives -350, "abc" gives 0. Integers saturate.
double LeadingDouble(std::string_view text);
int64_t LeadingInt(std::string_view text);

// printf-style fixed and general forms, always with "." as the decimal point.
std::string FormatFixed(double value, int decimals);     // like "%.*f"
std::string FormatGeneral(double value, int precision);  // like "%.*g"
// Like "%.*e": one digit before the point (a non-zero one for every finite value but
// zero, subnormal values included), at least two exponent digits.
std::string FormatScientific(double value, int decimals);
std::string FormatInt(int64_t value);

// The same texts appended to `out`, for writers of many numbers: no allocation beyond
// the growth of `out`.
void AppendGeneral(std::string& out, double value, int precision);
void AppendScientific(std::string& out, double value, int decimals);
void AppendInt(std::string& out, int64_t value);

}  // namespace plat
