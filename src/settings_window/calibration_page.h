// The Calibration page of the Settings window: one row per instrument family opening
// that family's calibration window, and the readable listing of the curve tracer's
// calibration ("HUMAN.TXT"). A row's buttons are enabled only while the active model
// belongs to it.
#pragma once
#include <cstdint>
#include <string_view>

// The page (modes as every Settings page). The windows and the listing are the
// families' own, reached through the active model's row. Main thread. Returns 0.
int64_t ALL_SettingsPageCalibration(std::string_view mode, int64_t control);
