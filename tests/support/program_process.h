// Test support: the program itself, run as a child process of the test from a copy in
// a temporary program folder, and driven through the command file of the windowing
// layer (platform/ui_remote.h). Its standard error stream goes to "stderr.txt" in the
// folder, where the program reports clicks, dialogs and its status line.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/wait.h"

namespace testsupport {

class ProgramProcess {
 public:
  // Places the program into folder (ends in "/") and starts it there, offscreen, with
  // remote driving on. env holds "NAME=value" entries that are added, replacing an
  // inherited one of the same name (QT_QPA_PLATFORM, DISPLAY, ...). Everything the
  // child needs is made before the fork, so a test with threads running may call it.
  explicit ProgramProcess(const std::string& folder, const std::vector<std::string>& env = {});
  // Kills the program (by its pid) when it has not ended.
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Appends one line to the command file.
  void Command(const std::string& line);

  // Clicks the centre of a hit area of a window through the command file, again while
  // the area is not drawn yet. False when no click landed within the time.
  bool ClickHit(int64_t window, int64_t id, int64_t timeoutMs);
  // Where the centre of a hit area is now: inner pixels x, y and the top of the window's
  // inner area (its menu bar's height). False when it was not drawn within the time.
  bool WhereHit(int64_t window, int64_t id, int64_t timeoutMs, int* x, int* y, int* top);
  // Waits until the status line (what the ribbon shows) has read text.
  bool WaitForStatus(const std::string& text, int64_t timeoutMs);
  // Waits until the standard error stream holds text at least `count` times.
  bool WaitForErrors(const std::string& text, int64_t timeoutMs, size_t count = 1);
  // Waits for the program to end by itself; its exit status (128 + signal when killed),
  // -1 on time-out.
  int WaitForEnd(int64_t timeoutMs);
  bool Ended() const { return ended_; }

  // How often text occurs on the standard error stream so far.
  size_t Count(const std::string& text) const;
  std::string Errors() const;
  // The standard error stream and the program's log, for a failure's message.
  std::string Diagnostics() const;

 private:
  std::string commands() const { return folder_ + "commands.txt"; }

  std::string folder_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

}  // namespace testsupport
