// The signature analysers' calibration: the instrument keeps it as a key=value text in
// the user area of its EEPROM; at every connection the text becomes "SGX_cal.txt" in
// the working folder and yields the ADC gains and offsets, the DC-bias DAC's gain and
// midpoint and the generator level table. Also the scaling of raw points into volts
// and amperes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "signature/sgx_state.h"

constexpr const char* kSgxCalibrationFile = "SGX_cal.txt";

// The thirteen readings of the calibration text, integer codes (0 when missing or not
// a number).
struct SgxCalReadings {
  int64_t dacPlus10 = 0;    // "DAC@10V"
  int64_t dacPlus1 = 0;     // "DAC@1V"
  int64_t dacZero = 0;      // "DAC@0V"
  int64_t dacMinus1 = 0;    // "DAC@-1V"
  int64_t dacMinus10 = 0;   // "DAC@-10V"
  int64_t adc0Plus10 = 0;   // "ADC0@10V"
  int64_t adc0Zero = 0;     // "ADC0@0V" (read, not used)
  int64_t adc0Minus10 = 0;  // "ADC0@-10V"
  int64_t adc1Plus10 = 0;   // "ADC1@10V"
  int64_t adc1Zero = 0;     // "ADC1@0V" (read, not used)
  int64_t adc1Minus10 = 0;  // "ADC1@-10V"
  int64_t biasPlus10 = 0;   // "DCBIAS@10V"
  int64_t biasMinus10 = 0;  // "DCBIAS@-10V"
};

// The values derived from the readings (32-bit floats, as the instrument's scaling
// works with them) and the level table.
struct SgxCalibrationValues {
  float adc0Gain = 0, adc0Offset = 0;
  float adc1Gain = 0, adc1Offset = 0;
  float biasGain = 0, biasMidpoint = 0;
  SgxLevelRow levels[kLevelRows] = {};
};

// Highest DC-bias gain taken, codes per volt: the DAC's 16-bit range over 20 V.
constexpr float kSgxMaxBiasGain = 65535.0f / 20.0f;
// Highest ADC gain taken, volts per code.
constexpr float kSgxMaxAdcGain = 100.0f;

// Reads the thirteen keys from a calibration text: for each key the last line that
// holds key + "=" anywhere (letter case ignored), its value read as a leading integer.
// Pure.
SgxCalReadings SGX_ParseCalibrationText(std::string_view text);

// Derives new values from readings over the current ones: a reading pair that is
// equal keeps that ADC's gain; a gain out of range (ADC: 0 or less, or above 100;
// bias: 0 or less, or above kSgxMaxBiasGain) becomes 1 with offset (midpoint) 0 and a
// warning line in *log; rows 15000 and 20000 of the level table are kept. Ends *log
// with the "Calibration loaded" line. Pure.
void SGX_DeriveCalibration(const SgxCalReadings& readings, SgxCalibrationValues* values,
                           std::vector<std::string>* log);

// Nearest integer, halves away from zero, held within the 64-bit range. Pure.
int64_t SGX_RoundNearest(double value);

// When status_USB is 1: writes "SGX_cal.txt" anew from the EEPROM's user area, reads
// its readings and sets ADC0_gain .. DCBIAS_midpoint and SgxGeneratorLevelTable, with
// the log lines of SGX_DeriveCalibration. A file that cannot be read counts as empty.
// Main thread (during a connection or in the calibration wizard). Returns 0.
int64_t SGX_LoadCalibrationFile();

// Turns the raw points 1..SGX_PointCount into SGX_LiveX (volts) and SGX_LiveY
// (amperes through SGX_SignatureScale ohms), dividing first by SGX_FreqFactorA x
// SGX_FreqFactorB. Main thread, with SGX_DataMutex held by the caller. Returns 0.
int64_t SGX_ScaleSignaturePoints();
