// Start-up cost of the program with the curve tracer (TRX803) and no instrument: the
// time from the process's start to its first frame (start-up and the first main-loop
// pass, which composes and shows the display, offscreen), and the resident memory
// after two seconds of idle passes. Targets: under 0.5 s, under 80 MB.
// The time before main() (loading the libraries, the globals' constructors) is taken
// from the process's start time; the scratch program folder the bench makes is not
// counted. A figure needs a fresh process, so the program starts once per run.
// Usage: startup_bench. Prints the figures; exit status 1 when a target is missed,
// 2 when the program cannot start.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "platform/ui.h"
#include "support/program_folder.h"

namespace {

constexpr double kMaxStartSeconds = 0.5;
constexpr double kMaxResidentMb = 80.0;
constexpr double kIdleSeconds = 2.0;

// Seconds from the process's start to now, on the clock the system dates processes by
// (its resolution is one clock tick, 10 ms); -1 when it cannot be read.
double SecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');   // the command name may hold blanks
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Fields after the name start at number 3 (state); the start time is number 22.
  for (int n = 3; n < 22 && fields >> field; ++n) {
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return -1;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The process's resident memory, MB; -1 when it cannot be read.
double ResidentMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const double beforeMain = SecondsSinceProcessStart();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const testsupport::ProgramFolder folder(true);   // with the program's assets
  // No instrument's calibration file here: its message boxes answer without a user.
  plat::EnableScripting(true);

  const auto start = std::chrono::steady_clock::now();
  if (ALL_StartProgram() == 0) {
    std::fprintf(stderr, "start-up failed\n");
    return 2;
  }
  ALL_RunMainLoopPass();
  const double toFirstFrame = beforeMain + Since(start);
  const bool shown = ScreenOpenFlag == 1;

  const auto idle = std::chrono::steady_clock::now();
  while (Since(idle) < kIdleSeconds) ALL_RunMainLoopPass();
  const double resident = ResidentMb();
  const std::string model = activeInstrument;
  ALL_EndProgram();

  const bool fast = beforeMain >= 0 && toFirstFrame < kMaxStartSeconds;
  const bool small = resident >= 0 && resident < kMaxResidentMb;
  std::printf("start-up of %s to its first frame%s: %.3f s (%.3f s before main) (target under %.1f s) %s\n",
              model.c_str(), shown ? "" : " (display closed)", toFirstFrame, beforeMain, kMaxStartSeconds,
              fast ? "OK" : "TOO SLOW");
  std::printf("resident memory after %.0f s idle: %.1f MB (target under %.0f MB) %s\n", kIdleSeconds, resident,
              kMaxResidentMb, small ? "OK" : "TOO HIGH");
  return fast && small ? 0 : 1;
}
