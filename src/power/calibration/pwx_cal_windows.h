// The power analysers' calibration windows: the PWX700's window 2362 with its settings
// or its calibration content (its events are handled by the periodic procedure), and
// the PWX70's calibration window with its own event loop. Main thread.
#pragma once
#include <cstdint>

// Opens window 2362 with the settings content (closing an open one first) and returns
// at once. Returns 0.
int64_t PWX700_OpenSettingsWindow();

// Opens window 2362 with the calibration content and returns at once. Returns 0.
int64_t PWX700_OpenCalibrationWindow();

// The PWX70's calibration window; returns when it closes. Returns 0.
int64_t PWX70_CalibrationWindow();
