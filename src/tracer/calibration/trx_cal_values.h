// The calibration window's constant tables and the pure pieces of its actions: the 71
// calibration values (value i is line i + 1 of the calibration file), the 22 manual
// rows of the step generator and the Vb ADC, the eight collector-current points, the
// check and the bytes of a new calibration file, and the words of its upload.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kTrxCalValueCount = 71;
constexpr int kTrxManualRows = 22;
constexpr int kTrxIcPoints = 8;
constexpr int64_t kTrxCalFileBytes = 1024;
constexpr int64_t kTrxUploadWords = kTrxCalFileBytes / 4;

// One calibration value: the text its field has when the window opens and the text
// "Default Values" puts into it.
struct TrxCalValue {
  const char* initial;
  const char* defaults;
};
extern const TrxCalValue kTrxCalValueTable[kTrxCalValueCount];

// One row of steps 1 and 2: its output and "Cal." actions and the fields it owns.
struct ManualCalPoint {
  int step;              // 1 voltage output (Vb mode), 2 current output (Ib mode)
  const char* caption;   // output button
  bool active;           // Active DAC ("A ", "ForceActive") or Offset DAC ("O ", "ForceIdle")
  int64_t baseRange;     // TRX_BaseCurrentRange of the output
  bool pulseReset;       // the output also sets pulse length 300 and rate 50.0
  const char* unit;      // unit text before the "Cal." instruction
  bool hasAdc;           // records the Vb ADC average too
  int dmmValue;          // calibration value of the "DMM? ->" field
  int dacValue;          // of the DAC field
  int adcValue;          // of the ADC field (hasAdc only)
};
extern const ManualCalPoint kTrxManualCalPoints[kTrxManualRows];

// One collector-current point of step 4: collector range 0..3 (RANGE1..RANGE4) and
// side; its current limit and the values of its two result fields.
struct IcCalPoint {
  int64_t range;
  bool positive;
  double limitAmps;
  int icValue;   // "ADC(Ic)"
  int vcValue;   // "ADC(Vc)"
};
extern const IcCalPoint kTrxIcCalPoints[kTrxIcPoints];
// The first Vc ADC row value of step 3 (+10 V: 46, 47; -10 V: 48, 49), the parasitic
// resistance (50) and the resistor of each range (51, 56, 61, 66).
constexpr int kTrxVcFirstValue = 46;
constexpr int kTrxParasiticValue = 50;
constexpr int kTrxRangeResistorValue[4] = {51, 56, 61, 66};

// Where a value sits, for messages: e.g. "step 3, row -10V, DMM reading". Pure.
std::string TRX_CalValuePlace(int value);

// The name of an Ic point, e.g. "RANGE2 -Ic". Pure.
std::string TRX_IcPointName(const IcCalPoint& point);

// Checks the 71 field texts for a calibration file: each a finite C-locale number
// (blanks around it allowed; no line end or other control character), and the 71 lines with CR LF within 1024 bytes. False
// with `refusal` naming the first bad value (or the length) otherwise. Pure.
bool TRX_CheckCalibrationTexts(const std::string (&texts)[kTrxCalValueCount], std::string* refusal);

// The bytes of a calibration file: the texts as lines ended by CR LF, then zero bytes
// up to 1024 (nothing added when the lines already take 1024 or more). Pure.
std::string TRX_CalibrationFileBytes(const std::string (&texts)[kTrxCalValueCount]);

// The leading integer of a text: blanks and tabs skipped, an optional sign, the digits
// up to the first other character; 0 without digits; held within +-2^62. Pure.
int64_t TRX_LeadingInteger(std::string_view text);

// Upload word at `offset` of the bytes image[offset .. offset + 3] (each 0..255), the
// first byte in bits 0..7. Pure.
uint32_t TRX_UploadWord(const int64_t* image, int64_t offset);
