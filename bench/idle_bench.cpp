// Idle cost of the program: a model's main window, no instrument, display shown
// (offscreen), main-loop passes for some seconds of wall time. Measured: CPU time over
// wall time of the whole process, and its wake-ups, the voluntary context switches of
// every thread (each sleep that ends is one), per second.
// Usage: idle_bench [seconds] [model|all] [frames]. "all" (the default) runs every
// model, each in a process of its own. With "frames", a display image of the window's
// size stands in for the composition, so that every redraw shows a frame (the cost of
// showing frames). Prints each figure beside its target; exit status 1 when one is
// missed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "support/process_usage.h"
#include "support/program_folder.h"

namespace fs = std::filesystem;

namespace {

using benchsupport::ProcessCpuSeconds;
using benchsupport::WallSeconds;

constexpr double kMaxCoreShare = 0.01;
constexpr double kMaxWakeupsPerSecond = 100.0;
constexpr double kDefaultSeconds = 5.0;
constexpr double kWarmUpSeconds = 1.0;

const char* const kModels[] = {"TRX803", "TCX210", "PZT300",  "PKM600", "PKM620",
                               "PKM700", "PKM810", "PWX70",   "PWX700", "SGX400",
                               "SGX401A", "SGX500", "SGX540", "SGX580"};


// Voluntary context switches of each thread of this process, by thread name and id.
std::map<std::string, long> WakeupsByThread() {
  std::map<std::string, long> out;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    const std::string tid = entry.path().filename().string();
    std::ifstream status(entry.path() / "status");
    std::string line, name;
    long switches = 0;
    while (std::getline(status, line)) {
      if (line.rfind("Name:", 0) == 0) name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) switches = std::atol(line.c_str() + 24);
    }
    out[name + "/" + tid] = switches;
  }
  return out;
}

long RunFor(double seconds) {
  long passes = 0;
  const double end = WallSeconds() + seconds;
  while (WallSeconds() < end) {
    ALL_RunMainLoopPass();
    ++passes;
  }
  return passes;
}

// One model in this process. Exit status 0 when both targets are met.
int MeasureModel(const std::string& model, double seconds, bool frames) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const testsupport::ProgramFolder folder(true);   // with the program's assets
  fs::create_directories("settings");
  std::ofstream("developermode.txt");   // the developer models too
  std::ofstream("settings/system_settings.json")
      << R"({"general": {"activeInstrument": ")" << model << R"("}})";
  // No instrument's calibration file here: its message boxes answer without a user.
  plat::EnableScripting(true);

  if (ALL_StartProgram() == 0) {
    std::fprintf(stderr, "%s: start-up failed\n", model.c_str());
    return 2;
  }
  if (frames) {
    plat::CreateImage(kMainDisplayImage, static_cast<int>(DisplayWidth),
                      static_cast<int>(ScreenHeight), 24, 0x202020);
  }
  RunFor(kWarmUpSeconds);

  const std::map<std::string, long> before = WakeupsByThread();
  const double cpu0 = ProcessCpuSeconds();
  const double wall0 = WallSeconds();
  const long passes = RunFor(seconds);
  const double cpu = ProcessCpuSeconds() - cpu0;
  const double wall = WallSeconds() - wall0;
  const std::map<std::string, long> after = WakeupsByThread();
  const bool shown = ScreenOpenFlag == 1;
  const std::string running = activeInstrument;

  ALL_EndProgram();

  long wakeups = 0;
  std::string perThread;
  for (const auto& [thread, count] : after) {
    const auto was = before.find(thread);
    const long n = count - (was != before.end() ? was->second : 0);
    wakeups += n;
    if (n > 0) {
      char figure[32];
      std::snprintf(figure, sizeof figure, "=%.1f/s", static_cast<double>(n) / wall);
      perThread += " " + thread + figure;
    }
  }
  const double share = cpu / wall;
  const double rate = static_cast<double>(wakeups) / wall;
  const bool ok = share <= kMaxCoreShare && rate <= kMaxWakeupsPerSecond;
  std::printf("idle %-8s %.4f of a core (target <= %.2f), %6.1f wake-ups/s (target <= %.0f), "
              "%.1f passes/s, display %s%s  %s\n  by thread:%s\n",
              running.c_str(), share, kMaxCoreShare, rate, kMaxWakeupsPerSecond, passes / wall,
              shown ? "shown" : "closed", frames ? ", a frame every redraw" : "",
              ok ? "OK" : "MISSED", perThread.c_str());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  const std::string which = argc > 2 ? argv[2] : "all";
  const bool frames = argc > 3 && std::string(argv[3]) == "frames";
  if (which != "all") return MeasureModel(which, seconds, frames);

  // Each model in a process of its own: a fresh start, as a user's.
  int worst = 0;
  for (const char* model : kModels) {
    const pid_t child = fork();
    if (child == 0) {
      std::vector<std::string> args = {argv[0], std::to_string(seconds), model};
      if (frames) args.emplace_back("frames");
      std::vector<char*> raw;
      for (std::string& a : args) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv("/proc/self/exe", raw.data());
      _exit(3);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      std::printf("idle %-8s did not finish\n", model);
      worst = 2;
      continue;
    }
    if (WEXITSTATUS(status) > worst) worst = WEXITSTATUS(status);
  }
  return worst;
}
