// The File Export page of the Settings window: for CSV exports and PNG captures, whether
// they are on, their folder and automatic naming from a prefix and a running number
// (with a preview of the next name), the parts of the display a capture includes, and
// the PNG naming tied to the CSV one.
#pragma once
#include <cstdint>
#include <string_view>

// The page (modes as every Settings page). A changed setting is saved in the system
// settings at once; the running numbers are not settings and are only rescanned,
// reset or preset in memory. Main thread. Returns 0.
int64_t ALL_SettingsPageFileExport(std::string_view mode, int64_t control);
