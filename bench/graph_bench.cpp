// The main graph's cost per frame: a 1400 x 900 graph with 25 traces of 1000 points
// each, its grids and tick labels, three key rows naming the 25 traces, and four
// cursors with the slope line, drawn into a fresh composed display as every redraw
// does. Reported in milliseconds per frame beside the 16 ms frame period (target: at
// most 0.15 of it). Also the cost of hit-testing a press against a full table of
// 2661 areas (target: well under 1 us per area).
// Run offscreen from a release build:
//   QT_QPA_PLATFORM=offscreen build/release/bench/graph_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/fonts.h"
#include "core/model_row.h"
#include "graph/axis_scale.h"
#include "graph/graph_draw.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/screen.h"
#include "graph/trace_store.h"
#include "graph/traces.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "tracer/trx_graph_draw.h"

namespace {

constexpr int kWidth = 1400, kHeight = 900;
constexpr int kTraces = 25, kPoints = 1000;
constexpr double kFramePeriodMs = 16.0;

std::string Title() { return "Collector characteristics"; }
AxisTitle XTitle() { return {"V", "CE", " (V) COLLECTOR-EMITTER"}; }
AxisTitle YTitle() { return {"I", "C", " (mA) COLLECTOR"}; }
int64_t KeyRows(int64_t output, int64_t x, int64_t y, int64_t width, bool draw) {
  return TRX_DrawStepKeyRows(output, x, y, width, draw);
}

// The curve tracer's graph, with the key rows of 25 named traces.
constexpr GraphDrawing kBenchGraph = {.title = Title,
                                      .xTitle = XTitle,
                                      .keyRows = KeyRows,
                                      .yTitle = YTitle,
                                      .overlayLines = TRX_OverlayLines};
constexpr ModelRow kRows[] = {{.name = "TRX803", .drawGraph = &kBenchGraph}};

// Characteristic curves: 25 steps rising from the origin and flattening out, each
// across the plot's width (a point about every pixel).
void FillTraces(const PlotRect& plot) {
  for (int t = 0; t < kTraces; ++t) {
    ALL_SetTracePointCount(t, kPoints);
    ALL_SetTraceLook(t, 0xFF000000 | DefaultTraceColours[t], 2.0, "Solid");
    TraceName[t] = std::to_string(t * 10) + ".000 uA";
    const double level = (t + 1.0) / kTraces;
    for (int p = 0; p < kPoints; ++p) {
      const double f = static_cast<double>(p) / (kPoints - 1);
      const double current = level * (1.0 - std::exp(-f * 12.0)) * (0.9 + 0.1 * f);
      ALL_SetTracePoint(t, p, static_cast<double>(plot.X) + f * static_cast<double>(plot.Width),
                        static_cast<double>(plot.Y + plot.Height) - current * static_cast<double>(plot.Height));
    }
  }
  KeyEntryCount = kTraces;
}

void SetUpGraph() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  plat::InitApplication();
  ALL_InitialiseGlobals();
  ALL_InstallModelTable(kRows);
  ALL_LoadFonts(0);
  ALL_SetDefaultTraceColours();
  GraphLayout = LayoutArea{0, 0, kWidth, kHeight, 1};
  // Axes, labels and cursors as a redraw chain leaves them.
  ALL_ComputeNiceScale(0, 20, "X");
  ALL_ComputeNiceScale(0, 0.05, "Y");
  ALL_SelectAxisPrefix();
  for (DragCursor* c : {&CursorXA, &CursorXB, &CursorYA, &CursorYB}) c->Enabled = 1;
  CursorXA.Value = 4, CursorXB.Value = 16, CursorYA.Value = 0.01, CursorYB.Value = 0.04;
  CursorSlopeActive = 1;
  plat::CreateImage(kMainDisplayImage, kWidth, kHeight, 24, colours.masterCanvas);
  ALL_DrawGraph(kMainDisplayImage);   // finds the plot rectangle
  FillTraces(GraphPlotRect);
  ALL_SetGraphRange(0, 20, 0, 0.05);
}

void BM_GraphFrame(benchmark::State& state) {
  SetUpGraph();
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plat::CreateImage(kMainDisplayImage, kWidth, kHeight, 24, colours.masterCanvas);
    ALL_ClearHitAreas();
    ALL_DrawGraph(kMainDisplayImage);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double frameMs = totalMs / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frameMs;
  state.counters["of_16ms"] = frameMs / kFramePeriodMs;
}
BENCHMARK(BM_GraphFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The parts of a frame, to see what dominates: 0 the traces (their layer kept), 1
// making the display image, 2 everything but the traces, 3 the whole graph on the image
// already made, 4 the traces stroked again (one point of each moved).
void BM_FramePart(benchmark::State& state) {
  SetUpGraph();
  const PlotRect r = GraphPlotRect;
  int64_t flips = 0;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        ALL_PlotTraces(kMainDisplayImage, r.X, r.Y, r.Width, r.Height);
        break;
      case 1:
        plat::CreateImage(kMainDisplayImage, kWidth, kHeight, 24, colours.masterCanvas);
        break;
      case 3:
        ALL_ClearHitAreas();
        ALL_DrawGraph(kMainDisplayImage);
        break;
      case 4:
        ++flips;
        for (int64_t t = 0; t < kTraces; ++t) {
          ALL_SetTracePoint(t, kPoints / 2, TraceX[t][kPoints / 2],
                            TraceY[t][kPoints / 2] + ((flips & 1) ? 1e-6 : -1e-6));
        }
        ALL_PlotTraces(kMainDisplayImage, r.X, r.Y, r.Width, r.Height);
        break;
      default: {
        // Everything but the traces.
        std::vector<int64_t> saved(TracePointCount, TracePointCount + kTraces);
        for (int64_t t = 0; t < kTraces; ++t) ALL_SetTracePointCount(t, 0);
        ALL_DrawGraph(kMainDisplayImage);
        for (int64_t t = 0; t < kTraces; ++t) ALL_SetTracePointCount(t, saved[static_cast<size_t>(t)]);
      }
    }
  }
}
BENCHMARK(BM_FramePart)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// A press tested against every area of a full table, the matching one the last.
void BM_HitTest(benchmark::State& state) {
  SetUpGraph();
  for (int64_t id = 1; id <= kLastTestedHitId; ++id) {
    const int64_t x = (id % 50) * 20, y = (id / 50) * 10;
    ALL_SetHitArea(id, x, y, x + 10, y + 5);
  }
  ALL_SetHitArea(kLastTestedHitId, 1390, 890, 1399, 899);
  int64_t found = 0;
  for (auto _ : state) {
    found = ALL_FindHitArea(1395, 895);
    benchmark::DoNotOptimize(found);
  }
  state.counters["ns_per_area"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kLastTestedHitId,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ALL_ClearHitAreas();
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
