// Number text of the program's files: every real that goes into a CSV cell, a JSON
// document or a caption with fixed decimals is printed here, and every real read back
// from such a text is parsed here. The decimal point is always "." whatever the user's
// locale. All functions are pure and thread-safe.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Texts of the values that are not ordinary numbers, as written into cells and captions.
inline constexpr std::string_view kPlusInfinityText = "+Infinity";
inline constexpr std::string_view kMinusInfinityText = "-Infinity";
inline constexpr std::string_view kNotANumberText = "NaN";

// The cell rule: a real without a stated number of decimals (CSV cells and tables) is
// the nearest number with 10 decimals, stripped of trailing zeros and of a bare
// trailing point; minus zero (also a tiny negative that rounds to zero) is "0";
// infinities "+Infinity" / "-Infinity"; a not-a-number "NaN".
// 1.5 -> "1.5", 100 -> "100", 1e-11 -> "0", 2.5e-7 -> "0.00000025".
std::string ALL_FormatCellReal(double value);

// printf "%.*f" with the decimals limited to 0..512. A result whose digits are all
// zero carries no minus sign ("-0.0001" with 2 decimals gives "0.00"); infinities and
// not-a-number give the texts above.
std::string ALL_FormatFixedReal(double value, int decimals);

// JSON number text, like printf "%.16g" (16 significant digits, no trailing zeros:
// 50.0 -> "50", 0.1 + 0.2 -> "0.3"); minus zero "0"; NaN and infinities "null".
// To put such a number into a plat::Json document use ALL_JsonNumber (json_number.h).
std::string ALL_FormatJsonReal(double value);
// The same text appended to `out`.
void ALL_AppendJsonReal(std::string& out, double value);

// Removes trailing "0" characters after a decimal point and then a bare trailing point:
// "2.500" -> "2.5", "3.000" -> "3", "100" stays "100" (no point: nothing removed).
std::string ALL_StripTrailingZeros(std::string_view text);

// Parses a whole text (blanks around it allowed) written by the functions above or by
// any C-locale printf: a decimal number, "+Infinity", "Infinity", "-Infinity" or "NaN"
// (these words in any letter case). nullopt for anything else, the empty text included.
std::optional<double> ALL_ParseReal(std::string_view text);

// The real at the start of a text (blanks skipped), the rest ignored; 0 when the text
// does not start with a number. Also takes the infinity and NaN words of ALL_ParseReal.
// "12abc" -> 12, "-Infinity;" -> -inf, "abc" -> 0.
double ALL_LeadingReal(std::string_view text);

// Nearest single-precision value of a double (round to nearest, ties to even), as a
// float store would give; values beyond the float range become infinities. Defined for
// every input (a plain cast of an out-of-range double is undefined in C++).
float ALL_ToSingle(double value);
