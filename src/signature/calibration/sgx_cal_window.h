// The signature analysers' calibration wizard, opened from the Settings window's
// Calibration page through the family's operation table.
#pragma once
#include <cstdint>

// Opens the wizard and runs its own event loop until it closes. Main thread. Returns 0.
int64_t SGX_CalibrationWindow();
