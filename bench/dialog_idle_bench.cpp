// Wake-ups of a modal window left alone: the PWX70 calibration window (no instrument)
// and the Settings window, each opened on the program (offscreen) and idle for some
// seconds of wall time while nothing is scripted. Measured: the main thread's
// voluntary context switches per second (each sleep that ends is one) and the CPU time
// of the process over wall time.
// Usage: dialog_idle_bench [seconds]. Prints each figure beside its target; exit status
// 1 when one is missed.

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/startup.h"
#include "common/settings_layout.h"
#include "core/core_state.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "power/calibration/pwx70_cal_window.h"
#include "power/pwx_tick.h"
#include "settings_window/settings_window.h"
#include "support/process_usage.h"
#include "support/program_folder.h"

namespace {

using benchsupport::ProcessCpuSeconds;
using benchsupport::WallSeconds;
using benchsupport::ThreadWakeups;

constexpr double kDefaultSeconds = 3.0;
constexpr double kWarmUpSeconds = 0.5;
// An idle window looks round at most about once a second, plus the timed work it shows
// (the PWX70 window closes its averaging period every second).
constexpr double kMaxWakeupsPerSecond = 5.0;
constexpr double kMaxCoreShare = 0.01;

struct Mark {
  double wall = 0, cpu = 0;
  long switches = 0;
};

Mark Now() { return {WallSeconds(), ProcessCpuSeconds(), ThreadWakeups()}; }

// Scripts a warm-up, the idle time between two marks and the window's close, then
// runs the window's own loop. True when both targets are met.
bool Measure(const char* name, int64_t window, double seconds, const std::function<void()>& open) {
  Mark start, end;
  plat::ScriptIdleForTest(static_cast<int64_t>(kWarmUpSeconds * 1000));
  plat::ScriptRunForTest([&] { start = Now(); });
  plat::ScriptIdleForTest(static_cast<int64_t>(seconds * 1000));
  plat::ScriptRunForTest([&] { end = Now(); });
  plat::ScriptCloseWindow(window);
  plat::ScriptAnswerMessage(plat::kAnswerYes);   // a close that asks
  open();
  const double wall = end.wall - start.wall;
  if (wall <= 0) {
    std::printf("%-26s did not run its script\n", name);
    return false;
  }
  const double rate = static_cast<double>(end.switches - start.switches) / wall;
  const double share = (end.cpu - start.cpu) / wall;
  const bool ok = rate <= kMaxWakeupsPerSecond && share <= kMaxCoreShare;
  std::printf("%-26s %6.1f wake-ups/s (target <= %.0f), %.4f of a core (target <= %.2f) over %.1f s  %s\n", name,
              rate, kMaxWakeupsPerSecond, share, kMaxCoreShare, wall, ok ? "OK" : "MISSED");
  std::fflush(stdout);
  plat::ClearScript();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const testsupport::ProgramFolder folder(true);
  plat::EnableScripting(true);
  if (ALL_StartProgram() == 0) {
    std::fprintf(stderr, "start-up failed\n");
    return 2;
  }
  bool ok = Measure("PWX70 calibration window", kPwxSettingsWindow, seconds, [] { PWX70_CalibrationWindow(); });
  ok = Measure("Settings window", kSettingsWindow, seconds, [] { TRX_SettingsWindow(0); }) && ok;
  ALL_EndProgram();
  return ok ? 0 : 1;
}
