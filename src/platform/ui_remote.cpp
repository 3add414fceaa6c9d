// Remote driving through a command file (ui_remote.h).
#include "platform/ui_remote.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/draw_internal.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

bool gOn = false;
std::string gPath;             // the command file
int64_t gTaken = 0;            // bytes of the file already taken
RemoteHitResolver gResolver;   // hit id -> centre
std::string gStatus;           // the status line written last

// The release of the last click, held until a wait for events has come back empty
// after the press: the program reads the button once per pass of its main loop, and a
// press and release taken in one drain of the queue would never show as a press.
struct HeldRelease {
  bool pending = false;
  bool pressed = false;   // the press has been delivered (its step has run)
  bool quiet = false;     // a wait found no event since then
  int64_t window = 0;
  int x = 0, y = 0;
};
HeldRelease gRelease;

// The press goes through the step queue (it waits for the steps before it); the step
// after it marks it delivered.
void Press(int64_t window, int x, int y) {
  ScriptMouseAt(window, kEventLeftButtonDown, x, y);
  gRelease = HeldRelease{true, false, false, window, x, y};
  uidetail::PushWindowStep([] {
    gRelease.pressed = true;
    return true;
  });
}

// A click at the centre of a hit id's rectangle, resolved when the step runs (the
// rectangle is where the last drawing put it). Each is reported on the standard error
// stream, so that a test can tell a click from one skipped because the area is not
// drawn yet (and send it again).
void PushHitClick(int64_t window, int64_t id) {
  uidetail::PushWindowStep([window, id] {
    const auto w = static_cast<long long>(window), i = static_cast<long long>(id);
    int x = 0, y = 0;
    if (!gResolver || !gResolver(id, &x, &y) || !WindowExists(window)) {
      std::fprintf(stderr, "remote: click-hit %lld %lld skipped: not drawn\n", w, i);
      return false;
    }
    std::fprintf(stderr, "remote: click-hit %lld %lld at %d %d\n", w, i, x, y);
    Press(window, x, y);
    return true;
  });
}

// Where a hit id's rectangle is now, for a test that clicks it with the real mouse:
// "remote: where-hit <window> <id> at <x> <y> top <t>", x and y inner pixels and t the
// top of the inner area in the window (its menu bar), or "... skipped: not drawn".
void ReportHitCentre(int64_t window, int64_t id) {
  const auto w = static_cast<long long>(window), i = static_cast<long long>(id);
  int x = 0, y = 0;
  if (!gResolver || !gResolver(id, &x, &y) || !WindowExists(window)) {
    std::fprintf(stderr, "remote: where-hit %lld %lld skipped: not drawn\n", w, i);
    return;
  }
  std::fprintf(stderr, "remote: where-hit %lld %lld at %d %d top %d\n", w, i, x, y,
               uidetail::ClientTop(window));
}

// What the texts on an image read now, one line each as the user sees them:
// "remote: text <image> <x> <y> <text>", then "remote: texts <image> end".
void ReportTexts(int64_t image) {
  const auto n = static_cast<long long>(image);
  for (const drawdetail::DrawnText& drawn : drawdetail::DrawnTexts(image)) {
    std::fprintf(stderr, "remote: text %lld %d %d %s\n", n, drawn.x, drawn.y, drawn.text.c_str());
  }
  std::fprintf(stderr, "remote: texts %lld end\n", n);
}

void TakeCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  int64_t window = 0;
  in >> verb >> window;
  if (verb == "click") {
    int x = 0, y = 0;
    if (in >> x >> y) Press(window, x, y);
  } else if (verb == "click-hit") {
    int64_t id = 0;
    if (in >> id) PushHitClick(window, id);
  } else if (verb == "where-hit") {
    int64_t id = 0;
    if (in >> id) ReportHitCentre(window, id);
  } else if (verb == "texts") {
    ReportTexts(window);
  } else if (verb == "close") {
    ScriptCloseWindow(window);
  } else if (!verb.empty()) {
    std::fprintf(stderr, "remote: unknown command: %s\n", line.c_str());
  }
}

}  // namespace

bool StartRemoteCommands() {
  const char* path = std::getenv("ZELO_TEST_COMMANDS");
  if (path == nullptr || *path == '\0') return false;
  gPath = path;
  gTaken = 0;
  gRelease = HeldRelease{};
  gStatus.clear();
  gOn = true;
  // A test that drives the program with the real mouse answers the real dialogs too.
  const char* live = std::getenv("ZELO_TEST_LIVE_DIALOGS");
  EnableScripting(live == nullptr || std::string(live) != "1");
  return true;
}

bool RemoteCommandsOn() { return gOn; }

void SetRemoteHitResolver(RemoteHitResolver resolver) { gResolver = std::move(resolver); }

void ReportRemoteStatus(const std::string& text) {
  if (!gOn || text == gStatus) return;
  gStatus = text;
  std::fprintf(stderr, "remote: status %s\n", text.c_str());
}

void ReportRemote(const std::string& line) {
  if (gOn) std::fprintf(stderr, "remote: %s\n", line.c_str());
}

namespace uidetail {

void PollRemoteCommands() {
  if (!gOn) return;
  if (gRelease.pending) {
    // Later commands wait for the release, so that they keep their order.
    if (!gRelease.quiet) return;
    ScriptMouseAt(gRelease.window, kEventLeftButtonUp, gRelease.x, gRelease.y);
    gRelease = HeldRelease{};
  }
  if (FileSize(gPath) <= gTaken) return;
  std::string bytes;
  if (!ReadFile(gPath, bytes) || static_cast<int64_t>(bytes.size()) <= gTaken) return;
  // Whole lines only: a line still being written is taken at a later call.
  const size_t end = bytes.rfind('\n');
  if (end == std::string::npos || static_cast<int64_t>(end) < gTaken) return;
  const std::string fresh = bytes.substr(static_cast<size_t>(gTaken), end + 1 - static_cast<size_t>(gTaken));
  gTaken = static_cast<int64_t>(end) + 1;
  for (const std::string& line : SplitLines(fresh)) TakeCommand(line);
}

void NoteQuietWait() {
  if (gRelease.pressed) gRelease.quiet = true;
}

void ReportRemoteDialog(const ShownDialog& dialog) {
  if (!gOn) return;
  std::fprintf(stderr, "dialog: %s | %s | %s\n", dialog.kind.c_str(), dialog.title.c_str(),
               dialog.text.c_str());
}

}  // namespace uidetail
}  // namespace plat
