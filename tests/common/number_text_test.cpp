// Number text of cells, fixed decimals and JSON reals.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/json_number.h"
#include "platform/numtext.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Cells show at most ten decimals, without trailing zeros and without an exponent. 0.1 + 0.2 is
// 0.30000000000000004, which rounds to 0.3000000000 and is cut to "0.3"; -1e-11 rounds to zero and
// loses its sign as well.
TEST(NumberText, CellRule) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.5, "1.5"},           {100.0, "100"},         {-2.25, "-2.25"},
      {0.0, "0"},             {-0.0, "0"},            {-1e-11, "0"},
      {1e-11, "0"},           {2.5e-7, "0.00000025"}, {0.1 + 0.2, "0.3"},
      {1.00000000005, "1.0000000001"},  // rounds at the tenth decimal
      {123456789012.0, "123456789012"},
      {kInf, "+Infinity"},    {-kInf, "-Infinity"},   {kNaN, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(ALL_FormatCellReal(c.value), c.text) << c.value;
}

TEST(NumberText, FixedDecimals) {
  EXPECT_EQ(ALL_FormatFixedReal(1.2345, 2), "1.23");
  EXPECT_EQ(ALL_FormatFixedReal(-0.0001, 2), "0.00");  // no "-0.00"
  EXPECT_EQ(ALL_FormatFixedReal(-0.0, 0), "0");
  EXPECT_EQ(ALL_FormatFixedReal(-0.5, 1), "-0.5");
  EXPECT_EQ(ALL_FormatFixedReal(2.5, -3), "2");  // negative counts act as 0 (ties to even)
  // The count is capped at 512 decimals: "1." takes two characters and the zeros the other 512.
  EXPECT_EQ(ALL_FormatFixedReal(1.0, 100000).size(), 2u + 512u);
  EXPECT_EQ(ALL_FormatFixedReal(-kInf, 3), "-Infinity");
  EXPECT_EQ(ALL_FormatFixedReal(kNaN, 3), "NaN");
}

// JSON reals carry 16 significant digits, one fewer than some doubles need, so 0.1 + 0.2 is
// written as 0.3 and reads back as a slightly different value. Below 1e-4 the text switches to an
// exponent. JSON has no NaN or infinity, hence null.
TEST(NumberText, JsonReals) {
  EXPECT_EQ(ALL_FormatJsonReal(50.0), "50");
  EXPECT_EQ(ALL_FormatJsonReal(0.0003), "0.0003");
  EXPECT_EQ(ALL_FormatJsonReal(0.1 + 0.2), "0.3");
  EXPECT_EQ(ALL_FormatJsonReal(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(ALL_FormatJsonReal(1e-5), "1e-05");
  EXPECT_EQ(ALL_FormatJsonReal(-0.0), "0");
  EXPECT_EQ(ALL_FormatJsonReal(kNaN), "null");
  EXPECT_EQ(ALL_FormatJsonReal(-kInf), "null");

  // Written into a document, the numbers keep those digits.
  plat::Json doc = plat::Json::object();
  doc["a"] = ALL_JsonNumber(50.0);
  // Shortest round-trip printing would show 0.30000000000000004 here, so the dump proves that the
  // 16-digit text is used.
  doc["b"] = ALL_JsonNumber(0.1 + 0.2);
  doc["c"] = ALL_JsonNumber(-0.0);
  doc["d"] = ALL_JsonNumber(kNaN);
  doc["e"] = ALL_JsonNumber(-2.5e-7);
  EXPECT_EQ(doc.dump(), R"({"a":50,"b":0.3,"c":0,"d":null,"e":-2.5e-07})");
}

// The quick path of JSON reals gives the general printer's "%.16g" text for every
// value: ties at the 16th digit, rounding that carries into a new decade, the ends of
// the fixed layout, and a broad sweep of exponents and bit patterns.
TEST(NumberText, JsonRealsAreThoseOfTheGeneralPrinter) {
  std::vector<double> values = {
      1125899906842624.5, 1125899906842625.5, 4503599627370495.5, 9007199254740991.0,
      9999999999999999.0, 0.99999999999999995, 9.9999999999999995e-5, 9.99999999999999999e-5,
      1e-4, 1e-5, 1e15, 1e16, 1e-23, 1e-22, 2.2250738585072014e-308, 5e-324, 1.7976931348623157e308,
      123456789012345.6, 0.1, 0.30000000000000004, 1.0000001, -2.5e-06, 1e-12, -3.3e-13,
  };
  // The fixed seed makes a failure repeatable from run to run.
  std::mt19937_64 random(25);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t bits = random();
    double v = 0;
    // Copies the raw bits, which reaches subnormals and extreme exponents; the infinities and NaNs
    // among them are skipped below.
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    // The shift leaves 53 bits, which a double holds exactly; the scale runs from 2^-150 to 2^29.
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 180) - 150));
    // Short decimals: whole numbers up to a million either way, times 10^-30 to 10^9. The casts
    // come before the subtractions, which would wrap in unsigned arithmetic.
    values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) *
                     std::pow(10.0, static_cast<int>(random() % 40) - 30));
  }
  // 2^50 is 1125899906842624, already 16 digits, and doubles of this size still hold a half
  // exactly, so each value is a true tie at the last printed digit.
  for (int64_t i = 0; i < 2000; ++i) values.push_back(std::ldexp(1.0, 50) + static_cast<double>(i) + 0.5);
  size_t differ = 0;
  for (double v : values) {
    // Zero is left out because the general printer keeps the sign of -0.0, while JSON text drops
    // it.
    if (!std::isfinite(v) || v == 0.0) continue;
    const std::string expected = plat::FormatGeneral(v, 16);
    // The counter advances only when the texts differ, so it counts each mismatch but reports just
    // the first ten.
    if (ALL_FormatJsonReal(v) != expected && differ++ < 10) {
      ADD_FAILURE() << std::hexfloat << v << ": " << ALL_FormatJsonReal(v) << " instead of " << expected;
    }
  }
  EXPECT_EQ(differ, 0u);
}

TEST(NumberText, ParsingAcceptsWhatIsWritten) {
  // These values fit into ten decimals, so the cell text loses nothing and exact equality can be
  // asked for.
  for (double v : {1.5, -2.25, 0.00000025, 123456789012.0, kInf, -kInf}) {
    const auto back = ALL_ParseReal(ALL_FormatCellReal(v));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_EQ(*back, v);
  }
  // NaN is unequal even to itself, so it cannot join the loop above.
  EXPECT_TRUE(std::isnan(ALL_ParseReal("NaN").value()));
  EXPECT_EQ(ALL_ParseReal(" infinity ").value(), kInf);
  EXPECT_EQ(ALL_ParseReal("1e3").value(), 1000.0);
  EXPECT_FALSE(ALL_ParseReal("").has_value());
  EXPECT_FALSE(ALL_ParseReal("1,5").has_value());
  EXPECT_FALSE(ALL_ParseReal("NaNa").has_value());

  // Unlike ALL_ParseReal, which refuses a text with anything left over, this takes the number at
  // the front and gives 0 when there is none.
  EXPECT_EQ(ALL_LeadingReal("  12abc"), 12.0);
  EXPECT_EQ(ALL_LeadingReal("-Infinity;x"), -kInf);
  EXPECT_EQ(ALL_LeadingReal("abc"), 0.0);
}


TEST(NumberText, SinglePrecision) {
  EXPECT_EQ(static_cast<double>(ALL_ToSingle(0.1)), 0.100000001490116119384765625);
  // C++ leaves converting a double beyond float's range undefined, so the infinity is a rule that
  // ALL_ToSingle has to keep.
  EXPECT_EQ(ALL_ToSingle(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ALL_ToSingle(-1e39), -std::numeric_limits<float>::infinity());
  // Just above the largest float but below the rounding midpoint: stays finite.
  EXPECT_EQ(ALL_ToSingle(3.4028235e38), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(ALL_ToSingle(kNaN)));
  // Checks the sign bit, since -0.0 and 0.0 compare equal.
  EXPECT_TRUE(std::signbit(ALL_ToSingle(-0.0)));
}

}  // namespace
