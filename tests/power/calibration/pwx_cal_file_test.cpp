// The power analysers' calibration files: the PWX70's JSON file with its coefficients
// and the PWX700's text file with its ranges and DC offset trim.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/common_state.h"
#include "links/links_state.h"
#include "platform/json.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx_cal_state.h"
#include "power/pwx_fixture.h"
#include "power/pwx_state.h"
#include "support/program_folder.h"

namespace {

using pwxtest::PwxTest;

// A file with every voltage and current entry; Range4x's voltage "+V" unset.
std::string SampleFile() {
  // DeviceID is OTHER here and PWX70 in the saved copy, so a save that merely passed this field
  // through would fail the check on it.
  std::string text = R"({"File": {"DeviceID": "OTHER", "SerialID": "SN-7", "CalCertID": "CERT0001",
                         "CalDate": "2020-01-01"},
                         "Voltage": {)";
  const char* ranges[] = {"Range1x", "Range2x", "Range4x", "Range8x", "Range16x", "Range32x"};
  for (int i = 0; i < 6; ++i) {
    // One null point makes the whole Range4x pair unusable: its gain and offset are expected as 1
    // and 0 although the other three numbers are good.
    const std::string plus = i == 2 ? "null" : std::to_string(10 * (i + 1));
    text += std::string(i ? "," : "") + "\"" + ranges[i] + "\": {\"+ADC\": " + std::to_string(30000 + i) +
            ", \"-ADC\": " + std::to_string(-30000 - i) + ", \"+V\": " + plus + ", \"-V\": -" +
            std::to_string(10 * (i + 1)) + "}";
  }
  // Each entry has its own edge: equal codes, which would divide by zero, a code with a fraction,
  // and text in place of a number. The four ranges between are absent.
  text += R"(}, "Current": {"Range1x": {"+ADC": 1000, "-ADC": 1000, "+I": 1, "-I": -1},
                            "Range32x": {"+ADC": 20000.9, "-ADC": -20000, "+I": 0.25, "-I": "x"}}})";
  return text;
}

TEST_F(PwxTest, Pwx70FileGivesTheCoefficientsOfEachRange) {
  testsupport::WriteAll(folder_.Path() + "settings/PWX70_cal.JSON", SampleFile());
  PWX70_CurrentPlusAdc[1] = 77;   // no "Range2x" current entry: kept
  PWX_LastVoltageRange = 300;
  PWX70_LoadCalibrationFile("settings/PWX70_cal.JSON");
  EXPECT_EQ(DeviceId.SerialID, "SN-7");
  EXPECT_EQ(DeviceId.CalCertID, "CERT0001");
  EXPECT_EQ(PWX_LastVoltageRange, 0.0) << "the active ranges are applied again";

  struct Case {
    const char* what;
    double gain, offset, expectedGain, expectedOffset;
  };
  // The rows copy the globals while the table is built, so it must stand after the load. Gain is
  // (plus - minus) / (plus code - minus code) and offset is minus - minus code * gain: x2 voltage
  // gives 40 / 60002 and -20 + 20 = 0. Unusable points fall back to 1 and 0. The x2 current range
  // has code 77 but equal values at both points, so its gain is a computed 0, not the fallback.
  const Case cases[] = {
      {"x1 voltage: +10 V at 30000, -10 V at -30000", PWX_Cal300VCoefA, PWX_Cal300VCoefB, 20.0 / 60000, 0.0},
      {"x2 voltage", PWX_Cal150VCoefA, PWX_Cal150VCoefB, 40.0 / 60002, -20.0 + 30001 * 40.0 / 60002},
      {"x4 voltage, +V null", PWX_CalGainV80V, PWX_VoltageX4Offset, 1.0, 0.0},
      {"x1 current, equal codes", PWX_CalGainI10A, PWX_CurrentX1Offset, 1.0, 0.0},
      {"x2 current, not in the file: its points as they were", PWX_Cal5ACoefA, PWX_CurrentX2Offset, 0.0, 0.0},
      {"x32 current, -I not a number", PWX_CurrentX32Gain, PWX_CurrentX32Offset, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(c.gain, c.expectedGain);
    // An absolute tolerance, because the offset is a difference of two nearly equal numbers and
    // rounding may leave a tiny rest where 0 is expected.
    EXPECT_NEAR(c.offset, c.expectedOffset, 1e-12);
  }
  EXPECT_TRUE(std::isnan(PWX70_VoltagePlusV[2]));
  EXPECT_EQ(PWX70_CurrentPlusAdc[1], 77);
  EXPECT_EQ(PWX70_CurrentPlusAdc[5], 20000) << "a fraction is cut toward zero";
  EXPECT_TRUE(std::isnan(PWX70_CurrentMinusI[5]));

  // Saved back: the unset points as null, the device name and date our own.
  DeviceId.SerialID = "SN-8";
  ASSERT_EQ(PWX70_SaveCalibrationFile("settings/copy.JSON"), 1);
  const std::string saved = testsupport::ReadAll(folder_.Path() + "settings/copy.JSON");
  plat::Json root;
  ASSERT_TRUE(plat::ParseJson(saved, root)) << saved;
  EXPECT_TRUE(root["Voltage"]["Range4x"]["+V"].is_null());
  EXPECT_TRUE(root["Current"]["Range32x"]["-I"].is_null());
  EXPECT_EQ(root["Voltage"]["Range1x"]["+ADC"], 30000);
  // The loaded file had no such entry, so 77 can only come from the points in memory.
  EXPECT_EQ(root["Current"]["Range2x"]["+ADC"], 77);
  EXPECT_EQ(root["File"]["DeviceID"], "PWX70");
  EXPECT_EQ(root["File"]["SerialID"], "SN-8");
  EXPECT_EQ(root["File"]["CalDate"].get<std::string>().size(), 10u);
  // Starts zeroed, so the values checked below must have come out of the saved text.
  Pwx70CalRecord back{};
  DeviceIdentity id;
  ASSERT_TRUE(PWX70_ParseCalibrationText(saved, &back, &id));
  EXPECT_EQ(back.Voltage.Plus[1], 20.0);
  EXPECT_EQ(back.Current.MinusAdc[5], -20000);
}

TEST_F(PwxTest, Pwx70FileThatCannotBeReadChangesNothing) {
  PWX70_VoltagePlusAdc[0] = 5;
  DeviceId.SerialID = "kept";
  struct Case {
    const char* text;
    bool parsed;   // valid JSON: the coefficients are computed again
  };
  // The last two are valid JSON of the wrong shape: an array at the root, and a number where the
  // ranges should be. They leave the points alone but still cause a recalculation.
  const Case cases[] = {{"", false}, {"{not json", false}, {"[1, 2]", true},
                        {R"({"SerialID": "root", "Voltage": 3})", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::WriteAll(folder_.Path() + "bad.JSON", c.text);
    PWX_Cal300VCoefA = 42.0;
    PWX70_LoadCalibrationFile("bad.JSON");
    EXPECT_EQ(PWX70_VoltagePlusAdc[0], 5);
    EXPECT_EQ(DeviceId.SerialID, "kept") << "identity at the root is not read";
    // Code 5 against 0 with equal voltages gives a gain of 0 / 5 = 0, so 0 proves a recalculation
    // and 42 proves there was none.
    EXPECT_EQ(PWX_Cal300VCoefA, c.parsed ? 0.0 : 42.0);
  }
  PWX_Cal300VCoefA = 42.0;
  PWX70_LoadCalibrationFile("missing.JSON");
  EXPECT_EQ(PWX_Cal300VCoefA, 42.0);
  // A folder where the file should be: not written, the caller told.
  testsupport::WriteAll(folder_.Path() + "taken.JSON/x", "");
  EXPECT_EQ(PWX70_SaveCalibrationFile("taken.JSON"), 0);
}

TEST(PwxCalFieldNumber, OnlyWholeNumbersAndNaN) {
  struct Case {
    const char* text;
    bool number;
  };
  // The whole text must be a number once outer spaces are dropped. Infinity and hexadecimal are
  // refused although strtod would take them, and NaN passes in either case shown.
  const Case cases[] = {{"-1234", true},  {" 10.000 ", true}, {"1e3", true},       {"NaN", true},
                        {"nan", true},    {"", false},        {"12 codes", false}, {"--", false},
                        {"inf", false},   {"1e", false},      {"NaNa", false},     {"0x10", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PWX_CalFieldNumber(c.text).has_value(), c.number);
  }
  EXPECT_TRUE(std::isnan(*PWX_CalFieldNumber("NaN")));
}

TEST(Pwx700CalFile, RangesTrimAndKeys) {
  struct Range {
    const char* plus;
    const char* minus;
    double gain, offset;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each text is "reference,code", and differences are taken minus point less plus point. The
  // first row gives -20 / -1680; the second gives -600 / 0, hence negative infinity, and then 0 *
  // infinity makes the offset NaN. An infinite code gives -2 / -infinity = 0, which leaves the
  // offset at -1.
  const Range ranges[] = {
      {"10.2V,850", "-9.8V,-830", 20.0 / 1680, -9.8 + 830 * 20.0 / 1680},
      {"300.000V,0.000", "-300.000V,0.000", -std::numeric_limits<double>::infinity(), nan},
      {"0,0", "0,0", nan, nan},
      {"850", "-830", 0.0, 0.0},                // no comma: reference 0
      {" 2.5A,NaN", "-2.5A,-100", nan, nan},
      {"1A,+Infinity", "-1A,-100", 0.0, -1.0},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::string(r.plus) + " / " + r.minus);
    const PwxRangeCoefficients c = PWX700_ComputeRangeCalibration(r.plus, r.minus);
    if (std::isnan(r.gain)) {
      EXPECT_TRUE(std::isnan(c.gain)) << c.gain;
    } else {
      EXPECT_DOUBLE_EQ(c.gain, r.gain);
    }
    if (std::isnan(r.offset)) {
      EXPECT_TRUE(std::isnan(c.offset)) << c.offset;
    } else {
      EXPECT_NEAR(c.offset, r.offset, 1e-12);
    }
  }
  // Decimal results written out by hand, so the formula is also checked against something other
  // than itself; 5e-8 is half of their last digit.
  EXPECT_NEAR(PWX700_ComputeRangeCalibration("10.2V,850", "-9.8V,-830").gain, 0.0119048, 5e-8);
  EXPECT_NEAR(PWX700_ComputeRangeCalibration("10.2V,850", "-9.8V,-830").offset, 0.0809524, 5e-8);

  struct Trim {
    double v;
    int64_t code;
  };
  // The code is a 24-bit two's complement number: 0.25 gives 8388608 / 4 = 2097152 and -0.25 gives
  // 16777216 - 2097152 = 14680064. Large values stop at 8388607 and 8388609, which stands for
  // -8388607. A tiny negative value becomes -1, not 0, and NaN becomes 0.
  const Trim trims[] = {{0.25, 2097152}, {-0.25, 14680064}, {1.5, 8388607}, {-1e-8, 16777215},
                        {0.0, 0},         {-1.0, 8388609},    {-7.0, 8388609}, {nan, 0}};
  for (const Trim& t : trims) {
    SCOPED_TRACE(t.v);
    EXPECT_EQ(PWX700_OffsetTrimCode(t.v), t.code);
  }

  // Keys exactly, the last line wins, "VDCoffset" anywhere in any case.
  const std::string file =
      "01/02/2026 03:04:05\r\n300v=100V,1\r\n300V=10V,10\r\n-300V=-10V,-10\r\n300V=20V,10\r\n"
      "x_vdcOFFSET=0.25\r\n10A=1A,2\r\n-10A=-1A,-2\r\n";
  const Pwx700Calibration cal = PWX700_ParseCalibrationText(file);
  EXPECT_DOUBLE_EQ(cal.voltage[0].gain, 30.0 / 20) << "300V=20V,10 counts, 300v does not";
  EXPECT_DOUBLE_EQ(cal.current[0].gain, 0.5);
  EXPECT_TRUE(std::isnan(cal.voltage[1].gain)) << "a missing key reads as 0";
  EXPECT_EQ(cal.trimCode, 0) << "the text before the key stays: \"x_0.25\" reads as 0";
  EXPECT_EQ(PWX700_ParseCalibrationText("VDCoffset=-0.25\n").trimCode, 14680064);
}

TEST_F(PwxTest, Pwx700LoadFillsTheStoreAndSlotSeven) {
  testsupport::WriteAll(folder_.Path() + "PWX_cal.txt",
                        "d\r\n10V=10.2V,850\r\n-10V=-9.8V,-830\r\nVDCoffset=0.25\r\n");
  PWX700_LoadCalibrationFile("PWX_cal.txt");
  EXPECT_NEAR(PWX_CalGainV10V, 0.0119048, 5e-8);
  EXPECT_NEAR(PWX_VoltageX32Offset, 0.0809524, 5e-8);
  EXPECT_TRUE(std::isnan(PWX_Cal300VCoefA));
  EXPECT_EQ(RegisterImage[7], 2097152);

  // Unlike the PWX70 load, a missing file does not leave the old values: every reference and code
  // reads as 0, so the gain is 0 / 0 and the trim slot is cleared.
  PWX700_LoadCalibrationFile("missing.txt");
  EXPECT_TRUE(std::isnan(PWX_CalGainV10V));
  EXPECT_EQ(RegisterImage[7], 0);
}

}  // namespace
