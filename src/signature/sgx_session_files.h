// The signature analysers' experiment and session files: the shared skeleton with the
// generator settings as test configuration and the samples (voltage, current, time)
// of SessionVoltage, SessionCurrent and SessionTimestamp. Main thread.
#pragma once
#include <cstdint>
#include <string_view>

// Writes "experiments\" + model + "\" + id + ".json" (folders made first) with the
// generator's target voltage, resistance and mode and one "raw" table of the first
// SessionSampleCount samples (at most 1,000,000). 1 when written, 0 when not
// (logged; nothing is shown).
int64_t ALL_SaveExperimentJson(std::string_view experimentId);

// Writes the session file of the SessionSampleCount samples (at most 1,000,000) to
// the path; an empty path means model + "_Session_" + local "%yyyy-%mm-%dd_%hh%ii%ss"
// + ".json" in the model's session folder (folders made first, "-002" ... added when
// such a file exists). Nothing without samples. 1 when written, 0 when not (logged).
int64_t ALL_SaveSessionJson(std::string_view path);

// Loads a session file into the recording state and the sample arrays when it passes
// every check as a whole (see ALL_ReadSessionFile; each row needs two numbers or
// nulls and a text). A refused file, an empty path, or a recording that runs or is
// paused ("Session Load" / "Stop recording before loading a session." is shown) leave
// everything as it was. 1 when loaded, 0 when not.
int64_t ALL_LoadSessionJson(std::string_view path);
