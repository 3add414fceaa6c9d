// The recorder's commands: Run/Stop and Pause of the recording models (they open and
// close segments, make the experiment id, and at Stop write the experiment and session
// files, naming the last part of a split recording), and the session browser tile.
// The families' recorders add the samples; what differs per model comes from its
// CommandProfile. Main thread only (the families' periodic procedures read the state
// on the same thread).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct CommandProfile;

// Run/Stop: resumes a paused recording, stops a running one (files written, chain
// ended, session list rescanned), or starts a new one. Sets the profile's record topic
// first. Returns 0.
int64_t ALL_PressRecordRunStop(const CommandProfile& profile);

// Pause: pauses a running recording or resumes a paused one; nothing while idle. Help
// topic 20. Returns 0.
int64_t ALL_PressRecordPause(const CommandProfile& profile);

// The session browser tile (its selector ids): previous / next / first / last saved
// session of the model, or a file chosen in a requester, loaded with the model's
// loader and shown at once. Help topic 20. Returns 0.
int64_t ALL_PressSessionTile(int64_t hitId);

// Path of the last part of a split recording: folder + (the serial reduced to
// [A-Za-z0-9._-] when namedBySerial,
// else model + "_Session") + "_" + stamp ("%yyyy-%mm-%dd_%hh%ii%ss") + "_part" +
// sequence + ".json". Pure.
std::string ALL_SessionPartPath(std::string_view folder, std::string_view model,
                                std::string_view serial, bool namedBySerial,
                                std::string_view stamp, int64_t sequence);
