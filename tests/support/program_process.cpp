/*
 * Starts the program's executable from a given folder and steers it through files: commands are
 * appended to one, and the program's stderr is collected in another. Clicks and position queries
 * count the matching lines in stderr.txt, send a command and wait until a count grows. The
 * constructor prepares the files and the environment and then forks; the destructor kills and
 * reaps a child that is still unreaped. Once WaitForEnd has reaped it, ended_ keeps the destructor
 * from signalling a process id that may belong to another process.
 */
#include "support/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "support/program_folder.h"

namespace testsupport {

namespace {

// Leaks inside the system libraries that the program cannot free.
constexpr const char* kLeakSuppressions =
    "leak:libfontconfig\nleak:libQt6\nleak:libdbus\nleak:libglib\nleak:libgobject\n"
    "leak:libxcb\nleak:libX11\nleak:libxkbcommon\nleak:libEGL\nleak:libGLX\nleak:libGL\n";

// "A=1" gives "A"; an entry without an equals sign comes back whole.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

ProgramProcess::ProgramProcess(const std::string& folder, const std::vector<std::string>& env)
    : folder_(folder) {
  // File names are appended directly, so the folder must end in a slash.
  const std::string exe = folder_ + "zelo";
  // A hard link where the file system allows, else a copy: the program takes its own
  // folder as its working folder.
  std::error_code ec;
  std::filesystem::create_hard_link(std::string(ZELO_APP_DIR) + "/zelo", exe, ec);
  if (ec) std::filesystem::copy_file(std::string(ZELO_APP_DIR) + "/zelo", exe, ec);
  WriteAll(folder_ + "lsan.supp", kLeakSuppressions);
  WriteAll(commands(), "");

  std::vector<std::string> added = {"QT_QPA_PLATFORM=offscreen", "ZELO_NO_CRASH_BOX=1",
                                    "ZELO_TEST_COMMANDS=" + commands(),
                                    "LSAN_OPTIONS=suppressions=" + folder_ + "lsan.supp"};
  // An entry from the caller displaces the default of the same name: QT_QPA_PLATFORM=xcb removes
  // the offscreen one. Of two entries with one name, the later stays.
  for (const std::string& entry : env) {
    std::erase_if(added, [&](const std::string& a) { return NameOf(a) == NameOf(entry); });
    added.push_back(entry);
  }
  std::vector<std::string> all;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // WAYLAND_DISPLAY is not inherited; it reaches the program only when env names it.
    bool replaced = NameOf(entry) == "WAYLAND_DISPLAY";
    for (const std::string& a : added) replaced = replaced || NameOf(a) == NameOf(entry);
    if (!replaced) all.push_back(entry);
  }
  all.insert(all.end(), added.begin(), added.end());
  // These pointers lead into the strings of `all`, which must stay unchanged until execve. The
  // list is built before the fork, so the child needs no allocation.
  std::vector<char*> envp;
  for (std::string& entry : all) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
  const int err = ::open((folder_ + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (err < 0) return;

  pid_ = fork();
  if (pid_ == 0) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test killed on its time-out takes the program along
#endif
    // The copy made by dup2 lacks the close-on-exec flag, so stderr stays open across execve while
    // err itself closes.
    if (dup2(err, STDERR_FILENO) < 0) _exit(126);
    execve(exe.c_str(), argv, envp.data());
    // execve returns only on failure; WaitForEnd then gives 127, or 126 when the redirection
    // failed.
    _exit(127);
  }
  ::close(err);
}

ProgramProcess::~ProgramProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ProgramProcess::Command(const std::string& line) { plat::AppendFile(commands(), line + "\n"); }

bool ProgramProcess::ClickHit(int64_t window, int64_t id, int64_t timeoutMs) {
  const std::string command = "click-hit " + std::to_string(window) + " " + std::to_string(id);
  const std::string landed = "remote: " + command + " at ";
  const std::string skipped = "remote: " + command + " skipped";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    // Counted before sending, so answers to earlier identical commands do not pass for this one:
    // after two landings, success takes a third.
    const size_t clicks = Count(landed), skips = Count(skipped);
    Command(command);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now()).count();
    const bool answered = WaitFor([&] { return Count(landed) > clicks || Count(skipped) > skips; }, left);
    if (Count(landed) > clicks) return true;
    // Silence uses up the remaining time and ends the attempt, whereas a skipped click is sent
    // again until the deadline.
    if (!answered) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));   // let it draw
  }
  return false;
}

bool ProgramProcess::WhereHit(int64_t window, int64_t id, int64_t timeoutMs, int* x, int* y, int* top) {
  const std::string command = "where-hit " + std::to_string(window) + " " + std::to_string(id);
  const std::string found = "remote: " + command + " at ";
  const std::string skipped = "remote: " + command + " skipped";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    const size_t hits = Count(found), skips = Count(skipped);
    Command(command);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now()).count();
    const bool answered = WaitFor([&] { return Count(found) > hits || Count(skipped) > skips; }, left);
    if (Count(found) > hits) {
      const std::string errors = Errors();
      // The last match is the newest answer. From "remote: where-hit 1 5 at 40 60 top 20" the scan
      // starts behind "at " and gives x 40, y 60 and top 20.
      const size_t at = errors.rfind(found);
      return std::sscanf(errors.c_str() + at + found.size(), "%d %d top %d", x, y, top) == 3;
    }
    if (!answered) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));   // let it draw
  }
  return false;
}

bool ProgramProcess::WaitForStatus(const std::string& text, int64_t timeoutMs) {
  // The line end in the pattern makes the text match to its end: waiting for "Ready" is not met by
  // "Ready 2".
  return WaitForErrors("remote: status " + text + "\n", timeoutMs);
}

bool ProgramProcess::WaitForErrors(const std::string& text, int64_t timeoutMs, size_t count) {
  return WaitFor([&] { return Count(text) >= count; }, timeoutMs);
}

int ProgramProcess::WaitForEnd(int64_t timeoutMs) {
  if (pid_ <= 0) return -1;
  int status = 0;
  // With WNOHANG waitpid gives 0 while the child runs, so the condition holds only on the call
  // that reaps it.
  const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs);
  if (!ended) return -1;
  ended_ = true;
  // An end by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

size_t ProgramProcess::Count(const std::string& text) const {
  const std::string errors = Errors();
  size_t n = 0;
  // Counts from the start of stderr.txt, with overlapping matches included.
  for (size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1)) ++n;
  return n;
}

std::string ProgramProcess::Errors() const { return ReadAll(folder_ + "stderr.txt"); }

std::string ProgramProcess::Diagnostics() const {
  return "--- stderr\n" + Errors() + "--- log.txt\n" + ReadAll(folder_ + "log.txt");
}

}  // namespace testsupport
