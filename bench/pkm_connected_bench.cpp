// CPU share of the program with a PKM600 connected and streaming at 20 Hz: the real
// main loop (periodic procedure, readouts, auto-range, display composed and shown,
// offscreen) and the serial service thread, against the simulated picoammeter on a
// pseudo-terminal, for 10 s of wall time. The simulator's own threads are not counted.
// Also the wake-ups of the program's threads (voluntary context switches) per second.
// Usage: pkm_connected_bench [seconds]. Prints the figures beside the target; exit
// status 1 when it is missed, 2 when the program cannot start or connect.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/startup.h"
#include "support/process_usage.h"
#include "support/program_start.h"
#include "support/program_folder.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_state.h"
#include "platform/files.h"
#include "ribbon/ribbon_state.h"
#include "sim/pkm_sim.h"

namespace {

using benchsupport::ThreadIds;

constexpr int64_t kCom = 7;
constexpr double kMaxCoreShare = 0.03;
constexpr double kDefaultSeconds = 10.0;
constexpr double kWarmUpSeconds = 1.0;

long RunFor(double seconds) {
  return benchsupport::RunPassesUntil([] { return false; }, seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  const testsupport::ProgramFolder folder(true);   // with the program's assets
  if (!benchsupport::StartProgramWithSettings(R"({"general": {"activeInstrument": "PKM600"}, "pkm": {"pkm600ComPort": )" +
                                              std::to_string(kCom) + "}}")) {
    return 2;
  }
  const std::set<std::string> before = ThreadIds();
  auto instrument = std::make_unique<sim::PkmSim>(kCom, calEraseGuard);
  const std::set<std::string> simThreads = benchsupport::ThreadsWithout(ThreadIds(), before);
  pkmSampleRate = 2;  // 20 Hz
  PKM_UpdateControls();
  ConnectRequestFlag = 1;
  RunFor(kWarmUpSeconds);
  if (InstrumentState != 1) {
    std::fprintf(stderr, "not connected (state %lld)\n", static_cast<long long>(InstrumentState.load()));
    ALL_EndProgram();
    return 2;
  }

  benchsupport::ProgramMeter meter(benchsupport::ThreadsWithout(ThreadIds(), simThreads), simThreads);
  meter.Start();
  const int64_t sent0 = instrument->PacketsSent();
  const long passes = RunFor(seconds);
  const benchsupport::Usage used = meter.Read();
  const double cpu = used.cpu, wall = used.wall;
  const long wakeups = used.wakeups;
  const int64_t packets = instrument->PacketsSent() - sent0;
  const bool shown = ScreenOpenFlag == 1;
  const std::string download = CalDownloadStatus;

  ALL_EndProgram();
  instrument.reset();

  std::printf("PKM600 connected at 20 Hz: %.2f s wall, %.3f s CPU (simulator excluded), %ld passes "
              "(%.0f per second), %lld packets (%.1f per second), download %s, display %s\n",
              wall, cpu, passes, passes / wall, static_cast<long long>(packets), packets / wall,
              download.c_str(), shown ? "shown" : "closed");
  const double share = cpu / wall;
  std::printf("CPU time / wall time = %.4f of a core (target <= %.2f) %s; %.1f wake-ups/s of the "
              "program's threads\n",
              share, kMaxCoreShare, share <= kMaxCoreShare ? "OK" : "MISSED", wakeups / wall);
  return share <= kMaxCoreShare ? 0 : 1;
}
