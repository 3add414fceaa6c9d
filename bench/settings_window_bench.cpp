// Idle cost of the Settings window: opened on the curve tracer's program (twelve tabs
// built, offscreen) and left alone for 10 s of wall time. Its loop calls every page's
// "mainlogic" and waits 1 ms for an event; the wait must sleep, so that CPU time /
// wall time stays at or below 0.03, the main loop's own idle target.
// Usage: settings_window_bench [seconds]. Prints the ratio; exit status 1 when it is
// too high.

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/startup.h"
#include "core/core_state.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "common/settings_layout.h"
#include "settings_window/settings_window.h"
#include "support/process_usage.h"
#include "support/program_folder.h"

namespace {

using benchsupport::ProcessCpuSeconds;
using benchsupport::WallSeconds;

constexpr double kMaxRatio = 0.03;
constexpr double kDefaultSeconds = 10.0;
constexpr double kWarmUpSeconds = 1.0;

struct Measure {
  double seconds = kDefaultSeconds;
  double warmEnd = 0, end = 0;
  double cpu0 = 0, wall0 = 0, cpu = 0, wall = 0;
  long passes = 0;
  bool started = false;
};
Measure gMeasure;

// One script step per pass of the window's loop (a step is taken per event wait): it
// starts the clock after the warm-up and closes the window when the time is up.
void Step() {
  Measure& m = gMeasure;
  const double now = WallSeconds();
  if (!m.started && now >= m.warmEnd) {
    m.started = true;
    m.cpu0 = ProcessCpuSeconds();
    m.wall0 = now;
    m.end = now + m.seconds;
  }
  if (m.started) ++m.passes;
  if (m.started && now >= m.end) {
    m.cpu = ProcessCpuSeconds() - m.cpu0;
    m.wall = now - m.wall0;
    plat::ScriptCloseWindow(kSettingsWindow);
    return;
  }
  plat::ScriptRunForTest(Step);
}

}  // namespace

int main(int argc, char** argv) {
  gMeasure.seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const testsupport::ProgramFolder folder(true);
  plat::EnableScripting(true);
  if (ALL_StartProgram() == 0) {
    std::fprintf(stderr, "start-up failed\n");
    return 2;
  }
  gMeasure.warmEnd = WallSeconds() + kWarmUpSeconds;
  plat::ScriptRunForTest(Step);
  TRX_SettingsWindow(0);
  ALL_EndProgram();

  const Measure& m = gMeasure;
  const double ratio = m.wall > 0 ? m.cpu / m.wall : 1.0;
  std::printf("Settings window idle: %.2f s wall, %.3f s CPU, %ld loop passes (%.0f per second)\n", m.wall,
              m.cpu, m.passes, m.wall > 0 ? m.passes / m.wall : 0.0);
  std::printf("CPU time / wall time = %.4f (limit %.2f) %s\n", ratio, kMaxRatio,
              ratio <= kMaxRatio ? "OK" : "TOO HIGH");
  return ratio <= kMaxRatio ? 0 : 1;
}
