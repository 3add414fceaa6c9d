// The PWX70's session and experiment files: the recording's samples (mean voltage and
// current of each 100 ms period with its local time of day) in the shared skeleton.
// Session files "sessions\PWX70\PWX70_Session_" + local date-time (+ "_part" + n) +
// ".json", experiment files "experiments\PWX70\" + id + ".json".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SessionFileState;

// Samples copied out of the recording, for a writer on another thread.
struct PwxSessionSamples {
  std::vector<double> voltage;
  std::vector<double> current;
  std::vector<std::string> timestamp;
};

// Loads a PWX70 session file into the recording for display: refused while a
// recording runs or is paused ("Stop recording before loading a session.") and for a
// file that fails any check (rows of three cells, 1..1,000,000 samples, at most 101
// segments), each reported in a box with code "Session Load"; the samples, segments
// and chain fields change only when the whole file was accepted. 1 when loaded, 0 when
// refused. Main thread.
int64_t PWX70_LoadSessionJson(std::string_view path);

// Writes "experiments\PWX70\" + id + ".json" of the recording (its first 1,000,000
// samples). 1 when written, 0 when not (reported). Main thread.
int64_t PWX70_SaveExperimentJson(std::string_view experimentId);

// Writes the recording's session file to the path; an empty path means
// "PWX70_Session_" + local date-time + ".json" in the model's session folder (a
// second save in the same second gets "-002" ...). Nothing without samples. Waits for
// a part still being written first. 1 when written, 0 when not (a failed write is
// reported; an old file of the name stays). Main thread.
int64_t PWX70_SaveSessionJson(std::string_view path);

// Writes a session file of the given samples (all of them) and copied state; reads no
// global. 1 when the file is in place, 0 when not (logged). Any thread.
int64_t PWX70_WriteSessionFrom(std::string_view path, const SessionFileState& state,
                               const PwxSessionSamples& samples);
