// The power analyser's session files.
#pragma once
#include <cstdint>
#include <string_view>

// Loads a PWX70 session file into the power analyser's record for display; 1 when
// loaded, 0 when refused (the record stays as it was). Main thread.
int64_t PWX70_LoadSessionJson(std::string_view path);
