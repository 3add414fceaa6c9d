// The picoammeters' session files.
#pragma once
#include <cstdint>
#include <string_view>

// Loads a picoammeter session file into the record for display; 1 when loaded, 0 when
// refused (the record stays as it was). Main thread.
int64_t PKM_LoadSessionJson(std::string_view path);

// Writes the experiment file "experiments\" + model + "\" + id + ".json" of the
// recording (at most 1,000,000 rows). 1 when written, 0 when not (logged). Main thread.
int64_t PKM_SaveExperimentJson(std::string_view experimentId);

// Writes the recording's session file to the path; an empty path means serial + "_" +
// local date-time + ".json" in the model's session folder. Refuses while
// SessionLoadedFlag is 1 (the record on display came from a file). 1 when written,
// 0 when not. Main thread.
int64_t PKM_SaveSessionJson(std::string_view path);
