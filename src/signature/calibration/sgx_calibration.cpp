// Calibration load of the signature analysers and the scaling of raw points.
#include "signature/calibration/sgx_calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/kvstore.h"
#include "core/log.h"
#include "links/eeprom.h"
#include "links/links_state.h"
#include "platform/files.h"
#include "platform/numtext.h"

namespace {

// Turns a key=value calibration text into gains, offsets and generator levels, and applies the two
// ADC pairs to raw signature points. SGX_LoadCalibrationFile copies the shared globals into a
// local SgxCalibrationValues, has the text parsed and new values derived over that copy, then
// writes the copy back and logs the collected lines. SGX_ScaleSignaturePoints reads the ADC
// globals at each call, so a load affects the points scaled after it, not those already scaled.
struct ReadingKey {
  const char* key;
  int64_t SgxCalReadings::*field;
};

constexpr ReadingKey kReadingKeys[] = {
    {"DAC@10V", &SgxCalReadings::dacPlus10},      {"DAC@1V", &SgxCalReadings::dacPlus1},
    {"DAC@0V", &SgxCalReadings::dacZero},         {"DAC@-1V", &SgxCalReadings::dacMinus1},
    {"DAC@-10V", &SgxCalReadings::dacMinus10},    {"ADC0@10V", &SgxCalReadings::adc0Plus10},
    {"ADC0@0V", &SgxCalReadings::adc0Zero},       {"ADC0@-10V", &SgxCalReadings::adc0Minus10},
    {"ADC1@10V", &SgxCalReadings::adc1Plus10},    {"ADC1@0V", &SgxCalReadings::adc1Zero},
    {"ADC1@-10V", &SgxCalReadings::adc1Minus10},  {"DCBIAS@10V", &SgxCalReadings::biasPlus10},
    {"DCBIAS@-10V", &SgxCalReadings::biasMinus10},
};

// Fraction of a span for each level row that follows the calibration (rows 0..10):
// rows 0 to 5 take the +-1 V span, rows 6 to 10 the +-10 V span.
struct LevelRule {
  double fraction;
  bool tenVoltSpan;
};
// The index is the row of the level table, so the order matters. With codes 34000 at +1 V and
// 30000 at -1 V the span is 4000 and row 1 gets 800; with a +-10 V span of 40000 row 6 gets 8000.
constexpr LevelRule kLevelRules[] = {{0.0, false}, {0.2, false}, {0.4, false}, {0.6, false},
                                     {0.8, false}, {1.0, false}, {0.2, true},  {0.3, true},
                                     {0.4, true},  {0.5, true},  {1.0, true}};
constexpr int64_t kCalibratedLevelRows = std::size(kLevelRules);
static_assert(kCalibratedLevelRows == kLevelRows - 2, "the two highest rows stay fixed");

constexpr double kAdcSpanVolts = 20.0;   // readings at +10 V and -10 V
constexpr double kLowPointVolts = -10.0;

std::string Fixed6(float value) { return plat::FormatFixed(value, 6); }

// One ADC's gain and offset from its +10 V and -10 V readings. Equal readings keep the
// gain; the offset then follows from whatever gain there is.
void DeriveAdc(int64_t plus10, int64_t minus10, float* gain, float* offset) {
  // Subtracting as doubles avoids integer overflow, whatever the text held. Readings 60000 and
  // 20000 give a gain of 20 / 40000 = 0.0005 and an offset of -10 / 0.0005 - 20000 = -40000, so
  // code 40000 scales to 0 V.
  const double span = static_cast<double>(plus10) - static_cast<double>(minus10);
  if (span != 0.0) *gain = static_cast<float>(kAdcSpanVolts / span);
  // A kept gain may be 0; the offset then stays as it was instead of being divided by it.
  if (*gain != 0.0f) {
    *offset = static_cast<float>(kLowPointVolts / *gain - static_cast<double>(minus10));
  }
}

// Replaces a gain outside (0, limit] by 1 with a zero offset, with the warning line.
void CheckGain(const char* name, float limit, float* gain, float* offset,
               std::vector<std::string>* log) {
  // Worded so that a NaN gain fails the test too. Swapped readings also end up below, because they
  // give a negative gain.
  if (*gain > 0.0f && *gain <= limit) return;
  log->push_back(std::string("Warning: ") + name + " gain invalid: " + Fixed6(*gain) +
                 " - resetting to defaults");
  *gain = 1.0f;
  *offset = 0.0f;
}

}  // namespace

int64_t SGX_RoundNearest(double value) {
  // Converting a double beyond the int64_t range is undefined, and 2^63 is about 9.22e18. NaN
  // would pass through the clamp unchanged, so it is handled first.
  constexpr double kLimit = 9.2e18;   // within int64_t, with room for the rounding
  if (std::isnan(value)) return 0;
  return static_cast<int64_t>(std::round(std::clamp(value, -kLimit, kLimit)));
}

SgxCalReadings SGX_ParseCalibrationText(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  const std::vector<std::string> lines = plat::SplitLines(text);
  SgxCalReadings readings;
  std::string value;
  for (const ReadingKey& entry : kReadingKeys) {
    std::string last;
    for (const std::string& line : lines) {
      if (ALL_MatchSettingsLineLoose(line, entry.key, value)) last = value;
    }
    readings.*entry.field = plat::LeadingInt(last);
  }
  return readings;
}

void SGX_DeriveCalibration(const SgxCalReadings& r, SgxCalibrationValues* v,
                           std::vector<std::string>* log) {
  const double span1 = static_cast<double>(r.dacPlus1) - static_cast<double>(r.dacMinus1);
  const double span10 = static_cast<double>(r.dacPlus10) - static_cast<double>(r.dacMinus10);
  for (int64_t i = 0; i < kCalibratedLevelRows; ++i) {
    const LevelRule& rule = kLevelRules[i];
    v->levels[i].level = SGX_RoundNearest(rule.fraction * (rule.tenVoltSpan ? span10 : span1));
    v->levels[i].zero = r.dacZero;
  }

  DeriveAdc(r.adc0Plus10, r.adc0Minus10, &v->adc0Gain, &v->adc0Offset);
  DeriveAdc(r.adc1Plus10, r.adc1Minus10, &v->adc1Gain, &v->adc1Offset);
  const double biasSpan = static_cast<double>(r.biasPlus10) - static_cast<double>(r.biasMinus10);
  // Codes per volt, then the code halfway between: 60000 and 20000 give 2000 and 40000. Equal
  // readings give a gain of 0, which the check below replaces.
  v->biasGain = static_cast<float>(biasSpan / kAdcSpanVolts);
  v->biasMidpoint = static_cast<float>(static_cast<double>(r.biasMinus10) + biasSpan / 2.0);

  CheckGain("ADC0", kSgxMaxAdcGain, &v->adc0Gain, &v->adc0Offset, log);
  CheckGain("ADC1", kSgxMaxAdcGain, &v->adc1Gain, &v->adc1Offset, log);
  CheckGain("DCBIAS", kSgxMaxBiasGain, &v->biasGain, &v->biasMidpoint, log);
  log->push_back("Calibration loaded: ADC0_gain=" + Fixed6(v->adc0Gain) +
                 " ADC1_gain=" + Fixed6(v->adc1Gain) + " DCBIAS_gain=" + Fixed6(v->biasGain));
}

int64_t SGX_LoadCalibrationFile() {
  if (status_USB != 1) return 0;
  SGX_WriteEepromToFile(kSgxCalibrationFile);   // a failed read keeps the file on disk
  std::string text;
  // With an empty text all readings are 0: the equal pairs keep ADC gains that are in range, while
  // the calibrated level rows become 0.
  if (!plat::ReadFile(kSgxCalibrationFile, text)) text.clear();

  // Seeded with the current values because the derivation may keep an ADC gain and leaves the two
  // highest level rows alone.
  SgxCalibrationValues values;
  values.adc0Gain = ADC0_gain;
  values.adc0Offset = ADC0_offset;
  values.adc1Gain = ADC1_gain;
  values.adc1Offset = ADC1_offset;
  values.biasGain = DCBIAS_gain;
  values.biasMidpoint = DCBIAS_midpoint;
  std::copy(std::begin(SgxGeneratorLevelTable), std::end(SgxGeneratorLevelTable), values.levels);

  std::vector<std::string> log;
  SGX_DeriveCalibration(SGX_ParseCalibrationText(text), &values, &log);

  ADC0_gain = values.adc0Gain;
  ADC0_offset = values.adc0Offset;
  ADC1_gain = values.adc1Gain;
  ADC1_offset = values.adc1Offset;
  DCBIAS_gain = values.biasGain;
  DCBIAS_midpoint = values.biasMidpoint;
  std::copy(std::begin(values.levels), std::end(values.levels), SgxGeneratorLevelTable);
  for (const std::string& line : log) ALL_WriteLog(line);
  return 0;
}

int64_t SGX_ScaleSignaturePoints() {
  int64_t divisor = SGX_FreqFactorA * SGX_FreqFactorB;
  if (divisor < 1) divisor = 1;
  const auto n = static_cast<double>(divisor);
  // Index 0 is left untouched, and a count beyond the arrays stops at their last element.
  const int64_t last = std::clamp<int64_t>(SGX_PointCount, 0, kSignaturePoints - 1);
  const auto scale = static_cast<float>(SGX_SignatureScale);
  for (int64_t i = 1; i <= last; ++i) {
    const auto a = static_cast<float>(SGX_RawX[i] / n);
    const auto b = static_cast<float>(SGX_RawY[i] / n);
    const float ua = (a + ADC0_offset) * ADC0_gain;
    const float ub = (b + ADC1_offset) * ADC1_gain;
    // ADC1 alone gives the voltage; the current comes from the difference between the channels: 5
    // V and 3 V over 1000 ohms make 0.002 A.
    SGX_LiveX[i] = ub;
    SGX_LiveY[i] = (ub - ua) / scale;
  }
  return 0;
}
