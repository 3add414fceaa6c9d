// The power analysers' calibration files.
#pragma once
#include <cstdint>
#include <string_view>

// Reads "settings/PWX70_cal.JSON" (the file named) into the per-range calibration and
// computes its coefficients; a missing file leaves them as they were. Main thread.
// Returns 0.
int64_t PWX70_LoadCalibrationFile(std::string_view file);

// Reads the PWX700's key=value calibration file ("PWX_cal.txt") and computes the
// per-range gain and offset pairs from it. Main thread. Returns 0.
int64_t PWX700_LoadCalibrationFile(std::string_view file);
