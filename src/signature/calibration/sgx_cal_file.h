// The calibration file "SGX_cal.txt" as the wizard writes it, and its copy into the
// instrument's EEPROM. Lines, each ended by CR LF:
//
//   1       Calibration date=dd/Mon/yyyy@hh:mm:ss    (local time of the store)
//   2..6    DAC@10V= DAC@1V= DAC@0V= DAC@-1V= DAC@-10V=          main output DAC codes
//   7..9    ADC0@10V= ADC0@0V= ADC0@-10V=                        X channel readings
//   10..12  ADC1@10V= ADC1@0V= ADC1@-10V=                        Y channel readings
//   13..20  50ohm= 100ohm= 200ohm= 500ohm= 1Kohm= 2Kohm= 5Kohm= 10Kohm=   source resistors
//   21, 22  DCBIAS@10V= DCBIAS@-10V=      DC-bias DAC codes, only on the DC-bias models
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

// The thirteen calibration values of the file, in this order (lines 2..12, 21, 22).
enum SgxCalValue : size_t {
  kCalDacPlus10, kCalDacPlus1, kCalDacZero, kCalDacMinus1, kCalDacMinus10,
  kCalAdc0Plus10, kCalAdc0Zero, kCalAdc0Minus10,
  kCalAdc1Plus10, kCalAdc1Zero, kCalAdc1Minus10,
  kCalBiasPlus10, kCalBiasMinus10,
  kCalValueCount
};
// Each value as text: a decimal integer, or "--" for a value never captured.
using SgxCalTexts = std::array<std::string, kCalValueCount>;

constexpr const char* kSgxNoValue = "--";

// The value's key in the file, without "=" ("DAC@10V" ...). Pure.
const char* SGX_CalValueKey(size_t value);

// True for the models with a DC-bias output: SGX500, SGX540, SGX540B, SGX580. Pure.
bool SGX_ModelHasDcBias(std::string_view model);

// The values a calibration text holds, found as the program's loader finds them (last
// line holding key + "=", letter case ignored), each as its leading integer in decimal,
// or "--" where the key is missing or its value has no number. Pure.
SgxCalTexts SGX_ReadCalibrationValues(std::string_view text);

// The whole file for `model`: the date line of `when`, the values of `fields`, where a
// field that holds no integer ("--": never captured) takes the value of `kept` (the file
// as it stood when the wizard opened), the resistor lines from the resistor globals.
// Main thread (reads the resistor globals).
std::string SGX_CalibrationFileText(std::string_view model, const SgxCalTexts& fields,
                                    const SgxCalTexts& kept, const plat::DateTime& when);

// Stores a calibration: writes "SGX_cal.txt" whole (atomically replaced), leaves a dated
// copy in the calibration backups, and only then copies the file into the EEPROM's user
// area. Returns 1 when the file was written and copied; 0 when the file could not be
// written (nothing copied), the instrument is not connected or refused words; each
// failure is reported ("Error" / "SGX Calibration", or the EEPROM's own report).
// Main thread.
int64_t SGX_StoreCalibration(std::string_view model, const SgxCalTexts& fields, const SgxCalTexts& kept);
