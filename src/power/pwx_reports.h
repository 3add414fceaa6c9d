// The PWX70's debug log "PWX70_debug_log.txt" (lines end in CR LF): a PERF line of
// timing statistics every 5000 ms, and the disconnect report with its diagnosis.
// The two writers run on different threads; each holds the log's lock around its
// open-write-close, so their writes never interleave.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

constexpr const char* kPwxDebugLogFile = "PWX70_debug_log.txt";
constexpr int64_t kPwxPerfLogIntervalMs = 5000;

// Figures of one PERF line (ms, counts).
struct PwxPerfFigures {
  plat::DateTime when;
  std::string timebase, acquisition;
  int64_t decimationAlgo = 0;  // 1 = LTTB, else Min/Max
  int64_t loopSum = 0, loopCount = 0, loopPeak = 0;
  int64_t mutexSum = 0, mutexPeak = 0;  // averaged over the loop count
  int64_t renderSum = 0, renderCount = 0, renderPeak = 0;
  int64_t blockSum = 0, blockCount = 0, blockPeak = 0;
};

// "PERF hh:ii:ss | TB=.. Acq=.. Algo=.. | Loop: avg=..ms peak=..ms (n iters) | Mutex:
// avg=..ms peak=..ms | Render: avg=..ms peak=..ms (nx) | Block: avg=..ms peak=..ms (nx)"
// without a line end; averages with one decimal, 0.0 for a zero count. Pure.
std::string PWX_FormatPerfLine(const PwxPerfFigures& f);

// Figures of one disconnect report.
struct PwxDisconnectFigures {
  plat::DateTime when;
  std::string reason, timebase, acquisition;
  int64_t decimationAlgo = 0;
  int64_t uptime = 0, lastGoodAge = 0, keepAliveGap = 0, keepAlivesSent = 0;
  int64_t good = 0, bad = 0, resyncs = 0;
  int64_t comPort = 0, portExists = 0, portVanished = 0, statusUsb = 0, usbLosses = 0;
  int64_t peakBuffer = 0, lastBuffer = 0, zeroReads = 0;
  int64_t samplePointer = 0, sampleBuffer = 0, lastWholeBlock = 0;
  int64_t threadIterations = 0, threadAlive = 0;
};

// The report's lines (49 or 50, without line ends), the diagnosis being the first of
// its eight rules that holds. Pure.
std::vector<std::string> PWX_BuildDisconnectReport(const PwxDisconnectFigures& f);

// The one-line summary for the program log. Pure.
std::string PWX_DisconnectSummary(const PwxDisconnectFigures& f);

// Copies the settings the disconnect report prints (timebase, acquisition, decimation,
// COM port) for the service thread, which must not read the main thread's texts.
// Main thread, every PWX_Tick pass. Returns 0.
int64_t PWX_NoteReportSettings();

// Zeroes the eleven timing sums, counts and peaks (loop, mutex, render, block) and
// stamps PWX_PerfLastLog with the clock. Main thread. Returns 0.
int64_t PWX_ResetPerfCounters();

// When the statistics are on and at least 5000 ms have passed since PWX_PerfLastLog,
// appends a PERF line to the debug log and resets the statistics; a log that cannot
// be written is passed over (no reset, the next pass tries again). Main thread, once
// per main-loop pass for the PWX70. Returns 0.
int64_t PWX70_WritePerfLogLine();
