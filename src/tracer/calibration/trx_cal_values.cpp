// The calibration window's constant tables and pure pieces.
#include "tracer/calibration/trx_cal_values.h"

#include <cstdio>

#include "tracer/calibration/trx_cal_file.h"

// Supplies the fixed tables behind the calibration fields and turns field texts into file bytes
// and upload words. The index in this table is the value number, and the row and point tables
// below refer to it by that number, so inserting or moving an entry shifts every later reference
// and the line order of the file. For a new file, TRX_CheckCalibrationTexts must pass before
// TRX_CalibrationFileBytes builds the lines; TRX_UploadWord later packs the bytes read back from
// it. The functions keep no state.
const TrxCalValue kTrxCalValueTable[kTrxCalValueCount] = {
    // step 1: +10 V Active, +10 V Offset, -10 V Active, -10 V Offset (reading, code)
    {"10.000", "10.000"}, {"0", "5810"}, {"10.000", "10.000"}, {"0", "5810"},
    {"-10.000", "-10.000"}, {"0", "650"}, {"-10.000", "-10.000"}, {"0", "650"},
    // step 1: +1.25 V and -1.25 V (reading, code, Vb ADC)
    {"1.250", "1.250"}, {"0", "3555"}, {"0", "-1500"},
    {"-1.250", "-1.250"}, {"0", "2905"}, {"0", "1500"},
    // step 2: 20 mA
    {"20.00", "20.00"}, {"0", "4630"}, {"20.00", "20.00"}, {"0", "4630"},
    {"-20.00", "-20.00"}, {"0", "1845"}, {"-20.00", "-20.00"}, {"0", "1845"},
    // 2 mA
    {"2.000", "2.000"}, {"0", "4595"}, {"2.000", "2.000"}, {"0", "4595"},
    {"-2.000", "-2.000"}, {"0", "1870"}, {"-2.000", "-2.000"}, {"0", "1870"},
    // 200 uA
    {"200.0", "200.0"}, {"0", "4490"}, {"200.0", "200.0"}, {"0", "4490"},
    {"-200.0", "-200.0"}, {"0", "1965"}, {"-200.0", "-200.0"}, {"0", "1965"},
    // 20 uA
    {"20.00", "20.00"}, {"0", "4610"}, {"20.00", "20.00"}, {"0", "4610"},
    {"-20.00", "-20.00"}, {"0", "1855"}, {"-20.00", "-20.00"}, {"0", "1855"},
    // step 3: +10 V and -10 V (reading, Vc ADC)
    {"9.900", "9.90"}, {"0", "662000"}, {"-9.900", "-9.90"}, {"0", "-662000"},
    // step 4: parasitic resistance, then per range: resistor, +Ic (Ic, Vc), -Ic (Ic, Vc)
    {"560000", "563600"},
    {"27000", "22000"}, {"-1", "1650000"}, {"1", "1350000"}, {"-1", "-1650000"}, {"1", "-1350000"},
    {"2700", "2700"}, {"-1", "1220000"}, {"1", "1350000"}, {"-1", "-1220000"}, {"1", "-1350000"},
    {"270", "150"}, {"-1", "2360000"}, {"1", "1350000"}, {"-1", "-2360000"}, {"1", "-1350000"},
    {"27", "33"}, {"0", "900000"}, {"0", "1350000"}, {"0", "-900000"}, {"0", "-1350000"},
};

namespace {
constexpr const char* kVolts = "V       ";
constexpr const char* kMilli = "mA     ";
constexpr const char* kMicro = "uA      ";
}  // namespace

// The last three columns are value numbers and together cover 0..45 without a gap. Rows with a Vb
// reading take three numbers (8, 9, 10), the others two, with -1 for the absent one.
const ManualCalPoint kTrxManualCalPoints[kTrxManualRows] = {
    {1, "+10V", true, 3, false, kVolts, false, 0, 1, -1},
    {1, "+10V", false, 3, false, kVolts, false, 2, 3, -1},
    {1, "-10V", true, 3, false, kVolts, false, 4, 5, -1},
    {1, "-10V", false, 3, true, kVolts, false, 6, 7, -1},
    {1, "+1.25V", true, 3, true, kVolts, true, 8, 9, 10},
    {1, "-1.25V", true, 3, true, kVolts, true, 11, 12, 13},
    {2, "+20mA", true, 3, true, kMilli, false, 14, 15, -1},
    {2, "+20mA", false, 3, false, kMilli, false, 16, 17, -1},
    {2, "-20mA", true, 3, false, kMilli, false, 18, 19, -1},
    {2, "-20mA", false, 3, false, kMilli, false, 20, 21, -1},
    {2, "+2mA", true, 2, false, kMilli, false, 22, 23, -1},
    {2, "+2mA", false, 2, false, kMilli, false, 24, 25, -1},
    {2, "-2mA", true, 2, false, kMilli, false, 26, 27, -1},
    {2, "-2mA", false, 2, false, kMilli, false, 28, 29, -1},
    {2, "+200uA", true, 1, false, kMicro, false, 30, 31, -1},
    {2, "+200uA", false, 1, false, kMicro, false, 32, 33, -1},
    {2, "-200uA", true, 1, false, kMicro, false, 34, 35, -1},
    {2, "-200uA", false, 1, false, kMicro, false, 36, 37, -1},
    {2, "+20uA", true, 0, false, kMicro, false, 38, 39, -1},
    {2, "+20uA", false, 0, false, kMicro, false, 40, 41, -1},
    {2, "-20uA", true, 0, false, kMicro, false, 42, 43, -1},
    {2, "-20uA", false, 0, false, kMicro, false, 44, 45, -1},
};

// The current limit grows tenfold per range, from 3 mA to 3 A. The value numbers skip 56, 61 and
// 66 between ranges, because those belong to the range resistors.
const IcCalPoint kTrxIcCalPoints[kTrxIcPoints] = {
    {0, true, 0.003, 52, 53}, {0, false, 0.003, 54, 55},
    {1, true, 0.03, 57, 58},  {1, false, 0.03, 59, 60},
    {2, true, 0.3, 62, 63},   {2, false, 0.3, 64, 65},
    {3, true, 3.0, 67, 68},   {3, false, 3.0, 69, 70},
};

// The stored range counts from 0 and the shown one from 1: range 3 on the positive side gives
// "RANGE4 +Ic".
std::string TRX_IcPointName(const IcCalPoint& point) {
  return "RANGE" + std::to_string(point.range + 1) + (point.positive ? " +Ic" : " -Ic");
}

// Searches the tables in the order of the value numbers: manual rows, step 3, parasitic
// resistance, resistors, then collector points. A number found nowhere, such as 71, falls through
// to the plain "value 71".
std::string TRX_CalValuePlace(int value) {
  for (const ManualCalPoint& p : kTrxManualCalPoints) {
    // The hasAdc test keeps the -1 placeholder of rows without an ADC field from matching a value
    // of -1.
    const char* field = value == p.dmmValue ? "DMM reading" : value == p.dacValue ? "DAC code"
                        : (p.hasAdc && value == p.adcValue) ? "ADC(Vb)" : nullptr;
    if (field) {
      return "step " + std::to_string(p.step) + ", row " + p.caption + (p.active ? " A" : " O") + ", " + field;
    }
  }
  if (value >= kTrxVcFirstValue && value < kTrxParasiticValue) {
    // k runs 0..3: the first pair is +10V, and even numbers are the DMM reading. Value 49 gives k
    // = 3, so "-10V" and "ADC (Vc)".
    const int k = value - kTrxVcFirstValue;
    return std::string("step 3, row ") + (k < 2 ? "+10V" : "-10V") + (k % 2 == 0 ? ", DMM reading" : ", ADC (Vc)");
  }
  if (value == kTrxParasiticValue) return "step 4, Vc parasitic parallel resistance";
  for (int r = 0; r < 4; ++r) {
    if (value == kTrxRangeResistorValue[r]) return "step 4, RANGE" + std::to_string(r + 1) + " resistor";
  }
  for (const IcCalPoint& p : kTrxIcCalPoints) {
    if (value == p.icValue) return "step 4, " + TRX_IcPointName(p) + ", ADC(Ic)";
    if (value == p.vcValue) return "step 4, " + TRX_IcPointName(p) + ", ADC(Vc)";
  }
  return "value " + std::to_string(value);
}

namespace {

// A field that the file keeps as one line: no line end, zero byte or other control
// character inside it (blanks and tabs are fine).
bool OneLine(const std::string& text) {
  for (const char ch : text) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // would be refused as control characters.
    if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') return false;
  }
  return true;
}

}  // namespace

// Stops at the first failure and writes refusal only then, so the pointer must be valid and its
// text means nothing after a true result.
bool TRX_CheckCalibrationTexts(const std::string (&texts)[kTrxCalValueCount], std::string* refusal) {
  for (int i = 0; i < kTrxCalValueCount; ++i) {
    // A line end inside a field would split it into two lines and shift each later value to the
    // wrong line number.
    if (!OneLine(texts[i]) || !TRX_IsCalibrationNumber(texts[i])) {
      *refusal = "Value " + std::to_string(i) + " (" + TRX_CalValuePlace(i) + ") is not a number: \"" + texts[i] +
                 "\".";
      return false;
    }
  }
  size_t length = 0;
  // The 2 is for CR LF. The 71 line ends take 142 bytes, which leaves 882 characters for the
  // texts; a total of exactly 1024 passes.
  for (const std::string& t : texts) length += t.size() + 2;
  if (length > static_cast<size_t>(kTrxCalFileBytes)) {
    *refusal = "The 71 values take " + std::to_string(length) + " bytes; the instrument keeps " +
               std::to_string(kTrxCalFileBytes) + ".";
    return false;
  }
  return true;
}

std::string TRX_CalibrationFileBytes(const std::string (&texts)[kTrxCalValueCount]) {
  std::string bytes;
  for (const std::string& t : texts) bytes += t + "\r\n";
  // The size test matters because resize would also cut: without it, longer text would silently
  // lose its last lines.
  if (bytes.size() < static_cast<size_t>(kTrxCalFileBytes)) bytes.resize(kTrxCalFileBytes, '\0');
  return bytes;
}

// Never fails: "-12a" gives -12, and both "abc" and "+-5" give 0, since only one sign is taken.
int64_t TRX_LeadingInteger(std::string_view text) {
  constexpr int64_t kLimit = int64_t{1} << 62;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The increment steps over either sign, while the comparison records only a minus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The test comes before the multiplication, so value * 10 + 9 cannot pass 2^62. Once held at
    // kLimit, the value is above the threshold, so further digits keep it there, and its negation
    // fits as well.
    value = value <= (kLimit - 9) / 10 ? value * 10 + (text[i] - '0') : kLimit;
  }
  return negative ? -value : value;
}

// The caller must keep offset + 3 inside the image, as there is no bounds check; for 1024 bytes
// the last valid word offset is 1020. The characters "10.0" (0x31, 0x30, 0x2E, 0x30) give
// 0x302E3031.
uint32_t TRX_UploadWord(const int64_t* image, int64_t offset) {
  uint32_t word = 0;
  // The mask drops anything above one byte, so an entry cannot spill into its neighbours. The cast
  // comes before the shift, so moving the fourth byte up by 24 stays in unsigned arithmetic.
  for (int64_t k = 0; k < 4; ++k) word |= static_cast<uint32_t>(image[offset + k] & 0xFF) << (8 * k);
  return word;
}
