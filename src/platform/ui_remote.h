// Remote driving for the end-to-end tests: a test that runs the program as its own
// process hands it user actions through a command file, named by the environment
// variable ZELO_TEST_COMMANDS. Without that variable nothing here is active and the
// program reads no file. Main thread only.
//
// Each line appended to the file is one command, taken in order as WaitEvent runs:
//   click <window> <x> <y>     a left click (button down, then up) at inner pixel x, y
//   click-hit <window> <id>    a left click at the centre of the rectangle the program
//                              registered under hit id `id` (see the resolver below);
//                              skipped while the id has no rectangle. Each is reported
//                              on the standard error stream as "remote: click-hit
//                              <window> <id> at <x> <y>" or "... skipped: not drawn"
//   where-hit <window> <id>    reports where the rectangle of hit id `id` is now, as
//                              "remote: where-hit <window> <id> at <x> <y> top <t>"
//                              (inner pixels; t is the top of the inner area in the
//                              window) or "... skipped: not drawn"; clicks nothing
//   close <window>             the window's close box
//   texts <image>              reports the texts drawn on a numbered image that are
//                              still there (a later text overlapping one replaces it),
//                              one line each, "remote: text <image> <x> <y> <text>",
//                              then "remote: texts <image> end"
// The button comes up only after a wait for events has found none since it went down
// (the program has read it down in a pass of its loop); later commands wait for that.
// While remote driving is on, the program also writes its connection status line (what
// the user reads on the ribbon) to the standard error stream whenever it changes, as
// "remote: status " + text, so that a test can wait for a state as a user would.
// While remote driving is on, the standard dialogs do not wait for a user: each answers
// as scripted dialogs do (ui.h) and is written to the standard error stream as one line
// "dialog: " + kind + " | " + title + " | " + text. With ZELO_TEST_LIVE_DIALOGS=1 as
// well (a test under a real X server with real mouse events) the dialogs are shown and
// wait for their answer; each is still written to the standard error stream.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// Turns remote driving on when ZELO_TEST_COMMANDS names a file (it need not exist yet);
// true when it is on. Called once at start-up, after InitApplication.
bool StartRemoteCommands();
bool RemoteCommandsOn();

// Finds the centre (x, y, inner pixels of the window) of what the program registered
// under a hit id; false when the id has no rectangle now.
using RemoteHitResolver = std::function<bool(int64_t id, int* x, int* y)>;
void SetRemoteHitResolver(RemoteHitResolver resolver);

// Writes "remote: status " + text to the standard error stream when remote driving is
// on and the text differs from the one written last; nothing otherwise.
void ReportRemoteStatus(const std::string& text);

// Writes "remote: " + line to the standard error stream when remote driving is on
// (what the program did with a user action, for the driving test); nothing otherwise.
void ReportRemote(const std::string& line);

}  // namespace plat
