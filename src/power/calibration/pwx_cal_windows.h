// The PWX700's window 2362 with its settings or its calibration content. Neither has
// an event loop: the periodic procedure handles the window's events (see
// power/pwx_settings_window.h). Main thread.
#pragma once
#include <cstdint>

// Opens window 2362 with the settings content (closing an open one first) and returns
// at once. Returns 0.
int64_t PWX700_OpenSettingsWindow();

// Opens window 2362 with the calibration content and returns at once. Returns 0.
int64_t PWX700_OpenCalibrationWindow();

// The averaging item (0..7) whose value lies strictly within 1 % of `seconds`; -1 when
// none does. Pure.
int64_t PWX700_AveragingItem(double seconds);

// The trigger-level item (0..26, "150%" .. "-150%") whose value lies strictly within
// 0.1 % of `level` ("0% (default)": strictly between -0.01 and 0.01); -1 when none. Pure.
int64_t PWX700_TriggerLevelItem(double level);
