// The picoammeters' page of the Settings window ("PKM Specific"): readout decimals,
// the auto-range thresholds, the X axis's time labels and running on connection. Its
// controls are enabled only while a PKM600 or a PKM620 is the active model; none of its
// captions is translated.
#pragma once
#include <cstdint>
#include <string_view>

// The page (the protocol of every Settings page: "setup" builds it into the tab being
// built, "eventgadget" stores a changed control's value, "mainlogic" does nothing). A
// text field stores on every edit, its value held within the setting's limits while
// the field keeps what was typed; the time-label choice and the UTC offset are kept
// only in setups, everything else is saved in the system settings at once. Main
// thread. Returns 0.
int64_t PKM_SettingsPageSpecific(std::string_view mode, int64_t control);
