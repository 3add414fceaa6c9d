// Values printed with SI prefixes and units.
#include "common/units.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "common/number_text.h"
#include "core/text.h"
#include "platform/numtext.h"

namespace {

// One rung of a prefix ladder: values whose magnitude is below `below` (the last rung
// takes every larger one) are multiplied or divided by `factor` and get `unit`.
struct Rung {
  double below;
  const char* unit;
  double factor;
  bool divide;
};

struct Family {
  std::initializer_list<std::string_view> names;
  const char* zeroUnit;
  std::initializer_list<Rung> ladder;
};

const Family kFamilies[] = {
    {{"a", "amps", "current"},
     "A",
     {{1e-9, "pA", 1e12, false}, {1e-6, "nA", 1e9, false}, {1e-3, "uA", 1e6, false},
      {1.0, "mA", 1e3, false}, {1e3, "A", 1.0, false}, {1e6, "kA", 1e3, true},
      {1e9, "MA", 1e6, true}, {0.0, "GA", 1e9, true}}},
    {{"v", "volts", "voltage"},
     "V",
     {{1e-9, "pV", 1e12, false}, {1e-6, "nV", 1e9, false}, {1e-3, "uV", 1e6, false},
      {1.0, "mV", 1e3, false}, {1e3, "V", 1.0, false}, {0.0, "kV", 1e3, true}}},
    {{"r", "ohms", "resistance"},
     "R",
     {{1e3, "R", 1.0, false}, {1e6, "kR", 1e3, true}, {1e9, "MR", 1e6, true},
      {1e12, "GR", 1e9, true}, {0.0, "TR", 1e12, true}}},
    {{"f", "hz", "freq", "frequency"},
     "Hz",
     {{1e3, "Hz", 1.0, false}, {1e6, "kHz", 1e3, true}, {1e9, "MHz", 1e6, true},
      {1e12, "GHz", 1e9, true}, {0.0, "THz", 1e12, true}}},
    {{"s", "seconds", "time"},
     "S",
     {{1e-3, "uS", 1e6, false}, {1.0, "mS", 1e3, false}, {0.0, "S", 1.0, false}}},
    {{"mho", "siemens", "conductance"},
     "S",
     {{1e-6, "nS", 1e9, false}, {1e-3, "uS", 1e6, false}, {1.0, "mS", 1e3, false},
      {0.0, "S", 1.0, false}}},
};

// Codes that convert a value in base units to one prefix whatever its size.
const struct {
  std::string_view code;
  const char* unit;
  double factor;
  bool divide;
} kFixedCodes[] = {
    {"pv", "pV", 1e12, false}, {"nv", "nV", 1e9, false}, {"uv", "uV", 1e6, false},
    {"mv", "mV", 1e3, false},  {"kv", "kV", 1e3, true},  {"pa", "pA", 1e12, false},
    {"na", "nA", 1e9, false},  {"ua", "uA", 1e6, false}, {"ma", "mA", 1e3, false},
    {"ka", "kA", 1e3, true},
};

constexpr int kMaxDecimals = 512;
constexpr int kScientificDecimals = 14;

double Scale(double value, double factor, bool divide) {
  return divide ? value / factor : value * factor;
}

// The number text of FormatValueWithUnit: the value rounded to a float first.
std::string SingleText(double scaled, int decimals) {
  const double single = static_cast<double>(ALL_ToSingle(scaled));
  if (decimals == -1) return ALL_FormatCellReal(single);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  return ALL_FormatFixedReal(single, decimals);
}

}  // namespace

std::string ALL_FormatValueWithUnit(double value, std::string_view quantity, int decimals,
                                    int stripZeros) {
  const double m = (value == 0.0 || std::isnan(value)) ? 0.0 : std::fabs(value);
  const std::string q = ALL_LowerCase(quantity);

  double scaled = value;
  std::string unit(quantity);  // any other name: unscaled, the name as passed
  bool found = false;
  for (const Family& family : kFamilies) {
    bool listed = false;
    for (std::string_view name : family.names) listed = listed || name == q;
    if (!listed) continue;
    found = true;
    if (m == 0.0) {
      scaled = 0.0;
      unit = family.zeroUnit;
      break;
    }
    const Rung* chosen = nullptr;
    for (const Rung& rung : family.ladder) {
      chosen = &rung;
      if (m < rung.below) break;  // the last rung (below 0) is never left this way
    }
    scaled = Scale(value, chosen->factor, chosen->divide);
    unit = chosen->unit;
    break;
  }
  if (!found && q == "hfe") {
    found = true;
    unit.clear();
  }
  if (!found) {
    for (const auto& code : kFixedCodes) {
      if (code.code != q) continue;
      scaled = Scale(value, code.factor, code.divide);
      unit = code.unit;
      break;
    }
  }

  std::string text = SingleText(scaled, decimals);
  if (stripZeros == 1 && decimals > 0) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (!unit.empty()) text += " " + unit;
  return text;
}

std::string ALL_FormatPower(double watts) {
  if (watts == 0.0 || std::isnan(watts)) return "0 W";
  if (watts < 0.0) return std::string();
  if (watts >= 1.0) return ALL_FormatCellReal(watts) + " W";
  if (watts >= 1e-3) return ALL_FormatCellReal(watts * 1000.0) + " mW";
  if (watts >= 1e-6) return ALL_FormatCellReal(watts * 1e6) + " uW";
  return ALL_FormatCellReal(watts * 1e9) + " nW";
}

std::string ALL_FormatCurrent(double amperes) {
  const bool negative = amperes < 0.0 || std::isnan(amperes);
  if (std::isinf(amperes)) {
    return std::string(negative ? kMinusInfinityText : kPlusInfinityText) + " mA";
  }
  const double a = std::fabs(amperes);
  double scaled;
  const char* unit;
  if (a >= 1e-3) {
    scaled = a * 1000.0;
    unit = " mA";
  } else if (a >= 1e-6) {
    scaled = a * 1e6;
    unit = " \xC2\xB5"  // the micro sign U+00B5
           "A";
  } else if (a >= 1e-9) {
    scaled = a * 1e9;
    unit = " nA";
  } else {
    scaled = a * 1e12;
    unit = " pA";
  }
  // The decimals follow the scaled number before rounding; the range is not revisited.
  const int decimals = scaled >= 100.0 ? 2 : (scaled >= 10.0 ? 3 : 4);
  return std::string(negative ? "-" : "") + ALL_FormatFixedReal(scaled, decimals) + unit;
}

std::string ALL_FormatScientific(double value) {
  std::string text;
  ALL_AppendScientific(text, value);
  return text;
}

void ALL_AppendScientific(std::string& out, double value) {
  if (value == 0.0 || std::isnan(value)) {
    out += "0.00000000000000e+00";
  } else if (std::isinf(value)) {
    out += value > 0 ? kPlusInfinityText : kMinusInfinityText;
  } else {
    // Exact decimal conversion: a mantissa worked out by dividing by a power of ten
    // drifts below 1 for subnormal values ("0.99998886718268e-320") and can round up
    // to 10.
    plat::AppendScientific(out, value, kScientificDecimals);
  }
}
