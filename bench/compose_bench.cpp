// Cost of the main display: one full composition of the curve tracer's display at
// 1400 x 900 with 25 traces of 1000 points (target: at most 0.15 of the 16 ms frame
// period), once with the traces as they were (their layer is kept) and once with
// every trace changed (a sweep coming in: all of them stroked again), once with only a
// cursor moved (drawn dry, then painted in the changed tiles only); the redraw of a
// frame that did not change (what an idle display costs at every redraw; target: under
// 0.1 M instructions) both after quiet passes (nothing composed) and after a pass that
// may have changed something (the drawers run dry to find the frame unchanged), and a
// PNG capture of the whole display (target: under 8 ms).
// Counters: ms per frame or capture, its share of the 16 ms frame period, and the
// main thread's instructions per frame in millions where the processor's counter can
// be read ("instructions not available" in the label otherwise). Where it cannot (a
// virtual machine), run under `valgrind --tool=callgrind --collect-atstart=no` with one
// benchmark filtered: only the measured bodies are collected, so its total over the
// iterations is the count per frame.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZELO_HAVE_CALLGRIND 1
#endif

#include "app/startup.h"
#include "app/main_loop.h"
#include "app/model_table.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/draw_testing.h"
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

// The calling thread's instructions in user space, from the processor's counter;
// unavailable where the kernel or the machine does not offer it (virtual machines).
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;
  bool Available() const { return fd_ >= 0; }
  void Start() {
    if (fd_ >= 0) ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
  }
  void Stop() {
    if (fd_ >= 0) ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
  }
  // Instructions counted while started, since it was made.
  uint64_t Count() const {
    uint64_t count = 0;
    if (fd_ < 0 || read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
    return count;
  }

 private:
  int fd_ = -1;
};

// Starts or stops callgrind's collection when the benchmark runs under it; nothing
// otherwise.
void ToggleCallgrind() {
#ifdef ZELO_HAVE_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

// Wall time and instructions of the measured bodies.
struct Measured {
  double seconds = 0;
  uint64_t instructions = 0;
  bool counted = false;
};

void ReportFrames(benchmark::State& state, const Measured& m, const std::string& name) {
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double ms = 1e3 * m.seconds / n;
  state.counters["ms"] = ms;
  state.counters["of_16ms"] = ms / kFramePeriodMs;
  if (m.counted) state.counters["M_instr"] = static_cast<double>(m.instructions) / n / 1e6;
  state.SetLabel(m.counted ? name : name + "; instructions not available");
}

// Times the loop body with the wall clock and counts its instructions.
template <typename Body>
Measured Timed(benchmark::State& state, Body body) {
  Measured m;
  InstructionCounter counter;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    counter.Start();
    ToggleCallgrind();
    body();
    ToggleCallgrind();
    counter.Stop();
    m.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  m.counted = counter.Available();
  m.instructions = counter.Count();
  return m;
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
  const Measured m = Timed(state, [&] {
    // A new picture every frame (the canvas colour alternates), so every frame is
    // painted in full: the redraw chain as the main loop runs it.
    colours.masterCanvas = (++k & 1) ? 0x1E1E1E : 0x1E1E1F;
    ALL_RunRedrawChain();
  });
  ReportFrames(state, m, "TRX803 1400x900, 25 traces x 1000 points");
}
BENCHMARK(BM_ComposeChangedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ComposeChangedTraces(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  ALL_RunRedrawChain();
  int64_t k = 0;
  const Measured m = Timed(state, [&] {
    // Every step's middle entry moves a little in every quantity: new traces, which
    // the redraw turns into new pixel coordinates and strokes again.
    const double nudge = (++k & 1) ? 1e-6 : -1e-6;
    for (const char* code : {"vr", "vb", "vc", "tvb", "ir", "ib", "ic", "tib"}) {
      auto* values = const_cast<TrxRunArray*>(TRX_RunArrayOf(code));
      if (values == nullptr) continue;
      for (int64_t t = 0; t < kTraces; ++t) (*values)[t][kPoints / 2] += nudge;
    }
    ALL_RunRedrawChain();
  });
  ReportFrames(state, m, "TRX803 1400x900, 25 traces x 1000 points, all traces changed");
}
BENCHMARK(BM_ComposeChangedTraces)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A frame of which only a little changed: a cursor moved (its line and the readouts
// beside the graph). Drawn dry to find the changed tiles, then painted in them only.
void BM_ComposeCursorMoved(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  CursorMeasurements = 1;
  CursorXA.Enabled = 1;
  CursorXA.Value = 4.0;
  ALL_RunRedrawChain();
  ALL_RunRedrawChain();
  const uint64_t repaints = plat::DamagedRepaintsForTest();
  int64_t k = 0;
  const Measured m = Timed(state, [&] {
    CursorXA.Value = (++k & 1) ? 4.5 : 4.0;
    ALL_RunRedrawChain();
  });
  const uint64_t partly = plat::DamagedRepaintsForTest() - repaints;
  CursorXA.Enabled = 0;
  ReportFrames(state, m,
               "TRX803 1400x900, 25 traces, a cursor moved; " + std::to_string(partly) + " of " +
                   std::to_string(state.iterations()) + " frames painted in their changed tiles");
}
BENCHMARK(BM_ComposeCursorMoved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An unchanged frame after quiet passes: the main loop's redraw finds nothing to do.
void BM_ComposeUnchangedFrame(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  // Settled: a frame painted, then found unchanged.
  ALL_RedrawDisplay(false);
  ALL_RedrawDisplay(false);
  const Measured m = Timed(state, [] { ALL_RedrawDisplay(true); });
  ReportFrames(state, m, "TRX803 idle, quiet passes: the frame on display is kept");
}
BENCHMARK(BM_ComposeUnchangedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An unchanged frame after a pass that may have changed something (an event, data, a
// timer): the drawers run dry and the frame is found the same.
void BM_ComposeUnchangedFrameChecked(benchmark::State& state) {
  if (!TheProgram().Started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  ALL_RedrawDisplay(false);
  const Measured m = Timed(state, [] { ALL_RedrawDisplay(false); });
  ReportFrames(state, m, "TRX803 idle, after a pass that may have changed it: drawn dry, kept");
}
BENCHMARK(BM_ComposeUnchangedFrameChecked)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
  const Measured m = Timed(state, [] {
    PngNextNumber = 0;   // the same file each time
    if (ALL_CapturePng() != 1) std::abort();
  });
  ReportFrames(state, m, "whole display " + std::to_string(r.width) + "x" + std::to_string(r.height));
}
BENCHMARK(BM_PngCaptureWholeDisplay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
