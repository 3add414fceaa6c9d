// The picoammeters at their largest record: one frame of the strip chart (3000 s at
// 20 Hz) with the overview strip of 1,000,000 samples on a 1400 x 900 display, against
// the 16 ms frame; a PKM620 session file of 1,000,000 samples written and read, and a
// CSV export of 1,000,000 rows, each against plain writing of the same bytes; and the
// recorder's call that splits a full record, against the 50 ms between samples at
// 20 Hz. Counters: file sizes, the plain write's time and the peak resident memory of
// the step above what the process held before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_csv.h"
#include "picoammeter/pkm_overview.h"
#include "picoammeter/pkm_record.h"
#include "picoammeter/pkm_session_files.h"
#include "picoammeter/pkm_session_parts.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_strip_chart.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "support/program_folder.h"

namespace {

constexpr int64_t kSamples = 1000000;
constexpr const char* kSessionPath = "sessions/bench.json";

double StatusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
  }
  return 0;
}

void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

testsupport::ProgramFolder& TheScratch() {
  static testsupport::ProgramFolder scratch;
  return scratch;
}

void FillRecord() {
  ALL_InitialiseGlobals();
  activeInstrument = "PKM620";
  PKM_SampleRateHz = 20;
  for (int64_t i = 0; i < kSamples; ++i) {
    PKM_SampleCh1[i] = 1.234567e-9 * static_cast<double>(i % 977);
    PKM_SampleCh2[i] = -5.5e-12 * static_cast<double>(i % 1013);
    PKM_SampleRangeCh1[i] = 2e-9;
    PKM_SampleRangeCh2[i] = 2e-8;
    PKM_SampleStableCh1[i] = i % 2;
    PKM_SampleOverrangeCh1[i] = i % 5000 == 0 ? 1 : 0;
    PKM_SampleTimeMs[i] = 1741064767000 + 50 * i;
  }
  SessionSampleCount = kSamples;
  SegmentIndex = 0;
  SegmentStart[0] = 0;
  SegmentEnd[0] = kSamples - 1;
  plat::CreateFolders("sessions");
}

// Milliseconds to write `bytes` bytes to a file and close it.
double PlainWriteMs(int64_t bytes) {
  const std::string block(1 << 20, 'x');
  const auto start = std::chrono::steady_clock::now();
  {
    std::ofstream out("plain.bin", std::ios::binary);
    for (int64_t left = bytes; left > 0; left -= static_cast<int64_t>(block.size())) {
      out.write(block.data(), static_cast<std::streamsize>(std::min<int64_t>(left, block.size())));
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The same through the atomic replace the files are written with (synced, renamed).
double ReplaceWriteMs(int64_t bytes) {
  const std::string block(1 << 20, 'x');
  const auto start = std::chrono::steady_clock::now();
  plat::FileReplacer out("plain.bin");
  for (int64_t left = bytes; left > 0; left -= static_cast<int64_t>(block.size())) {
    out.Write(std::string_view(block).substr(0, static_cast<size_t>(std::min<int64_t>(left, block.size()))));
  }
  out.Commit();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PkmStripChartAndOverviewFrame(benchmark::State& state) {
  TheScratch();
  FillRecord();
  constexpr int64_t kImage = 43;
  plat::CreateImage(kImage, 1400, 900);
  PKM_WindowSeconds = 3000;
  PlotLeft = 240;
  PlotTop = 120;
  PlotWidth = 900;
  PlotHeight = 520;
  GraphPlotRect = {PlotLeft, PlotTop, PlotWidth, PlotHeight};
  SubGraphLayout = {200, 700, 1000, 160, 1};
  PKM_OverviewSelectionStart = -1;
  for (auto _ : state) {
    PKM_DrawMainGraph();
    PKM_DrawOverviewStrip(kImage);
  }
  state.counters["frame_budget_ms"] = 16;
}
BENCHMARK(BM_PkmStripChartAndOverviewFrame)->Unit(benchmark::kMillisecond);

void BM_PkmSession620Write1M(benchmark::State& state) {
  TheScratch();
  FillRecord();
  double peak = 0;
  for (auto _ : state) {
    const double before = StatusMb("VmRSS:");
    ResetPeak();
    if (PKM_SaveSessionJson(kSessionPath) != 1) state.SkipWithError("session not written");
    peak = StatusMb("VmHWM:") - before;
  }
  const int64_t size = plat::FileSize(kSessionPath);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  state.counters["plain_write_ms"] = PlainWriteMs(size);
  state.counters["replace_write_ms"] = ReplaceWriteMs(size);
  state.counters["peak_extra_MB"] = peak;
}
BENCHMARK(BM_PkmSession620Write1M)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PkmSession620Read1M(benchmark::State& state) {
  TheScratch();
  FillRecord();
  if (PKM_SaveSessionJson(kSessionPath) != 1) state.SkipWithError("session not written");
  double peak = 0;
  for (auto _ : state) {
    IsRecording = 0;
    RecordingPaused = 0;
    const double before = StatusMb("VmRSS:");
    ResetPeak();
    if (PKM_LoadSessionJson(kSessionPath) != 1) state.SkipWithError("session not loaded");
    peak = StatusMb("VmHWM:") - before;
  }
  state.counters["file_MB"] = static_cast<double>(plat::FileSize(kSessionPath)) / 1e6;
  state.counters["peak_extra_MB"] = peak;
}
BENCHMARK(BM_PkmSession620Read1M)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PkmCsvExport1M(benchmark::State& state) {
  TheScratch();
  FillRecord();
  for (auto _ : state) {
    if (PKM_WriteCsvFile("export.csv") != 1) state.SkipWithError("export not written");
  }
  const int64_t size = plat::FileSize("export.csv");
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  state.counters["plain_write_ms"] = PlainWriteMs(size);
  state.counters["replace_write_ms"] = ReplaceWriteMs(size);
}
BENCHMARK(BM_PkmCsvExport1M)->Unit(benchmark::kMillisecond)->Iterations(2);

// The call of the recorder that stores the 1,000,000th sample and splits the record.
void BM_PkmRecorderSplitCall(benchmark::State& state) {
  TheScratch();
  FillRecord();
  for (auto _ : state) {
    state.PauseTiming();
    PKM_WaitForSessionParts();
    SessionSampleCount = kSamples - 1;
    IsRecording = 1;
    RecordingPaused = 0;
    PkmSample s;
    s.ch1Reading = 1e-9;
    s.timeMs = 1741064767000;
    PKM_PublishSample(s);
    state.ResumeTiming();
    PKM_RecordSample();
  }
  PKM_EndSessionPartWriter();
  state.counters["budget_ms"] = 50;
}
BENCHMARK(BM_PkmRecorderSplitCall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
