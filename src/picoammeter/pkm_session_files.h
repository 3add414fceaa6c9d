// The picoammeters' session files.
#pragma once
#include <cstdint>
#include <string_view>

// Loads a picoammeter session file into the record for display; 1 when loaded, 0 when
// refused (the record stays as it was). Main thread.
int64_t PKM_LoadSessionJson(std::string_view path);
