// Calibration text -> gains, offsets and level table; raw points -> volts and amperes.
#include "signature/calibration/sgx_calibration.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "signature/sgx_fixture.h"

namespace {

using sgxtest::SgxTest;
using Texts = std::vector<std::string>;

// Builds the summary line that derivation logs last, after the warnings. The gains are passed as
// text because the log shows the float at six decimals: 1291.55 is stored as the nearest float and
// prints as 1291.550049.
std::string Loaded(const char* adc0, const char* adc1, const char* bias) {
  return std::string("Calibration loaded: ADC0_gain=") + adc0 + " ADC1_gain=" + adc1 +
         " DCBIAS_gain=" + bias;
}

// A gain comes from the two readings taken 20 V apart: ADC codes 30000 and 10000 give 20 / 20000 =
// 0.001 V per code, while bias codes 20 and 0 give 20 / 20 = 1 code per volt. A gain that is zero,
// negative or, for the bias, above 65535 / 20 = 3276.75 falls back to gain 1 with offset or
// midpoint 0.
TEST(SgxCalibration, ReadingsGiveGainsOffsetsAndWarnings) {
  struct Case {
    const char* what;
    std::string text;
    // Matters when both ADC0 readings are equal, since no gain can be derived from them. With
    // 0.002 kept and readings of 5000, the offset is -10 / 0.002 - 5000 = -10000, so it rests on
    // the -10 V reading and the gain, not on the midpoint.
    float previousAdc0Gain;
    float adc0Gain, adc0Offset, adc1Gain, adc1Offset, biasGain, biasMidpoint;
    Texts log;
  } cases[] = {
      {"the wizard's file", sgxtest::kDefaultCalibration, 0, 0.001f, -20000, 0.001f, -21000, 1291.55f,
       16282.5f, {Loaded("0.001000", "0.001000", "1291.550049")}},
      {"ADC0 readings reversed", "ADC0@10V=10000\nADC0@-10V=30000\nADC1@10V=2\nADC1@-10V=1\n"
                                 "DCBIAS@10V=20\nDCBIAS@-10V=0",
       0, 1, 0, 20, -1.5f, 1, 10,
       {"Warning: ADC0 gain invalid: -0.001000 - resetting to defaults",
        Loaded("1.000000", "20.000000", "1.000000")}},
      {"equal readings keep the gain; the offset follows it",
       "ADC0@10V=5000\nADC0@-10V=5000\nADC1@10V=5000\nADC1@-10V=5000\nDCBIAS@10V=13367\nDCBIAS@-10V=3367",
       0.002f, 0.002f, -10000, 1, 0, 500, 8367,
       {"Warning: ADC1 gain invalid: 0.000000 - resetting to defaults",
        Loaded("0.002000", "1.000000", "500.000000")}},
      {"nothing in the file", "", 0, 1, 0, 1, 0, 1, 0,
       {"Warning: ADC0 gain invalid: 0.000000 - resetting to defaults",
        "Warning: ADC1 gain invalid: 0.000000 - resetting to defaults",
        "Warning: DCBIAS gain invalid: 0.000000 - resetting to defaults",
        Loaded("1.000000", "1.000000", "1.000000")}},
      {"bias gain at the DAC's full range is kept", "ADC0@10V=2\nADC0@-10V=0\nADC1@10V=2\nADC1@-10V=0\n"
                                                   "DCBIAS@10V=65535\nDCBIAS@-10V=0",
       0, 10, -1, 10, -1, 3276.75f, 32767.5f, {Loaded("10.000000", "10.000000", "3276.750000")}},
      {"bias gain beyond it is not", "ADC0@10V=2\nADC0@-10V=0\nADC1@10V=2\nADC1@-10V=0\n"
                                     "DCBIAS@10V=65536\nDCBIAS@-10V=0",
       0, 10, -1, 10, -1, 1, 0,
       {"Warning: DCBIAS gain invalid: 3276.800049 - resetting to defaults",
        Loaded("10.000000", "10.000000", "1.000000")}},
      {"falling bias codes", "ADC0@10V=2\nADC0@-10V=0\nADC1@10V=2\nADC1@-10V=0\n"
                             "DCBIAS@10V=0\nDCBIAS@-10V=100",
       0, 10, -1, 10, -1, 1, 0,
       {"Warning: DCBIAS gain invalid: -5.000000 - resetting to defaults",
        Loaded("10.000000", "10.000000", "1.000000")}},
      {"a byte-order mark, any letter case, the last line, a number followed by text",
       "\xEF\xBB\xBF" "ADC1@10V=20\r\nadc0@10v=40000\r\nADC0@10V=30000\r\nADC0@-10V=10000 codes\r\n"
       "ADC1@-10V=0\r\nDCBIAS@10V=20\r\nDCBIAS@-10V=0",
       0, 0.001f, -20000, 1, -10, 1, 10, {Loaded("0.001000", "1.000000", "1.000000")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh values for each case, so that a gain derived in one case can't pass for the kept gain
    // of the next.
    SgxCalibrationValues values;
    values.adc0Gain = c.previousAdc0Gain;
    // Rows 11 and 12 are filled beforehand because derivation leaves them alone; the checks at the
    // end of the loop would catch an overwrite.
    values.levels[11] = {15000, 65535, 0};
    values.levels[12] = {20000, 65535, 0};
    std::vector<std::string> log;
    SGX_DeriveCalibration(SGX_ParseCalibrationText(c.text), &values, &log);
    EXPECT_FLOAT_EQ(values.adc0Gain, c.adc0Gain);
    // The tolerance allows for float rounding: near 20000 neighbouring floats lie about 0.002
    // apart.
    EXPECT_NEAR(values.adc0Offset, c.adc0Offset, 0.01);
    EXPECT_FLOAT_EQ(values.adc1Gain, c.adc1Gain);
    EXPECT_NEAR(values.adc1Offset, c.adc1Offset, 0.01);
    EXPECT_FLOAT_EQ(values.biasGain, c.biasGain);
    EXPECT_FLOAT_EQ(values.biasMidpoint, c.biasMidpoint);
    // Compares the whole log, so an extra, missing or reordered warning fails too.
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(values.levels[11].level, 65535);
    EXPECT_EQ(values.levels[12].level, 65535);
    EXPECT_EQ(values.levels[12].zero, 0);
  }
}

TEST(SgxCalibration, LevelTableFollowsTheGeneratorCodes) {
  SgxCalibrationValues values;
  values.levels[11] = {15000, 65535, 0};
  values.levels[12] = {20000, 65535, 0};
  std::vector<std::string> log;
  SGX_DeriveCalibration(SGX_ParseCalibrationText(sgxtest::kDefaultCalibration), &values, &log);
  // Spans: +-1 V 29550 + 27575 = 57125, +-10 V 28945 + 27015 = 55960; zero code 1110.
  const int64_t expected[kLevelRows] = {0,     11425, 22850, 34275, 45700, 57125, 11192,
                                        16788, 22384, 27980, 55960, 65535, 65535};
  // Rows 0 to 5 are fifths of the 1 V span, such as 57125 / 5 = 11425 in row 1. Rows 6 to 10 are
  // 0.2, 0.3, 0.4, 0.5 and 1 times the 10 V span.
  for (int64_t i = 0; i < kLevelRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values.levels[i].level, expected[i]);
    EXPECT_EQ(values.levels[i].zero, i < 11 ? 1110 : 0);
  }
}

// A raw point is divided by factorA x factorB, then the offset is added and the sum multiplied by
// the gain: 800000 / 80 = 10000, less 20000, times 0.001 is -10 V.
TEST(SgxCalibration, RawPointsBecomeVoltsAndAmperes) {
  struct Case {
    const char* what;
    float adc0Gain, adc0Offset, adc1Gain, adc1Offset;
    int64_t factorA, factorB, scale;
    int32_t rawX, rawY;
    // Volts follow rawY alone; amperes are the difference between the two scaled channels over the
    // scale. In the last case 5 - 4 = 1 V over 1000 gives 0.001 A.
    float volts, amps;
  } cases[] = {
      {"a reading at -10 V", 0.001f, -20000, 0.001f, -20000, 20, 4, 10000, 10000 * 80, 10000 * 80, -10, 0},
      {"at 0 V", 0.001f, -20000, 0.001f, -20000, 20, 4, 10000, 20000 * 80, 20000 * 80, 0, 0},
      {"at +10 V", 0.001f, -20000, 0.001f, -20000, 20, 4, 10000, 30000 * 80, 30000 * 80, 10, 0},
      {"50 Hz divides by 80 first", 1, 0, 1, 0, 20, 4, 10000, 0, 80000, 1000, 0.1f},
      {"10 Hz by 100", 1, 0, 1, 0, 100, 1, 10000, 0, 80000, 800, 0.08f},
      {"1 V over 1000 ohms", 1, 0, 1, 0, 1, 1, 1000, 4, 5, 5, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ADC0_gain = c.adc0Gain;
    ADC0_offset = c.adc0Offset;
    ADC1_gain = c.adc1Gain;
    ADC1_offset = c.adc1Offset;
    SGX_FreqFactorA = c.factorA;
    SGX_FreqFactorB = c.factorB;
    SGX_SignatureScale = c.scale;
    SGX_PointCount = 64;
    // Points count from 1, so slot 0 stays unused; checking point 1 and point 64 below covers both
    // ends of the range.
    for (int i = 1; i <= 64; ++i) {
      SGX_RawX[i] = c.rawX;
      SGX_RawY[i] = c.rawY;
    }
    SGX_ScaleSignaturePoints();
    EXPECT_NEAR(SGX_LiveX[1], c.volts, 1e-4);
    EXPECT_NEAR(SGX_LiveY[64], c.amps, 1e-7);
  }
}

TEST_F(SgxTest, LoadReadsTheInstrumentsEepromOnlyWithALink) {
  fake_.AddDevice(sgxtest::kVid, sgxtest::kPid);
  fake_.SetUserText("DAC@1V=100\r\nDAC@-1V=-100\r\n" + std::string("ADC0@10V=30000\r\nADC0@-10V=10000\r\n"));
  // A marker that is neither the fallback 1 nor the 0.001 this text yields, so finding it
  // unchanged proves that the load without a link derived nothing.
  ADC0_gain = 0.5f;
  SGX_LoadCalibrationFile();
  EXPECT_FALSE(plat::FileExists("SGX_cal.txt"));
  EXPECT_FLOAT_EQ(ADC0_gain, 0.5f);

  SGX_OpenFtdi(kSgxOpenBaud);
  ASSERT_EQ(status_USB, 1);
  SGX_LoadCalibrationFile();
  // The text reaches the file byte for byte, line ends included.
  EXPECT_EQ(testsupport::ReadAll("SGX_cal.txt"), "DAC@1V=100\r\nDAC@-1V=-100\r\nADC0@10V=30000\r\nADC0@-10V=10000\r\n");
  EXPECT_FLOAT_EQ(ADC0_gain, 0.001f);
  EXPECT_EQ(SgxGeneratorLevelTable[1].level, 40);   // 0.2 x 200
  EXPECT_EQ(SgxGeneratorLevelTable[11].level, 65535);
  // The text has no ADC1 or bias readings, so those two gains fall back to 1 while ADC0 still gets
  // its own.
  EXPECT_TRUE(Logged(Loaded("0.001000", "1.000000", "1.000000")));
}

}  // namespace
