// The picoammeters' calibration JSON files.
#pragma once
#include <cstdint>
#include <string_view>

// Reads a calibration JSON file ("settings/PKM600_cal.JSON" or
// "settings/PKM620_cal.JSON") into the active picoammeter's identity and coefficients;
// a missing file leaves the coefficients as they were. Main thread. Returns 0.
int64_t PKM_LoadCalibrationFile(std::string_view file);
