// Remote driving through a command file (ui_remote.h).
#include "platform/ui_remote.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

namespace plat {

namespace {

bool gOn = false;
std::string gPath;             // the command file
int64_t gTaken = 0;            // bytes of the file already taken
RemoteHitResolver gResolver;   // hit id -> centre

// A click at the centre of a hit id's rectangle, resolved when the step runs (the
// rectangle is where the last drawing put it).
void PushHitClick(int64_t window, int64_t id) {
  uidetail::PushWindowStep([window, id] {
    int x = 0, y = 0;
    if (!gResolver || !gResolver(id, &x, &y) || !WindowExists(window)) return false;
    ScriptMouseAt(window, kEventLeftButtonDown, x, y);
    ScriptMouseAt(window, kEventLeftButtonUp, x, y);
    return true;
  });
}

void TakeCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  int64_t window = 0;
  in >> verb >> window;
  if (verb == "click") {
    int x = 0, y = 0;
    if (in >> x >> y) {
      ScriptMouseAt(window, kEventLeftButtonDown, x, y);
      ScriptMouseAt(window, kEventLeftButtonUp, x, y);
    }
  } else if (verb == "click-hit") {
    int64_t id = 0;
    if (in >> id) PushHitClick(window, id);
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
  gOn = true;
  EnableScripting(true);
  return true;
}

bool RemoteCommandsOn() { return gOn; }

void SetRemoteHitResolver(RemoteHitResolver resolver) { gResolver = std::move(resolver); }

namespace uidetail {

void PollRemoteCommands() {
  if (!gOn || FileSize(gPath) <= gTaken) return;
  std::string bytes;
  if (!ReadFile(gPath, bytes) || static_cast<int64_t>(bytes.size()) <= gTaken) return;
  // Whole lines only: a line still being written is taken at a later call.
  const size_t end = bytes.rfind('\n');
  if (end == std::string::npos || static_cast<int64_t>(end) < gTaken) return;
  const std::string fresh = bytes.substr(static_cast<size_t>(gTaken), end + 1 - static_cast<size_t>(gTaken));
  gTaken = static_cast<int64_t>(end) + 1;
  for (const std::string& line : SplitLines(fresh)) TakeCommand(line);
}

void ReportRemoteDialog(const ShownDialog& dialog) {
  if (!gOn) return;
  std::fprintf(stderr, "dialog: %s | %s | %s\n", dialog.kind.c_str(), dialog.title.c_str(),
               dialog.text.c_str());
}

}  // namespace uidetail
}  // namespace plat
