// The power analysers' calibration files.
//
// "settings/PWX70_cal.JSON" (PWX70), pretty-printed JSON, members found by exact name:
//   "File":    "DeviceID" ("PWX70"), "SerialID", "CalCertID", "CalDate" ("%yyyy-%mm-%dd")
//   "Voltage": "Range1x" .. "Range32x" (gain x1 .. x32), each "+ADC", "-ADC" (integers),
//              "+V", "-V" (numbers; null = point not calibrated)
//   "Current": the same with "+I", "-I"
// "PWX_cal.txt" (PWX700), CR LF lines: a date line, then per range (300 V .. 10 V,
// 10 A .. 0.25 A) its positive and negative point "key=<reference><unit>,<reading>",
// e.g. "10V=10.2V,850"; optionally a hand-written "VDCoffset=<-1..1>" line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "power/calibration/pwx_cal_state.h"

inline constexpr const char* kPwx70CalFile = "settings/PWX70_cal.JSON";
inline constexpr const char* kPwx700CalFile = "PWX_cal.txt";

// Range entries of the PWX70 file by range index.
inline constexpr const char* kPwx70RangeKeys[kPwxCalRanges] = {"Range1x", "Range2x",  "Range4x",
                                                               "Range8x", "Range16x", "Range32x"};

// A calibration window's field as a number: the whole text (blanks around it allowed)
// a finite decimal number, or "NaN" in any letter case (a point left uncalibrated);
// nullopt for anything else, which no calibration file may take. Pure.
std::optional<double> PWX_CalFieldNumber(std::string_view text);

// Takes a PWX70 calibration document into record and identity: "File" sets SerialID
// and CalCertID; each range entry present replaces its four values (codes truncated
// toward zero, references NaN when missing, null or not numbers); absent entries keep
// theirs. False when the text is not JSON (nothing changed). Pure.
bool PWX70_ParseCalibrationText(std::string_view text, Pwx70CalRecord* record, DeviceIdentity* identity);

// The PWX70 file's text of a record and identity, dated `date`. Pure.
std::string PWX70_CalibrationJson(const Pwx70CalRecord& record, const DeviceIdentity& identity,
                                  std::string_view date);

// Reads the PWX70 file named into Pwx70Calibration and DeviceId and computes the
// coefficients; a missing, unreadable or malformed file changes nothing. Main thread.
// Returns 0.
int64_t PWX70_LoadCalibrationFile(std::string_view file);

// Writes Pwx70Calibration and DeviceId (dated today) to the file named, replacing it
// atomically (its folder made when missing). Main thread. 1 written; 0 when it could
// not be (the old file kept, the failure logged).
int64_t PWX70_SaveCalibrationFile(std::string_view file);

// Gain and offset of every range of both channels from Pwx70Calibration (gain 1,
// offset 0 where the two codes are equal or a reference is NaN), then both ranges
// marked for reapplication. Main thread. Returns 0.
int64_t PWX70_ComputeCalibrationCoefficients();

// One range's line through two points, value = gain x reading + offset.
struct PwxRangeCoefficients {
  double gain = 0.0;
  double offset = 0.0;
};

// A number of "PWX_cal.txt": the leading decimal number after blanks ("300.000V" is
// 300), "+Infinity", "-Infinity" and "NaN" in any letter case; 0 when none. Pure.
double PWX700_LeadingNumber(std::string_view text);

// A range from the texts after "=" of its positive and negative point: reference up
// to the first ",", reading after it (no comma: reference 0, reading the whole text);
// IEEE arithmetic, so equal readings give an infinite or NaN pair. Pure.
PwxRangeCoefficients PWX700_ComputeRangeCalibration(std::string_view positive, std::string_view negative);

// The DC offset trim v (fraction of full scale) as the 24-bit two's-complement code
// of slot 7: v x 8388607, negative values + 16777216, held to 0..8388607 and
// 8388609..16777215 (v below -1 counts as -1, NaN as 0), rounded half to even. Pure.
int64_t PWX700_OffsetTrimCode(double v);

// What "PWX_cal.txt" gives: the 12 ranges (voltage 300 V .. 10 V, then current 10 A
// .. 0.25 A) and the trim code. Keys match exactly, the last matching line wins, a
// missing key reads as "0"; "VDCoffset=" matches anywhere in a line in any case. Pure.
struct Pwx700Calibration {
  PwxRangeCoefficients voltage[kPwxCalRanges];
  PwxRangeCoefficients current[kPwxCalRanges];
  int64_t trimCode = 0;
};
Pwx700Calibration PWX700_ParseCalibrationText(std::string_view text);

// Reads the PWX700's file named (the connect sequence passes "PWX_cal.txt") into the
// coefficient store and slot 7 of RegisterImage (never sent); an unreadable file
// reads as empty (every range NaN, trim 0). Nothing is sent or reported. Main thread.
// Returns 0.
int64_t PWX700_LoadCalibrationFile(std::string_view file);
