// Number texts of the picoammeter calibration window's fields: how the window writes
// codes, volts, ohms and amperes into its fields and reads them back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal integer, a leading "-" for negative values. Pure.
std::string PKM_CalIntegerText(int64_t value);

// Ten digits after the point, rounded to nearest, then trailing zeros and a bare point
// removed: 2.0 -> "2", 0.1 + 0.2 -> "0.3". Zero of either sign -> "0", but a non-zero
// value that rounds to zero keeps its sign ("-0" for a tiny negative, "0" for a tiny
// positive); "+Infinity", "-Infinity", "NaN". Pure.
std::string PKM_CalTenPlaceText(double value);

// Exactly five digits after the point: 20.0 -> "20.00000", -0.2 -> "-0.20000"; zero
// "0.00000"; not-finite values as above. Pure.
std::string PKM_CalFivePlaceText(double value);

// The integer at the start of a field: blanks and tabs skipped, an optional sign, then
// decimal digits, or "$" and hexadecimal digits, or "%" and binary digits, up to the
// first other character; 0 without digits. Held within +-2^62. Pure.
int64_t PKM_CalLeadingInteger(std::string_view text);

// The real at the start of a field in C-locale notation (blanks skipped; "NaN",
// "Infinity" words taken); 0 when the text does not start with a number. Pure.
double PKM_CalLeadingReal(std::string_view text);

// A field that holds one finite number and nothing else (blanks around it allowed):
// its value; nullopt for anything else ("--", "", "1.5V", "NaN"). An integer field
// also takes "$" hexadecimal and "%" binary and gives the value held within +-2^62;
// a real in it counts as its integer part only when `integer` is false. Pure.
std::optional<double> PKM_CalFieldNumber(std::string_view text, bool integer);
