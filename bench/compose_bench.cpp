// Cost of the main display: one full composition of the curve tracer's display at
// 1400 x 900 with 25 traces of 1000 points (target: at most 0.2 of the 16 ms frame
// period), the composition of a frame that did not change (what an idle display costs
// at every redraw), and a PNG capture of the whole display (target: under 8 ms).
// Counters: ms per frame or capture, and its share of the 16 ms frame period.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "app/model_table.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_actions.h"
#include "support/program_folder.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_state.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFramePeriodMs = 16.0;
constexpr int64_t kTraces = 25;
constexpr int64_t kPoints = 1000;

// The started program (curve tracer, main window 1400 x 900, no instrument) in a
// scratch program folder with the program's assets; ended at exit.
class Program {
 public:
  Program() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories("results");
    // No instrument's calibration file here: its message boxes answer without a user.
    plat::EnableScripting(true);
    started_ = ALL_StartProgram() == 1 && ScreenOpenFlag == 1;
    FillTraces();
  }
  ~Program() { ALL_EndProgram(); }
  bool Started() const { return started_; }

 private:
  // 25 steps of 1000 entries in the curve tracer's run, as a sweep leaves them: the
  // redraw turns the run into traces, whatever quantities the graph shows.
  static void FillTraces() {
    for (const char* code : {"vr", "vb", "vc", "tvb", "ir", "ib", "ic", "tib"}) {
      auto* values = const_cast<TrxRunArray*>(TRX_RunArrayOf(code));
      if (values == nullptr) continue;
      for (int64_t t = 0; t < kTraces; ++t) {
        for (int64_t i = 0; i <= kPoints; ++i) {
          const double f = static_cast<double>(i) / kPoints;
          (*values)[t][i] = code[1] == 'c' && code[0] == 'i'
                                ? 0.01 * (1 - std::exp(-6 * f)) * (t + 1) / kTraces
                                : 10 * f + 0.001 * t;
        }
      }
    }
    for (int64_t t = 0; t < kTraces; ++t) {
      TRX_RunCount[t] = kPoints;   // the entry at the count takes no part
      for (int64_t i = 0; i <= kPoints; ++i) TRX_RunStatus[t][i] = 0;
    }
  }

  testsupport::ProgramFolder folder_{true};   // made before the program starts
  bool started_ = false;
};

Program& TheProgram() {
  static Program program;
  return program;
}

void ReportFrames(benchmark::State& state, const std::string& name) {
  const double ms = state.iterations() > 0
                        ? 1e3 * state.counters["seconds"].value / static_cast<double>(state.iterations())
                        : 0.0;
  state.counters.erase("seconds");
  state.counters["ms"] = ms;
  state.counters["of_16ms"] = ms / kFramePeriodMs;
  state.SetLabel(name);
}

// Times the loop body with the wall clock, summed into the "seconds" counter.
template <typename Body>
void Timed(benchmark::State& state, Body body) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["seconds"] = seconds;
}

void BM_ComposeChangedFrame(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  ALL_RunRedrawChain();
  if (TracePointCount[kTraces - 1] != kPoints) {
    state.SkipWithError("the run did not become traces");
    return;
  }
  int64_t k = 0;
  Timed(state, [&] {
    // A new picture every frame (the canvas colour alternates), so every frame is
    // painted in full: the redraw chain as the main loop runs it.
    colours.masterCanvas = (++k & 1) ? 0x1E1E1E : 0x1E1E1F;
    ALL_RunRedrawChain();
  });
  ReportFrames(state, "TRX803 1400x900, 25 traces x 1000 points");
}
BENCHMARK(BM_ComposeChangedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ComposeUnchangedFrame(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  ALL_RunRedrawChain();
  Timed(state, [] { ALL_RunRedrawChain(); });
  ReportFrames(state, "TRX803 idle: the frame on display is kept");
}
BENCHMARK(BM_ComposeUnchangedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PngCaptureWholeDisplay(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  ALL_RunRedrawChain();
  pngFileEnabled = "Yes";
  pngAutoName = "Yes";
  pngFileLocation = "results\\";
  includeSubGraph = pngIncludeTopRibbon = includeLeftRibbon = includeRightRibbon = "Yes";
  const CaptureRect r = ALL_PngCaptureRect(DisplayWidth, ScreenHeight);
  Timed(state, [] {
    PngNextNumber = 0;   // the same file each time
    if (ALL_CapturePng() != 1) std::abort();
  });
  ReportFrames(state, "whole display " + std::to_string(r.width) + "x" + std::to_string(r.height));
}
BENCHMARK(BM_PngCaptureWholeDisplay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
