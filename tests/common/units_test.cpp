// Values with SI prefixes: the ladders, the single-precision step, and the three
// special formatters.
#include "common/units.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FormatValueWithUnit, Table) {
  struct Case {
    double value;
    const char* quantity;
    int decimals;
    int strip;
    const char* text;
  };
  const Case cases[] = {
      // Ladders; a value on a threshold takes the larger prefix.
      {-0.005, "amps", 3, 0, "-5.000 mA"},
      {1e-3, "a", 3, 0, "1.000 mA"},
      {999e-12, "current", 1, 0, "999.0 pA"},
      {2.5e10, "amps", 1, 0, "25.0 GA"},
      {1000.0, "volts", 1, 0, "1.0 kV"},
      {2.5e6, "v", 1, 0, "2500.0 kV"},  // no prefix above kilo
      {0.5, "ohms", 1, 0, "0.5 R"},      // no milliohms
      {4.7e6, "r", 1, 0, "4.7 MR"},
      {3e12, "resistance", 1, 0, "3.0 TR"},
      {1.5e4, "Hz", 2, 1, "15 kHz"},
      {0.25, "time", 1, 0, "250.0 mS"},
      {5e-7, "s", 1, 0, "0.5 uS"},       // no prefix below micro for seconds
      {5e-7, "siemens", 1, 0, "500.0 nS"},
      {0.002, "MA", 3, 0, "2.000 mA"},   // names are compared lower-cased
      // Zero and not-a-number print the family's zero text.
      {0.0, "volts", 3, 0, "0.000 V"},
      {0.0, "volts", 3, 1, "0 V"},
      {kNaN, "amps", 3, 0, "0.000 A"},
      {-0.0, "mho", 1, 0, "0.0 S"},
      // hfe, fixed codes and other names.
      {152.3, "hfe", 1, 0, "152.3"},
      {0.1, "hfe", 10, 0, "0.1000000015"},  // the single-precision step shows
      {1.2345, "volts", 3, 0, "1.235 V"},
      {0.5, "mv", 1, 0, "500.0 mV"},
      {1.5, "uA", 0, 0, "1500000 uA"},
      {2500.0, "kv", 1, 0, "2.5 kV"},
      {12.0, "%", 1, 0, "12.0 %"},
      {12.0, "", 1, 0, "12.0"},
      {12.0, "Deg C", 1, 0, "12.0 Deg C"},  // case kept
      {kNaN, "hfe", 3, 0, "NaN"},
      {1e39, "ohmz", 1, 0, "+Infinity ohmz"},  // beyond the float range
      {-1e39, "", 1, 0, "-Infinity"},
      // Strip zeros and the decimals -1.
      {2.5, "", 3, 1, "2.5"},
      {3.0, "", 3, 1, "3"},
      {3.0, "", 0, 1, "3"},
      {100.0, "", 0, 1, "100"},  // no decimals: nothing is stripped
      {0.1, "", -1, 0, "0.1000000015"},
      {2.0, "", -1, 0, "2"},
      {2.0, "", -7, 0, "2"},  // other negative counts act as 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ALL_FormatValueWithUnit(c.value, c.quantity, c.decimals, c.strip), c.text)
        << c.value << " " << c.quantity << " " << c.decimals << " " << c.strip;
  }
}

TEST(FormatPower, Table) {
  const std::pair<double, const char*> cases[] = {
      {0.0125, "12.5 mW"}, {2.0, "2 W"},     {1500.0, "1500 W"}, {2.5e-6, "2.5 uW"},
      {2.5e-7, "250 nW"},  {1e-3, "1 mW"},   {0.0, "0 W"},       {kNaN, "0 W"},
      {-0.5, ""},          {kInf, "+Infinity W"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ALL_FormatPower(value), text) << value;
}

TEST(FormatCurrent, Table) {
  const std::pair<double, const char*> cases[] = {
      {-2.5e-8, "-25.000 nA"},
      {-3.142e-6, "-3.1420 \xC2\xB5"
                  "A"},
      {1.5, "1500.00 mA"},
      {0.0, "0.0000 pA"},
      {0.0009999999, "1000.00 \xC2\xB5"
                     "A"},  // the range is chosen before rounding
      {1e-3, "1.0000 mA"},
      {kNaN, "-NaN pA"},
      {-kInf, "-Infinity mA"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ALL_FormatCurrent(value), text) << value;
}

TEST(FormatScientific, Table) {
  const std::pair<double, const char*> cases[] = {
      {123456.789, "1.23456789000000e+05"},
      {-0.001, "-1.00000000000000e-03"},
      {1000.0, "1.00000000000000e+03"},
      {-2.5e-4, "-2.50000000000000e-04"},
      {0.5, "5.00000000000000e-01"},
      {5.0, "5.00000000000000e+00"},
      {0.05, "5.00000000000000e-02"},
      {0.0, "0.00000000000000e+00"},
      {kNaN, "0.00000000000000e+00"},
      {1.5e100, "1.50000000000000e+100"},  // more than two exponent digits when needed
      {2.5e-300, "2.50000000000000e-300"},
      {4.9406564584124654e-324, "4.94065645841247e-324"},
      {1e-320, "9.99988867182683e-321"},   // subnormal: still one non-zero digit first
      {-2.2250738585072e-310, "-2.22507385850720e-310"},
      {999999.9999999999, "1.00000000000000e+06"},  // rounds up into the next decade
      {9.99999999999999e-5, "9.99999999999999e-05"},
      {-kInf, "-Infinity"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ALL_FormatScientific(value), text) << value;
}

}  // namespace
