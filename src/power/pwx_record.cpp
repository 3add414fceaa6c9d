// The PWX70's recording.
#include "power/pwx_record.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/experiment_files.h"
#include "common/sessions.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "power/pwx_session_files.h"
#include "power/pwx_state.h"
#include "ribbon/recording.h"

namespace {

constexpr int64_t kPeriodMs = 100;
constexpr int64_t kPartJoinMs = 30000;
constexpr const char* kTimeOfDay = "%hh:%ii:%ss";
constexpr const char* kStampMask = "%yyyy-%mm-%ddT%hh:%ii:%ss";
constexpr const char* kNameMask = "%yyyy-%mm-%dd_%hh%ii%ss";

plat::Worker gPartWriter;
std::atomic<bool> gPartFailed{false};   // set by the worker, reported by the main thread
std::string gFailedPart;                // written before gPartFailed is set (release)

std::string FilePart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Saves the full part on the worker: the samples and the head are copied first, so
// the recording goes on at once; the previous part learns its successor afterwards.
void SavePart(const std::string& path, const std::string& previous) {
  PWX_FinishPartWrite();
  auto samples = std::make_shared<PwxSessionSamples>();
  samples->voltage.assign(PWX_SessionVoltage, PWX_SessionVoltage + kSessionSamplesMax);
  samples->current.assign(PWX_SessionCurrent, PWX_SessionCurrent + kSessionSamplesMax);
  samples->timestamp.assign(PWX_SessionTimestamp.data(), PWX_SessionTimestamp.data() + kSessionSamplesMax);
  auto state = std::make_shared<SessionFileState>(ALL_TakeSessionFileState());
  const bool started = gPartWriter.Start([path, previous, samples, state] {
    if (PWX70_WriteSessionFrom(path, *state, *samples) != 1) {
      gFailedPart = path;
      gPartFailed.store(true, std::memory_order_release);
      return;
    }
    if (!previous.empty()) ALL_SetSessionContinuedIn(previous, path);
  });
  if (!started) {   // the last writer never ended: write here rather than lose the part
    ALL_WriteLog("PWX70_RecordStep: the part writer is busy; writing " + path + " now");
    if (PWX70_WriteSessionFrom(path, *state, *samples) != 1) {
      ALL_ReportSaveFailure("PWX70_SaveSessionJson", path);
    } else if (!previous.empty()) {
      ALL_SetSessionContinuedIn(previous, path);
    }
  }
}

// 1,000,000 samples: the part is saved and the recording goes on in the next one.
void SplitRecording() {
  const std::string now = plat::FormatDate(kStampMask, plat::LocalNow());
  const int64_t segment = std::clamp<int64_t>(SegmentIndex, 0, kSegmentSlots - 1);
  SegmentEnd[segment] = SessionSampleCount - 1;
  SegmentEndTime[segment] = now;
  ALL_MakeSessionFolder();
  const std::string path =
      ALL_SessionPartPath(ALL_SessionFolder(), "PWX70", "", false,
                          plat::FormatDate(kNameMask, plat::LocalNow()), ChainSequence);
  SavePart(path, LastSessionPartFile);
  LastSessionPartFile = path;
  ContinuationOf = FilePart(path);
  ChainSequence += 1;
  ALL_ScanSessionFiles();
  SessionSampleCount = 0;
  SegmentIndex = 0;
  SegmentStart[0] = 0;
  SegmentStartTime[0] = now;
}

}  // namespace

int64_t PWX70_TakeResult() {
  const double urms = PWX_Urms.load();
  const double irms = PWX_Irms.load();
  if (PWX_BlockCount >= 0 && PWX_BlockCount < kPwxHistoryBlocks) {
    const int64_t k = PWX_BlockCount;
    PWX_BlockVrms[k] = urms;
    PWX_BlockIrms[k] = irms;
    PWX_BlockFrequency[k] = PWX_Frequency.load();
    PWX_BlockPower[k] = PWX_ActivePower.load();
    PWX_BlockApparentPower[k] = PWX_ApparentPower.load();
    PWX_BlockCount = k + 1;
  }
  PWX_RecordSumVoltage += urms;
  PWX_RecordSumCurrent += irms;
  PWX_RecordSumCount += 1;
  return 0;
}

int64_t PWX70_RecordStep() {
  if (gPartFailed.load(std::memory_order_acquire)) {
    gPartFailed.store(false);
    ALL_ReportSaveFailure("PWX70_SaveSessionJson", gFailedPart);
  }
  const int64_t now = plat::ElapsedMs();
  if (now - PWX_RecordPeriodStart < kPeriodMs) return 0;
  if (PWX_RecordSumCount >= 1) {
    const double n = static_cast<double>(PWX_RecordSumCount);
    PWX_RecordVoltageMean = PWX_RecordSumVoltage / n;
    PWX_RecordCurrentMean = PWX_RecordSumCurrent / n;
  }
  if (IsRecording == 1 && RecordingPaused == 0 && SessionSampleCount >= 0 &&
      SessionSampleCount < kSessionSamplesMax) {
    const int64_t i = SessionSampleCount;
    PWX_SessionVoltage[i] = PWX_RecordVoltageMean;
    PWX_SessionCurrent[i] = PWX_RecordCurrentMean;
    PWX_SessionTimestamp[i] = plat::FormatDate(kTimeOfDay, plat::LocalNow());
    SessionSampleCount = i + 1;
    if (SessionSampleCount == kSessionSamplesMax) SplitRecording();
  }
  PWX_RecordSumVoltage = 0.0;
  PWX_RecordSumCurrent = 0.0;
  PWX_RecordSumCount = 0;
  // The next period starts where this one ended, so that passes that come late (a busy
  // machine) still record one sample per 100 ms; after a longer stall it starts now,
  // rather than storing a burst of the same means.
  const int64_t ended = PWX_RecordPeriodStart + kPeriodMs;
  PWX_RecordPeriodStart = now - ended < kPeriodMs ? ended : now;
  return 0;
}

bool PWX_FinishPartWrite() {
  if (!gPartWriter.Started()) return true;
  const bool ended = gPartWriter.JoinFor(kPartJoinMs);
  if (!ended) ALL_WriteLog("PWX_FinishPartWrite: a session part is still being written");
  if (gPartFailed.load(std::memory_order_acquire)) {
    gPartFailed.store(false);
    ALL_ReportSaveFailure("PWX70_SaveSessionJson", gFailedPart);
  }
  return ended;
}

int64_t PWX_EndThreads() {
  PWX_FinishPartWrite();
  return 0;
}
