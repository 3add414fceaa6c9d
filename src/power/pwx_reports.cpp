// The PWX70's performance log and disconnect report.
#include "power/pwx_reports.h"

#include <mutex>

#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "power/pwx_link.h"
#include "power/pwx_registers.h"
#include "power/pwx_state.h"

namespace {

constexpr const char* kRule = "================================================================";
static_assert(std::char_traits<char>::length(kRule) == 64, "64 equals signs");
constexpr double kBadShareLimit = 20.0;          // percent
constexpr int64_t kBufferWarnBytes = 200000;     // of the port's 250000-byte input buffer
constexpr int64_t kKeepAliveWarnMs = 1000;
constexpr int64_t kImmediateMs = 2000;

// Both locks of this file are taken with nothing else inside them (the lock order:
// core/locks_and_threads.h).
std::mutex gDebugLogMutex;  // one open-write-close of the debug log at a time

// The main thread's settings as the disconnect report prints them.
struct ReportSettings {
  std::string timebase = "100ms", acquisition = "100ms";
  int64_t decimationAlgo = 0, comPort = 0;
};
std::mutex gReportSettingsMutex;
ReportSettings gReportSettings;  // under gReportSettingsMutex

std::string Average(int64_t sum, int64_t count) {
  return plat::FormatFixed(count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0, 1);
}

std::string N(int64_t v) { return std::to_string(v); }

double BadShare(int64_t good, int64_t bad) {
  const int64_t total = good + bad;
  return total > 0 ? static_cast<double>(bad) * 100.0 / static_cast<double>(total) : 0.0;
}

void AddDiagnosis(const PwxDisconnectFigures& f, std::vector<std::string>* out) {
  const double share = BadShare(f.good, f.bad);
  if (f.portVanished > 0) {
    out->push_back(">>> SERIAL PORT DISAPPEARED - CH340C USB driver lost device.");
    out->push_back("    Check: Windows USB selective suspend, USB cable, USB hub power.");
  } else if (f.usbLosses > 0) {
    out->push_back(">>> status_USB went #False - connection flag cleared externally.");
  } else if (share > kBadShareLimit) {
    out->push_back(">>> HIGH BAD PACKET RATE (" + plat::FormatFixed(share, 1) +
                   "%) - electrical noise or baud mismatch.");
    out->push_back("    Check: USB cable quality, EMI near USB path, CH340C crystal.");
  } else if (f.peakBuffer > kBufferWarnBytes) {
    out->push_back(">>> BUFFER NEAR OVERFLOW (peak " + N(f.peakBuffer) + " of 250000) - thread starvation.");
    out->push_back("    Check: mutex contention, system CPU load, other high-priority threads.");
  } else if (f.keepAliveGap > kKeepAliveWarnMs) {
    out->push_back(">>> KEEP-ALIVE GAP (" + N(f.keepAliveGap) + " ms) - thread may have stalled.");
    out->push_back("    Check: mutex lock duration, system suspend/sleep events.");
  } else if (f.uptime < kImmediateMs) {
    out->push_back(">>> IMMEDIATE DISCONNECT - device may not have responded to initial packet.");
    out->push_back("    Check: PWX70 firmware, COM port number, baud rate.");
  } else if (f.good == 0) {
    out->push_back(">>> ZERO GOOD PACKETS - never received valid data.");
    out->push_back("    Check: COM port assignment, TX/RX wiring, CH340C driver.");
  } else {
    out->push_back(">>> TIMEOUT - data stream stopped after " + N(f.good) + " good packets.");
    out->push_back("    Possible: Windows USB power management, cable disconnect, firmware hang.");
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

std::string PWX_FormatPerfLine(const PwxPerfFigures& f) {
  return "PERF " + plat::FormatDate("%hh:%ii:%ss", f.when) + " | TB=" + f.timebase +
         " Acq=" + f.acquisition + " Algo=" + (f.decimationAlgo == 1 ? "LTTB" : "MinMax") +
         " | Loop: avg=" + Average(f.loopSum, f.loopCount) + "ms peak=" + N(f.loopPeak) + "ms (" +
         N(f.loopCount) + " iters) | Mutex: avg=" + Average(f.mutexSum, f.loopCount) +
         "ms peak=" + N(f.mutexPeak) + "ms | Render: avg=" + Average(f.renderSum, f.renderCount) +
         "ms peak=" + N(f.renderPeak) + "ms (" + N(f.renderCount) + "x) | Block: avg=" +
         Average(f.blockSum, f.blockCount) + "ms peak=" + N(f.blockPeak) + "ms (" + N(f.blockCount) + "x)";
}

std::vector<std::string> PWX_BuildDisconnectReport(const PwxDisconnectFigures& f) {
  const double share = BadShare(f.good, f.bad);
  std::vector<std::string> out = {
      "",
      kRule,
      "PWX70 DISCONNECT DEBUG REPORT",
      kRule,
      "Date/Time:       " + plat::FormatDate("%dd-%mm-%yyyy %hh:%ii:%ss", f.when),
      "Reason:          " + f.reason,
      "",
      "--- SETTINGS ---",
      "Timebase:        " + f.timebase,
      "Acquisition:     " + f.acquisition,
      std::string("Decimation:      ") + (f.decimationAlgo == 1 ? "LTTB" : "Min/Max"),
      "",
      "--- TIMING ---",
      "Uptime:          " + N(f.uptime) + " ms (" + plat::FormatFixed(static_cast<double>(f.uptime) / 1000.0, 1) +
          " sec)",
      "LastGoodAge:     " + N(f.lastGoodAge) + " ms (time since last valid packet)",
      "KeepAlive gap:   " + N(f.keepAliveGap) + " ms (longest keep-alive interval)",
      "KeepAlives sent: " + N(f.keepAlivesSent),
      "",
      "--- PACKETS ---",
      "Good packets:    " + N(f.good),
      "Bad packets:     " + N(f.bad) + " (" + plat::FormatFixed(share, 1) + "%)",
      "Resyncs:         " + N(f.resyncs),
      "Total packets:   " + N(f.good + f.bad),
      "",
      "--- SERIAL PORT ---",
      "COM port:        COM" + N(f.comPort),
      "Baud rate:       " + N(kPwxLinkBaud),
      "IsSerialPort:    " + N(f.portExists),
      "Port vanished:   " + N(f.portVanished) + " times",
      "status_USB:      " + N(f.statusUsb),
      "USB losses:      " + N(f.usbLosses) + " times",
      "Peak buffer:     " + N(f.peakBuffer) + " bytes",
      "Last buffer:     " + N(f.lastBuffer) + " bytes",
      "Zero reads:      " + N(f.zeroReads) + " (serial buffer empty)",
      "",
      "--- BUFFER STATE ---",
      "SamplePointer:   " + N(f.samplePointer) + " / " + N(PWX_SamplesPerBlock),
      "SampleBuffer:    " + N(f.sampleBuffer),
      "LastWholeBlock:  " + N(f.lastWholeBlock),
      "",
      "--- THREAD ---",
      "Thread iters:    " + N(f.threadIterations),
      "Thread alive:    " + N(f.threadAlive),
      "Mutex state:     (locked during report)",
      "",
      "--- DIAGNOSIS ---",
  };
  AddDiagnosis(f, &out);
  out.push_back(kRule);
  out.push_back("");
  return out;
}

std::string PWX_DisconnectSummary(const PwxDisconnectFigures& f) {
  return "PWX70 DISCONNECT: " + f.reason + " | good=" + N(f.good) + " bad=" + N(f.bad) +
         " age=" + N(f.lastGoodAge) + "ms uptime=" + N(f.uptime) + "ms port=" + N(f.portExists);
}

int64_t PWX_NoteReportSettings() {
  std::lock_guard<std::mutex> hold(gReportSettingsMutex);
  if (gReportSettings.timebase != PWX_TimebaseText) gReportSettings.timebase = PWX_TimebaseText;
  if (gReportSettings.acquisition != PWX_AcquisitionLabel) gReportSettings.acquisition = PWX_AcquisitionLabel;
  gReportSettings.decimationAlgo = decimationAlgo;
  gReportSettings.comPort = pwxComPort;
  return 0;
}

int64_t PWX_ResetPerfCounters() {
  for (int64_t* v : {&PWX_PerfPeriodSum, &PWX_PerfSampleCount, &PWX_PerfLastPass, &PWX_PerfStepSum,
                     &PWX_PerfMaxTime, &PWX_PerfRenderSum, &PWX_PerfBlockCount, &PWX_PerfRenderMax,
                     &PWX_PerfTimeSum, &PWX_PerfSum, &PWX_PerfPeak}) {
    *v = 0;
  }
  PWX_PerfLastLog = plat::ElapsedMs();
  return 0;
}

int64_t PWX70_WritePerfLogLine() {
  if (PWX_TimingStatsFlag == 0) return 0;
  if (plat::ElapsedMs() - PWX_PerfLastLog < kPwxPerfLogIntervalMs) return 0;
  PwxPerfFigures f;
  f.when = plat::LocalNow();
  f.timebase = PWX_TimebaseText;
  f.acquisition = PWX_AcquisitionLabel;
  f.decimationAlgo = decimationAlgo;
  f.loopSum = PWX_PerfPeriodSum;
  f.loopCount = PWX_PerfSampleCount;
  f.loopPeak = PWX_PerfLastPass;
  f.mutexSum = PWX_PerfStepSum;
  f.mutexPeak = PWX_PerfMaxTime;
  f.renderSum = PWX_PerfRenderSum;
  f.renderCount = PWX_PerfBlockCount;
  f.renderPeak = PWX_PerfRenderMax;
  f.blockSum = PWX_PerfTimeSum;
  f.blockCount = PWX_PerfSum;
  f.blockPeak = PWX_PerfPeak;
  bool written;
  {
    std::lock_guard<std::mutex> hold(gDebugLogMutex);
    written = plat::AppendFile(kPwxDebugLogFile, PWX_FormatPerfLine(f) + "\r\n");
  }
  if (written) PWX_ResetPerfCounters();
  return 0;
}

int64_t PWX70_WriteDisconnectReport(const std::string& reason) {
  const int64_t now = plat::ElapsedMs();
  PwxDisconnectFigures f;
  f.when = plat::LocalNow();
  f.reason = reason;
  {
    std::lock_guard<std::mutex> hold(gReportSettingsMutex);
    f.timebase = gReportSettings.timebase;
    f.acquisition = gReportSettings.acquisition;
    f.decimationAlgo = gReportSettings.decimationAlgo;
    f.comPort = gReportSettings.comPort;
  }
  f.uptime = now - PWX_LinkStartTime;
  LastGoodAge = now - LastGoodPacketTime;
  f.lastGoodAge = LastGoodAge;
  f.keepAliveGap = PWX_KeepAliveGap;
  f.keepAlivesSent = KeepAlivesSent;
  f.good = PWX_GoodPackets;
  f.bad = PWX_BadPackets;
  f.resyncs = ResyncCount;
  f.portExists = ALL_IsComPortOpen() ? 1 : 0;
  f.portVanished = PortVanishedCount;
  f.statusUsb = status_USB;
  f.usbLosses = UsbLossCount;
  f.peakBuffer = PWX_PeakBufferBytes;
  f.lastBuffer = PWX_LastBuffer;
  f.zeroReads = ZeroReadCount;
  f.samplePointer = SamplePointer;
  f.sampleBuffer = SampleBuffer;
  f.lastWholeBlock = LastWholeBlock;
  f.threadIterations = PWX_ThreadIterations;
  f.threadAlive = 1;  // the watchdog writes the report from the service thread itself

  const std::string text = JoinLines(PWX_BuildDisconnectReport(f));
  {
    std::lock_guard<std::mutex> hold(gDebugLogMutex);
    if (!plat::WriteFile(kPwxDebugLogFile, text) && !plat::AppendFile(kPwxDebugLogFile, text)) return 0;
  }
  ALL_WriteLog(PWX_DisconnectSummary(f));
  return 0;
}
