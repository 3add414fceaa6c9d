// The Settings window's Comms page: the active model's COM port, the scan of the
// serial devices present and the choice of one as the model's port.
#pragma once
#include <cstdint>
#include <string_view>

// The port number in a device's friendly name: the text between the first "(COM" and
// the next ")" read as a whole number (leading digits; none: 0); -1 without "(COM" or
// without a ")" after it. Pure.
int64_t ALL_ComNumberOfName(std::string_view friendlyName);

// The page (modes as every Settings page). Main thread. Returns 0.
int64_t ALL_SettingsPageComms(std::string_view mode, int64_t control);
