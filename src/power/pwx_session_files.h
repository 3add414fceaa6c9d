// The power analyser's session files.
#pragma once
#include <cstdint>
#include <string_view>

// Loads a PWX70 session file into the power analyser's record for display; 1 when
// loaded, 0 when refused (the record stays as it was). Main thread.
int64_t PWX70_LoadSessionJson(std::string_view path);

// Writes "experiments\PWX70\" + id + ".json" of the recording. 1 when written, 0 when
// not (logged). Main thread.
int64_t PWX70_SaveExperimentJson(std::string_view experimentId);

// Writes the recording's session file to the path; an empty path means
// "PWX70_Session_" + local date-time + ".json" in the model's session folder. 1 when
// written, 0 when not. Main thread.
int64_t PWX70_SaveSessionJson(std::string_view path);
