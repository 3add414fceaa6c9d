// "HUMAN.TXT": the curve tracer's 71 calibration values as a listing a person can
// read, each with its index and what it is, grouped as the calibration file and the
// steps of the calibration window are.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr const char* kTrxHumanCalFile = "HUMAN.TXT";

// The listing of `values` (value i of the calibration file, missing ones 0): 110 lines,
// each ended by CR LF. A value line is the index, ": ", the value with at most 10
// decimals (trailing zeros and point removed, minus zero as "0") and its description;
// separators and range titles carry no index. Plain ASCII. Pure.
std::string TRX_HumanCalibrationText(std::span<const double> values);

// Writes the listing of TRX_CalLineValues to `path`, replacing a file there at once as
// a whole. 1 when written; 0 when it could not be (the old file, if any, is left as it
// was; nothing is shown). Main thread.
int64_t TRX_WriteHumanCalibrationFile(std::string_view path);

// The same into "HUMAN.TXT" of the working folder (the family's hook). Main thread.
int64_t TRX_WriteHumanCalibration();
