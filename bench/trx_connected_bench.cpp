// CPU share and wake-ups of the program with a TRX803 connected to its simulator on a
// pseudo-terminal, status frames streaming at line rate (360 a second): the real main
// loop (periodic procedure, read-outs, display composed and shown, offscreen) and the
// serial service thread. Two figures:
//  - idle: connected, high voltage off, the calibration download finished, for the
//    given seconds of wall time;
//  - one sweep of five steps of 200 ramping frames each, from Run to "Test complete":
//    its wall time (bounded below by the frames the instrument must send) and the CPU
//    share over it.
// The simulator's own threads are not counted. Wake-ups are the voluntary context
// switches of the program's threads.
// Usage: trx_connected_bench [seconds]. Prints the figures beside the target; exit
// status 1 when the idle target is missed, 2 when the program cannot start, connect or
// finish the sweep.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/main_loop.h"
#include "app/startup.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "ribbon/ribbon_state.h"
#include "sim/trx_sim.h"
#include "support/process_usage.h"
#include "support/program_start.h"
#include "support/program_folder.h"
#include "tracer/trx_state.h"

namespace {

using benchsupport::ThreadIds;

constexpr int64_t kCom = 9;
constexpr int64_t kLineFramesPerSecond = 360;   // 115200 baud, 8N1, 32-byte frames
constexpr double kMaxIdleCoreShare = 0.03;
constexpr double kDefaultSeconds = 10.0;
constexpr double kConnectLimitSeconds = 20.0;
constexpr int64_t kSweepLastStep = 4;            // steps 0..4
constexpr int64_t kRampEntries = 200;

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  const testsupport::ProgramFolder folder(true);   // with the program's assets
  std::ofstream("settings/TRX803_cal.txt") << sim::TrxSimCalibrationImage();
  if (!benchsupport::StartProgramWithSettings(R"({"general": {"activeInstrument": "TRX803"}, "trx803": {"comPort": )" +
                                              std::to_string(kCom) + "}}")) {
    return 2;
  }
  const std::set<std::string> before = ThreadIds();
  auto instrument = std::make_unique<sim::TrxSim>(kCom, kLineFramesPerSecond);
  const std::set<std::string> simThreads = benchsupport::ThreadsWithout(ThreadIds(), before);
  instrument->SetRampEntries(kRampEntries);

  // Connected, and the calibration image downloaded (its status texts change the
  // display for the first seconds).
  ConnectRequestFlag = 1;
  benchsupport::RunPassesUntil([] { return InstrumentState == 2 && CalDownloadStatus == "Cal:Done"; }, kConnectLimitSeconds);
  if (InstrumentState != 2 || CalDownloadStatus != "Cal:Done") {
    std::fprintf(stderr, "not connected (state %lld, download \"%s\")\n",
                 static_cast<long long>(InstrumentState.load()), CalDownloadStatus.c_str());
    ALL_EndProgram();
    return 2;
  }

  benchsupport::ProgramMeter meter(benchsupport::ThreadsWithout(ThreadIds(), simThreads), simThreads);
  meter.Start();
  const long idlePasses = benchsupport::RunPassesUntil([] { return false; }, seconds);
  const benchsupport::Usage idle = meter.Read();

  // One sweep, from the press of Run to the pass that saves it.
  TRX_HvStartRequest = 1;
  benchsupport::RunPassesUntil([] { return InstrumentState == 3; }, kConnectLimitSeconds);
  stepGeneratorSteps = kSweepLastStep;
  RunRequestFlag = 1;
  ALL_RunMainLoopPass();
  meter.Start();
  const long sweepPasses = benchsupport::RunPassesUntil([] { return IsRecording == 0; }, kConnectLimitSeconds);
  const benchsupport::Usage sweep = meter.Read();
  const bool swept = IsRecording == 0 && ConnectionStatusText == "Test complete";
  const int64_t ramps = instrument->RampsFinished();
  const bool shown = ScreenOpenFlag == 1;

  ALL_EndProgram();
  instrument.reset();

  const double idleShare = idle.cpu / idle.wall;
  std::printf("TRX803 connected, idle, frames at %lld/s: %.2f s wall, %.3f s CPU (simulator excluded), "
              "%ld passes (%.0f per second), display %s\n",
              static_cast<long long>(kLineFramesPerSecond), idle.wall, idle.cpu, idlePasses,
              idlePasses / idle.wall, shown ? "shown" : "closed");
  std::printf("  idle: CPU time / wall time = %.4f of a core (target <= %.2f) %s; %.1f wake-ups/s of the "
              "program's threads\n",
              idleShare, kMaxIdleCoreShare, idleShare <= kMaxIdleCoreShare ? "OK" : "MISSED",
              idle.wakeups / idle.wall);
  const double floor = static_cast<double>((kSweepLastStep + 1) * (kRampEntries + 4)) / kLineFramesPerSecond;
  std::printf("  one sweep of %lld steps x %lld entries: %s, %lld ramps, %.2f s wall (the frames alone take "
              "%.2f s), %.3f s CPU = %.4f of a core, %ld passes, %.1f wake-ups/s\n",
              static_cast<long long>(kSweepLastStep + 1), static_cast<long long>(kRampEntries),
              swept ? "complete" : "NOT COMPLETE", static_cast<long long>(ramps), sweep.wall, floor, sweep.cpu,
              sweep.cpu / sweep.wall, sweepPasses, sweep.wakeups / sweep.wall);
  if (!swept) return 2;
  return idleShare <= kMaxIdleCoreShare ? 0 : 1;
}
