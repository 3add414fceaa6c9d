// Three small Settings pages: Setups (where setups are saved, whether a save asks for a
// name, their name prefix, and the ribbon's gap), Graph (the display decimation and the
// INFO box's draw order) and Cursors (a header only).
#pragma once
#include <cstdint>
#include <string_view>

// The pages (modes as every Settings page). Each stored change is saved in the system
// settings at once, except the decimation, which setups carry. Main thread. Return 0.
int64_t ALL_SettingsPageSetups(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageGraph(std::string_view mode, int64_t control);
int64_t ALL_SettingsPageCursors(std::string_view mode, int64_t control);
