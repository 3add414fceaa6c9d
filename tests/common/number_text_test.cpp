// Number text of cells, fixed decimals and JSON reals.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/json_number.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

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
  EXPECT_EQ(ALL_FormatFixedReal(1.0, 100000).size(), 2u + 512u);
  EXPECT_EQ(ALL_FormatFixedReal(-kInf, 3), "-Infinity");
  EXPECT_EQ(ALL_FormatFixedReal(kNaN, 3), "NaN");
}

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
  doc["b"] = ALL_JsonNumber(0.1 + 0.2);
  doc["c"] = ALL_JsonNumber(-0.0);
  doc["d"] = ALL_JsonNumber(kNaN);
  doc["e"] = ALL_JsonNumber(-2.5e-7);
  EXPECT_EQ(doc.dump(), R"({"a":50,"b":0.3,"c":0,"d":null,"e":-2.5e-07})");
}

TEST(NumberText, ParsingAcceptsWhatIsWritten) {
  for (double v : {1.5, -2.25, 0.00000025, 123456789012.0, kInf, -kInf}) {
    const auto back = ALL_ParseReal(ALL_FormatCellReal(v));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_EQ(*back, v);
  }
  EXPECT_TRUE(std::isnan(ALL_ParseReal("NaN").value()));
  EXPECT_EQ(ALL_ParseReal(" infinity ").value(), kInf);
  EXPECT_EQ(ALL_ParseReal("1e3").value(), 1000.0);
  EXPECT_FALSE(ALL_ParseReal("").has_value());
  EXPECT_FALSE(ALL_ParseReal("1,5").has_value());
  EXPECT_FALSE(ALL_ParseReal("NaNa").has_value());

  EXPECT_EQ(ALL_LeadingReal("  12abc"), 12.0);
  EXPECT_EQ(ALL_LeadingReal("-Infinity;x"), -kInf);
  EXPECT_EQ(ALL_LeadingReal("abc"), 0.0);
}


TEST(NumberText, SinglePrecision) {
  EXPECT_EQ(static_cast<double>(ALL_ToSingle(0.1)), 0.100000001490116119384765625);
  EXPECT_EQ(ALL_ToSingle(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ALL_ToSingle(-1e39), -std::numeric_limits<float>::infinity());
  // Just above the largest float but below the rounding midpoint: stays finite.
  EXPECT_EQ(ALL_ToSingle(3.4028235e38), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(ALL_ToSingle(kNaN)));
  EXPECT_TRUE(std::signbit(ALL_ToSingle(-0.0)));
}

}  // namespace
