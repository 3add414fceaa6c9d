// Placeholders of the Settings window until it lands: each does nothing and returns
// its failure value.
#include "settings_window/settings_window.h"

int64_t TRX_SettingsWindow(int64_t) { return 0; }
