// The Settings window: all system settings on twelve pages.
#pragma once
#include <cstdint>

// Opens the Settings window (its own event loop) at the page that belongs to the help
// topic context (0 or an unknown topic: the first page) and returns when it closes;
// clears the mouse flags on closing and switches the model when a new one was chosen.
// Reports "TRX_SettingsWindow won't start" when it cannot open. Main thread. Returns 0.
int64_t TRX_SettingsWindow(int64_t context);
