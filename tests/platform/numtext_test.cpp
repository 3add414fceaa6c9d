/*
 * Checks two kinds of number parser, strict ones that take a whole text or refuse it and lenient
 * ones that read a leading number or give zero, and the formatters that go the other way. Parsing
 * runs through tables of text and expected value. Formatting is compared with snprintf, which
 * follows the process locale, so that comparison holds only while LC_NUMERIC is "C". The last test
 * changes that locale and must put it back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "platform/numtext.h"

namespace {

// Both limits serve twice: they are the last values ParseInt accepts, and the values LeadingInt
// clamps to when the digits run past them.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Blanks are allowed around the number but not inside it. Too large a magnitude is no refusal: it
// clamps to DBL_MAX with its sign, and too small a one becomes zero. Hex, "inf" and "nan" are
// refused, although strtod would take them.
TEST(NumText, ParseDoubleAcceptsPlainDecimalsOnly) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1.5", 1.5},
      {"  -2.25\t", -2.25},
      {"+3", 3.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {"-4.5e+1", -45.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"007", 7.0},
      {"0.1", 0.1},  // correctly rounded, as from the compiler
      {"1e999", DBL_MAX},
      {"-1e999", -DBL_MAX},
      {"1e-999", 0.0},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1,5", std::nullopt},
      {"1.5x", std::nullopt},
      {"1 2", std::nullopt},
      {"abc", std::nullopt},
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {"e5", std::nullopt},
      {".", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"+", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::ParseDouble(c.text), c.value) << '"' << c.text << '"';
}

// Unlike ParseDouble, a value out of range is refused, not clamped. The kMin row matters because
// its magnitude, 9223372036854775808, does not fit in int64_t, so digits gathered as a positive
// number and negated at the end would overflow.
TEST(NumText, ParseIntWholeTextInRange) {
  const struct {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+5", 5},
      {"-0", 0},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x1F", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// An exponent counts only if a digit follows it: "2e+" gives 2.0, while "3E-1.5" reads 3E-1 and
// stops at the point, giving 0.3.
TEST(NumText, LeadingNumbersTakeTheLongestPrefix) {
  const struct {
    const char* text;
    double value;
  } doubles[] = {
      {"12abc", 12.0},     {"-3.5e2x", -350.0}, {"abc", 0.0},      {"  4.5 V", 4.5},
      {"1e", 1.0},         {"2e+", 2.0},        {"3E-1.5", 0.3},   {"-", 0.0},
      {".e1", 0.0},        {"+.25%", 0.25},     {"1,5", 1.0},      {"inf", 0.0},
      {"0x1A", 0.0},       {"1e999 V", DBL_MAX}, {"-1e999", -DBL_MAX},
      {"0e99999", 0.0},    {"-1e-999", -0.0},   {"", 0.0},
  };
  for (const auto& c : doubles) {
    const double got = plat::LeadingDouble(c.text);
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    // Needed because -0.0 == 0.0: "-1e-999" must keep its minus sign, but "-" has no digits and
    // gives a positive zero.
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << '"' << c.text << '"';
  }

  const struct {
    const char* text;
    int64_t value;
  } ints[] = {
      {"12.7", 12},
      {"-5kg", -5},
      {" +8", 8},
      {"x1", 0},
      {"-", 0},
      {"", 0},
      {"9223372036854775807", kMax},
      {"99999999999999999999 counts", kMax},
      {"-9223372036854775808", kMin},
      {"-99999999999999999999", kMin},
  };
  for (const auto& c : ints) EXPECT_EQ(plat::LeadingInt(c.text), c.value) << '"' << c.text << '"';
}

// The printed forms equal C printf's in the "C" locale (the test process starts in it).
TEST(NumText, FormatsMatchPrintf) {
  // Chosen for exact ties (0.5, 2.5, 0.125), both zeros, the ends of the double range, and
  // carries: 999.9999 with three decimals becomes "1000.000".
  const double values[] = {0.0,      -0.0,   0.5,     1.5,     2.5,       0.125,    1.005,
                           1e-5,     0.1 + 0.2, 123456789.123, 1e21, -3.14159265358979,
                           DBL_MAX,  DBL_MIN, 5e-324, 999.9999, -0.00049999};
  const int precisions[] = {0, 1, 2, 3, 6, 10, 17};
  for (double v : values) {
    for (int p : precisions) {
      // The longest text is -DBL_MAX's size without the sign: 309 digits, a point and 17 decimals
      // make 327 characters, so nothing is cut.
      char want[512];
      std::snprintf(want, sizeof want, "%.*f", p, v);
      EXPECT_EQ(plat::FormatFixed(v, p), want) << v << " " << p;
      std::snprintf(want, sizeof want, "%.*g", p, v);
      EXPECT_EQ(plat::FormatGeneral(v, p), want) << v << " " << p;
    }
  }
  EXPECT_EQ(plat::FormatFixed(2.5, 0), "2");  // round half to even on the exact binary value
  EXPECT_EQ(plat::FormatFixed(1.005, 2), "1.00");
  EXPECT_EQ(plat::FormatGeneral(1234567.0, 3), "1.23e+06");
  EXPECT_EQ(plat::FormatGeneral(0.0001, 3), "0.0001");
  EXPECT_EQ(plat::FormatFixed(1.5, -1), "1.500000");  // negative precision: printf's default
  EXPECT_EQ(plat::FormatInt(0), "0");
  EXPECT_EQ(plat::FormatInt(-42), "-42");
  EXPECT_EQ(plat::FormatInt(kMin), "-9223372036854775808");
  EXPECT_EQ(plat::FormatInt(kMax), "9223372036854775807");
}

// A user locale with a decimal comma must not change the number text.
TEST(NumText, IndependentOfTheProcessLocale) {
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"};
  const char* chosen = nullptr;
  for (const char* name : candidates) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  // A failed setlocale leaves the locale as it was, so skipping here needs no reset.
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5") << chosen;  // the locale really is in effect
  EXPECT_EQ(plat::ParseDouble("1.5"), 1.5);
  EXPECT_EQ(plat::ParseDouble("1,5"), std::nullopt);
  EXPECT_EQ(plat::LeadingDouble("2.75 V"), 2.75);
  EXPECT_EQ(plat::FormatFixed(1.5, 2), "1.50");
  EXPECT_EQ(plat::FormatGeneral(0.000125, 3), "0.000125");
  // The locale belongs to the whole process. The checks above are EXPECTs, which go on after a
  // failure, so this reset is still reached.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
