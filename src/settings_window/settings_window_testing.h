// Test hook of the Settings window.
#pragma once
#include <cstdint>

// The tab panel of the open Settings window; 0 when the window is not open.
int64_t ALL_SettingsTabPanelForTest();
