// Idle cost of the program: the curve tracer's main window, no instrument, display
// shown (offscreen), main-loop passes for 10 s of wall time. The 1 ms event wait must
// sleep, so that CPU time / wall time stays at or below 0.03.
// Usage: idle_bench [seconds] [frames]. With "frames", a display image of the window's
// size stands in for the composition, so that every redraw shows a frame (the cost of
// showing frames). Prints the ratio; exit status 1 when it is too high.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "support/program_folder.h"
#include "core/core_state.h"
#include "app/main_loop.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/ui.h"


namespace {

constexpr double kMaxRatio = 0.03;
constexpr double kDefaultSeconds = 10.0;
constexpr double kWarmUpSeconds = 1.0;

// User + system CPU time of the whole process, seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Passes of the main loop for the given wall time; the number of passes.
long RunFor(double seconds) {
  long passes = 0;
  const double end = WallSeconds() + seconds;
  while (WallSeconds() < end) {
    ALL_RunMainLoopPass();
    ++passes;
  }
  return passes;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  const bool frames = argc > 2 && std::string(argv[2]) == "frames";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  const testsupport::ProgramFolder folder(true);   // with the program's assets
  // No instrument's calibration file here: its message boxes answer without a user.
  plat::EnableScripting(true);

  if (ALL_StartProgram() == 0) {
    std::fprintf(stderr, "start-up failed\n");
    return 2;
  }
  if (frames) {
    plat::CreateImage(kMainDisplayImage, static_cast<int>(DisplayWidth),
                      static_cast<int>(ScreenHeight), 24, 0x202020);
  }
  RunFor(kWarmUpSeconds);

  const double cpu0 = ProcessCpuSeconds();
  const double wall0 = WallSeconds();
  const long passes = RunFor(seconds);
  const double cpu = ProcessCpuSeconds() - cpu0;
  const double wall = WallSeconds() - wall0;
  const bool shown = ScreenOpenFlag == 1;

  ALL_EndProgram();

  const double ratio = cpu / wall;
  std::printf("idle %s: %.2f s wall, %.3f s CPU, %ld passes (%.0f per second), display %s%s\n",
              activeInstrument.c_str(), wall, cpu, passes, passes / wall, shown ? "shown" : "closed",
              frames ? ", a frame shown every redraw" : "");
  std::printf("CPU time / wall time = %.4f (limit %.2f) %s\n", ratio, kMaxRatio,
              ratio <= kMaxRatio ? "OK" : "TOO HIGH");
  return ratio <= kMaxRatio ? 0 : 1;
}
