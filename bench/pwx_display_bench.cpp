// Cost of the power analysers' display and files:
//  - a full decimation of the 10 s window (160,000 samples per series) for a plot 1400
//    columns wide, Min/Max and largest-triangle, and a scrolled pass after one new block,
//    each against the 16 ms frame period;
//  - the whole PWX70 frame at 1400 x 900 (graph with a full decimation, readings, channel
//    and tools panels, big numbers, a value table of 1000 blocks) against 16 ms;
//  - a PWX70 session of 1,000,000 samples written and read again, against the time to
//    write the same number of bytes, and the peak memory of the read against the
//    file's size.
// Counters: ms per pass or frame and its share of 16 ms; for the files the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "app/model_table.h"
#include "app/startup.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "power/pwx_decimate.h"
#include "power/pwx_graph.h"
#include "power/pwx_session_files.h"
#include "power/pwx_state.h"
#include "support/program_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFramePeriodMs = 16.0;
constexpr int64_t kWindow = 160000;   // 10 s at 16000 samples per second
constexpr int64_t kPlotColumns = 1400;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void FillRing() {
  for (int64_t p = 0; p < kPwxRingSamples; ++p) {
    const double t = static_cast<double>(p) / 16000.0;
    PWX_VoltageSamples[p] = 325.0 * std::sin(2 * std::numbers::pi * 50 * t) + 0.01 * (p % 13);
    PWX_CurrentSamples[p] = 2.8 * std::sin(2 * std::numbers::pi * 50 * t - 0.5) + 0.001 * (p % 7);
  }
}

// The started program (PWX70, main window 1400 x 900, no instrument) in a scratch
// program folder with the program's assets; ended at exit.
class Program {
 public:
  Program() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::ofstream("developermode.txt") << "";
    fs::create_directories("settings");
    std::ofstream("settings/system_settings.json") << R"({"general": {"activeInstrument": "PWX70"}})";
    plat::EnableScripting(true);
    started_ = ALL_StartProgram() == 1 && activeInstrument == "PWX70";
    FillRing();
    PWX_TimebaseSeconds = 10.0;
    PWX_BlockCount = 1000;
    for (int64_t k = 0; k < 1000; ++k) PWX_BlockVrms[k] = 230.0 + std::sin(k * 0.1);
  }
  ~Program() { ALL_EndProgram(); }
  bool Started() const { return started_; }

 private:
  testsupport::ProgramFolder folder_{true};
  bool started_ = false;
};

Program& TheProgram() {
  static Program program;
  return program;
}

template <typename Body>
void TimedMs(benchmark::State& state, const char* label, Body body) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    body();
    seconds += SecondsSince(start);
  }
  const double ms = state.iterations() > 0 ? 1e3 * seconds / static_cast<double>(state.iterations()) : 0;
  state.counters["ms"] = ms;
  state.counters["of_16ms"] = ms / kFramePeriodMs;
  state.SetLabel(label);
}

void BM_DecimateFull(benchmark::State& state) {
  FillRing();
  PlotWidth = kPlotColumns;
  decimationAlgo = state.range(0);
  TimedMs(state, decimationAlgo == 1 ? "10 s window, largest triangle" : "10 s window, min/max",
          [] { PWX_DecimateFull(kPwxRingSamples - kWindow, kPwxRingSamples - 1, 0); });
}
BENCHMARK(BM_DecimateFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DecimateScroll(benchmark::State& state) {
  FillRing();
  PlotWidth = kPlotColumns;
  decimationAlgo = state.range(0);
  int64_t oldest = 0;
  PWX_DecimateFull(kPwxRingSamples - kWindow, kPwxRingSamples - 1, oldest);
  TimedMs(state, decimationAlgo == 1 ? "one new block, largest triangle" : "one new block, min/max", [&] {
    oldest = (oldest + 1) % kPwxRingBlocks;
    PWX_DecimateScroll(kPwxRingSamples - kWindow, kPwxRingSamples - 1, oldest, 1);
  });
}
BENCHMARK(BM_DecimateScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Pwx70Frame(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  TimedMs(state, "PWX70 1400x900, full decimation, 1000-block value table", [] {
    PWX_DecimationValid = 0;
    ALL_RunRedrawChain();
  });
  if (TracePointCount[0] < 2) state.SkipWithError("the ring did not become traces");
}
BENCHMARK(BM_Pwx70Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  }
  return 0;
}

int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  }
  return 0;
}

void BM_SessionOfAMillionSamples(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  for (int64_t i = 0; i < kSessionSamplesMax; ++i) {
    PWX_SessionVoltage[i] = 230.0 + 0.001 * static_cast<double>(i % 1000);
    PWX_SessionCurrent[i] = 2.0 + 0.0001 * static_cast<double>(i % 997);
    PWX_SessionTimestamp[i] = "12:34:56";
  }
  double write = 0, read = 0, plain = 0, peakOverFile = 0, fileBytes = 0;
  for (auto _ : state) {
    IsRecording = 0;
    RecordingPaused = 0;
    SessionSampleCount = kSessionSamplesMax;
    SegmentIndex = 0;
    SegmentStart[0] = 0;
    SegmentEnd[0] = kSessionSamplesMax - 1;
    auto start = Clock::now();
    PWX70_SaveSessionJson("bench_session.json");
    write += SecondsSince(start);
    fileBytes = static_cast<double>(plat::FileSize("bench_session.json"));

    const std::string bytes(static_cast<size_t>(fileBytes), 'x');
    start = Clock::now();
    plat::WriteFile("bench_plain.bin", bytes);
    plain += SecondsSince(start);

    std::ofstream("/proc/self/clear_refs") << "5";   // the peak starts again from now
    const int64_t before = ResidentBytes();
    start = Clock::now();
    if (PWX70_LoadSessionJson("bench_session.json") != 1) state.SkipWithError("the session did not load");
    read += SecondsSince(start);
    peakOverFile = static_cast<double>(PeakResidentBytes() - before) / fileBytes;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["write_ms"] = 1e3 * write / n;
  state.counters["read_ms"] = 1e3 * read / n;
  state.counters["plain_write_ms"] = 1e3 * plain / n;
  state.counters["write_x_plain"] = write / plain;
  state.counters["read_x_plain"] = read / plain;
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["peak_x_file"] = peakOverFile;
  state.SetLabel("1,000,000 samples");
}
BENCHMARK(BM_SessionOfAMillionSamples)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
