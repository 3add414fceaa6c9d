// Settings pages that are still to be built (their placeholders are in pending.cpp).
// Each follows the page protocol of settings_window.h. Main thread. Return 0.
#pragma once
#include <cstdint>
#include <string_view>

int64_t ALL_SettingsPageColours(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageFileExport(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageGraph(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageCursors(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageCalibration(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageSetups(std::string_view mode, int64_t control);
int64_t TRX_SettingsPageSpecific(std::string_view mode, int64_t control);
int64_t PKM_SettingsPageSpecific(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageStreaming(std::string_view mode, int64_t control);
