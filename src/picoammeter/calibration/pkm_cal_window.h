// The picoammeters' calibration window, opened from the Settings window's Calibration
// page through the family's operation table.
#pragma once
#include <cstdint>

// Opens the calibration window and runs its own event loop until it closes. Main
// thread. Returns 0.
int64_t PKM_CalibrationWindow();
