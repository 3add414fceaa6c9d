// Data files at their largest: a session file of 1,000,000 samples written and read
// back (the signature analysers' writer and loader over the shared skeleton), and the
// stream buffer's flush of 65536 samples to a CSV file. Each runs in a temporary
// folder. Counters: the file's size and the peak resident memory of the step above
// what the process held before it (the kernel's high-water mark, reset per step).
//
// The session steps also time, in the same run, moving the file's bytes alone: read
// into memory whole, and written whole through the same atomic replace (synced and
// renamed). x_bytes is the step's time over that (the fastest of each over the
// iterations), beside its target x_target: read at most 3x, write at most 2x. For the
// read, x_blocks is the same over a bare copy of the bytes in the reader's blocks into
// one reused buffer, which fills no new memory (on a machine where that is dear, the
// gap between the two is mostly the memory of the loaded samples).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "support/program_folder.h"
#include "app/globals.h"
#include "common/common_state.h"
#include "common/pipeline.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/files.h"
#include "signature/sgx_session_files.h"
#include "signature/sgx_state.h"


namespace {

constexpr int64_t kSessionSamples = 1000000;
constexpr const char* kSessionPath = "sessions/bench.json";

// Resident memory in MB: now (VmRSS) or the peak since the last reset (VmHWM).
double StatusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
  }
  return 0;
}

// Sets the peak back to the present resident size (Linux: "5" to clear_refs).
void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

// A temporary working folder for the whole run.
testsupport::ProgramFolder& TheScratch() {
  static testsupport::ProgramFolder scratch;
  return scratch;
}

void FillSession() {
  ALL_InitialiseGlobals();
  activeInstrument = "SGX400";
  SessionVoltage.resize(kSessionSamples);
  SessionCurrent.resize(kSessionSamples);
  for (int64_t i = 0; i < kSessionSamples; ++i) {
    SessionVoltage[i] = 1.0 + 1e-7 * static_cast<double>(i);
    SessionCurrent[i] = -2.5e-6 * static_cast<double>(i % 1000);
    SessionTimestamp.push_back("2025-01-14T09:30:15.123Z");
  }
  SessionSampleCount = kSessionSamples;
  SegmentIndex = 0;
  SegmentStart[0] = 0;
  SegmentEnd[0] = kSessionSamples - 1;
  plat::CreateFolders("sessions");
}

constexpr double kReadTarget = 3.0;    // at most this many times the bytes' read
constexpr double kWriteTarget = 2.0;   // at most this many times the bytes' write

// Milliseconds a step takes.
template <typename Step>
double TimedMs(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The file's bytes read into memory, as the program reads a whole file; the count read.
size_t ReadBytes(const char* path) {
  std::string bytes;
  return plat::ReadFile(path, bytes) ? bytes.size() : 0;
}

// The file's bytes read in the reader's blocks into one buffer: the copy alone, with
// no memory to fill; the count read.
size_t ReadBlocks(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string block(size_t{1} << 20, '\0');
  size_t total = 0;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    total += static_cast<size_t>(in.gcount());
  }
  return total;
}

// The bytes written through the program's atomic replace (synced and renamed).
bool WriteBytes(const char* path, const std::string& bytes) { return plat::ReplaceFileAtomic(path, bytes); }

void ReportRatio(benchmark::State& state, double stepMs, double bytesMs, double target) {
  state.counters["step_ms"] = stepMs;
  state.counters["bytes_ms"] = bytesMs;
  state.counters["x_bytes"] = stepMs / bytesMs;
  state.counters["x_target"] = target;
}

void BM_SessionWrite1M(benchmark::State& state) {
  TheScratch();
  FillSession();
  double peak = 0;
  double stepMs = std::numeric_limits<double>::infinity();
  double bytesMs = stepMs;
  for (auto _ : state) {
    const double before = StatusMb("VmRSS:");
    ResetPeak();
    int64_t written = 0;
    stepMs = std::min(stepMs, TimedMs([&] { written = ALL_SaveSessionJson(kSessionPath); }));
    if (written != 1) state.SkipWithError("session not written");
    peak = StatusMb("VmHWM:") - before;
    state.PauseTiming();
    const std::string bytes = testsupport::ReadAll(kSessionPath);
    bool copied = false;
    bytesMs = std::min(bytesMs, TimedMs([&] { copied = WriteBytes("sessions/bytes.json", bytes); }));
    if (!copied) state.SkipWithError("bytes not written");
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(plat::FileSize(kSessionPath)) / 1e6;
  state.counters["peak_extra_MB"] = peak;
  ReportRatio(state, stepMs, bytesMs, kWriteTarget);
}
BENCHMARK(BM_SessionWrite1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SessionRead1M(benchmark::State& state) {
  TheScratch();
  FillSession();
  if (ALL_SaveSessionJson(kSessionPath) != 1) state.SkipWithError("session not written");
  // The arrays the load replaces are given back first, as after a fresh start.
  ALL_InitialiseGlobals();
  activeInstrument = "SGX400";
  double peak = 0;
  double stepMs = std::numeric_limits<double>::infinity();
  double bytesMs = stepMs;
  double blocksMs = stepMs;
  for (auto _ : state) {
    const double before = StatusMb("VmRSS:");
    ResetPeak();
    int64_t loaded = 0;
    stepMs = std::min(stepMs, TimedMs([&] { loaded = ALL_LoadSessionJson(kSessionPath); }));
    if (loaded != 1) state.SkipWithError("session not loaded");
    peak = StatusMb("VmHWM:") - before;
    state.PauseTiming();
    ALL_InitialiseGlobals();
    size_t read = 0;
    bytesMs = std::min(bytesMs, TimedMs([&] { read = ReadBytes(kSessionPath); }));
    if (read != static_cast<size_t>(plat::FileSize(kSessionPath))) state.SkipWithError("bytes not read");
    blocksMs = std::min(blocksMs, TimedMs([&] { read = ReadBlocks(kSessionPath); }));
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(plat::FileSize(kSessionPath)) / 1e6;
  state.counters["peak_extra_MB"] = peak;
  ReportRatio(state, stepMs, bytesMs, kReadTarget);
  state.counters["x_blocks"] = stepMs / blocksMs;
}
BENCHMARK(BM_SessionRead1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StreamFlushCsv65536(benchmark::State& state) {
  TheScratch();
  ALL_InitialiseGlobals();
  ALL_PipelineInit();
  PipelineBuffer.resize(static_cast<size_t>(kPipelineBufferSamples + 1));   // as the first sample makes it
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 0; i < kPipelineBufferSamples; ++i) {
      PipelineSample& s = PipelineBuffer[static_cast<size_t>(i)];
      s.instrument = "PKM620:ABC123";
      s.utcTime = "2025-01-14T09:30:15.123Z";
      s.ch1Value = 1.234e-9 * static_cast<double>(i);
      s.ch2Value = -5e-12 * static_cast<double>(i);
      s.ch1Range = 2e-6;
      s.ch1Source = 1.5;
      s.ch2Source = -10;
      s.sample = i + 1;
    }
    PipelineSampleCount = kPipelineBufferSamples;
    state.ResumeTiming();
    ALL_PipelineWriteCsv();
  }
  state.counters["file_MB"] = static_cast<double>(plat::FileSize(LastStreamCsvFile)) / 1e6;
}
BENCHMARK(BM_StreamFlushCsv65536)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
