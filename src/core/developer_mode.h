// The developer mode: on while the marker file "developermode.txt" exists in the
// working folder.
#pragma once
#include <cstdint>

// Sets DeveloperModeFlag to 1 when "developermode.txt" can be opened for reading
// (it is closed at once, never read), else 0. Main thread. Returns 0.
int64_t ALL_CheckDeveloperMode();
