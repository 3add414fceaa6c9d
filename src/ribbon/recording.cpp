// The recorder's commands and the session browser tile.
#include "ribbon/recording.h"

#include <algorithm>
#include <string>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "common/experiment_files.h"
#include "common/sessions.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/model_row.h"
#include "graph/hit_ids.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "ribbon/compose.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_state.h"

namespace {

constexpr int64_t kTopicGraphDisplay = 20;
constexpr int64_t kLastSegment = kSegmentSlots - 1;
constexpr int64_t kStopLookMs = 1500;   // Run/Stop shows its stopping look this long
constexpr int64_t kFirstSessionStep = -999999;
constexpr int64_t kLastSessionStep = 999999;
constexpr const char* kSessionPattern = "Session Files (*.json)|*.json|All Files (*.*)|*.*";

std::string SegmentTime() { return plat::FormatDate("%yyyy-%mm-%ddT%hh:%ii:%ss", plat::LocalNow()); }

// The segment in use, kept inside the arrays whatever a loaded session left behind.
int64_t CurrentSegment() { return std::clamp<int64_t>(SegmentIndex, 0, kLastSegment); }

void RangeTexts(const CommandProfile& p, std::string* ch1, std::string* ch2) {
  ch1->clear();
  ch2->clear();
  if (p.rangeTexts != nullptr) p.rangeTexts(ch1, ch2);
}

// Opens segment k at the current sample count.
void OpenSegment(const CommandProfile& p, int64_t k) {
  SegmentStart[k] = SessionSampleCount;
  SegmentStartTime[k] = SegmentTime();
  RangeTexts(p, &SegmentCh1RangeTo[k], &SegmentCh2RangeTo[k]);
}

// A pause or a stop ends the segment in use at the last sample recorded.
void CloseSegment(const CommandProfile& p) {
  const int64_t k = CurrentSegment();
  SegmentEnd[k] = SessionSampleCount - 1;
  SegmentEndTime[k] = SegmentTime();
  RangeTexts(p, &SegmentCh1RangeFrom[k], &SegmentCh2RangeFrom[k]);
}

// A resume opens the next segment. With every segment in use the recording goes on in
// the last one, which then reaches from its start to the next pause or stop.
void OpenNextSegment(const CommandProfile& p) {
  if (SegmentIndex >= kLastSegment) {
    SegmentIndex = kLastSegment;
    ALL_WriteLog("ALL_PressRecordRunStop: warning: all " + std::to_string(kSegmentSlots) +
                 " segments in use; the recording goes on in the last one");
    return;
  }
  SegmentIndex = CurrentSegment() + 1;
  OpenSegment(p, SegmentIndex);
}

void Resume(const CommandProfile& p) {
  RecordingPaused = 0;
  IsRecording = 1;
  RecordingState = 1;
  OpenNextSegment(p);
}

void Start(const CommandProfile& p) {
  IsRecording = 1;
  ExperimentId = ALL_MakeExperimentId();
  RecordingState = 1;
  ExperimentSampleCount = 0;
  RecordingPaused = 0;
  SegmentIndex = 0;
  SessionSampleCount = 0;
  OpenSegment(p, 0);
}

// Writes the session file of a stopped recording: the last part of a split recording
// under its part name, linked from the part before it; otherwise under the saver's own
// name. 1 when written.
int64_t SaveSession(const CommandProfile& p) {
  if (ChainSequence > 0 && !LastSessionPartFile.empty()) {
    if (!ALL_MakeSessionFolder()) {
      ALL_WriteLog("ALL_PressRecordRunStop: cannot make the folder " + ALL_SessionFolder());
    }
    const std::string stamp = plat::FormatDate("%yyyy-%mm-%dd_%hh%ii%ss", plat::LocalNow());
    const std::string path = ALL_SessionPartPath(ALL_SessionFolder(), activeInstrument,
                                                 DeviceId.SerialID, p.partNamedBySerial, stamp,
                                                 ChainSequence);
    const int64_t saved = p.saveSession(path);
    // Only a part that exists may be named as the continuation of the one before.
    if (saved == 1) ALL_SetSessionContinuedIn(LastSessionPartFile, path);
    return saved;
  }
  return p.saveSession("");
}

void Stop(const CommandProfile& p) {
  CloseSegment(p);
  IsRecording = 0;
  RecordingPaused = 0;
  TRX_HaltTime = plat::ElapsedMs() + kStopLookMs;
  ExperimentSampleCount = SessionSampleCount;
  const int64_t experimentSaved =
      p.saveExperiment != nullptr ? p.saveExperiment(ExperimentId) : 0;
  const int64_t sessionSaved = p.saveSession != nullptr ? SaveSession(p) : 0;
  ContinuationOf.clear();
  ContinuedIn.clear();
  LastSessionPartFile.clear();
  ChainSequence = 0;
  ALL_ScanSessionFiles();
  // The record counts as saved (so that it is not saved twice) only when it was.
  if (p.stopMarksSaved && experimentSaved == 1 && sessionSaved == 1) SessionLoadedFlag = 1;
  RecordingState = 0;
}

// The session file chosen in the requester, loaded with the model's loader.
void ChooseSessionFile() {
  const std::string file = plat::OpenFileDialog(
      "Select Session File", "sessions\\" + activeInstrument + "\\", kSessionPattern);
  if (file.empty()) return;
  const ModelRow& row = ALL_ActiveModelRow();
  // A file the loader refuses (a recording runs, a damaged file) leaves the record on
  // display as it was and must not mark it as loaded.
  int64_t (*load)(std::string_view) = row.Ops().loadSession;
  if (load != nullptr && load(file) != 1) return;
  SessionLoadedFlag = 1;
  ALL_ComposeMainDisplay();
}

}  // namespace

std::string ALL_SessionPartPath(std::string_view folder, std::string_view model,
                                std::string_view serial, bool namedBySerial,
                                std::string_view stamp, int64_t sequence) {
  std::string path(folder);
  if (namedBySerial) {
    path += ALL_SanitiseFileNamePart(serial);   // the instrument's text, not a path
  } else {
    path += model;
    path += "_Session";
  }
  path += "_";
  path += stamp;
  path += "_part" + std::to_string(sequence) + ".json";
  return path;
}

int64_t ALL_PressRecordRunStop(const CommandProfile& profile) {
  if (profile.recordTopic >= 0) HelpTopic = profile.recordTopic;
  if (RecordingPaused == 1) {
    Resume(profile);
  } else if (IsRecording == 1) {
    Stop(profile);
  } else {
    if (profile.stopMarksSaved && SessionLoadedFlag == 1) SessionLoadedFlag = 0;
    if (RecordingState == 0) Start(profile);
  }
  return 0;
}

int64_t ALL_PressRecordPause(const CommandProfile& profile) {
  HelpTopic = kTopicGraphDisplay;
  if (IsRecording == 1 && RecordingPaused == 0) {
    RecordingPaused = 1;
    RecordingState = 2;
    CloseSegment(profile);
  } else if (RecordingPaused == 1) {
    RecordingPaused = 0;
    RecordingState = 1;
    OpenNextSegment(profile);
  }
  return 0;
}

int64_t ALL_PressSessionTile(int64_t hitId) {
  HelpTopic = kTopicGraphDisplay;
  if (hitId == kHitSessionTile.left()) {
    ALL_StepSessionFile(-1);
  } else if (hitId == kHitSessionTile.right()) {
    ALL_StepSessionFile(1);
  } else if (hitId == kHitSessionTile.value()) {
    ChooseSessionFile();
  } else if (hitId == kHitSessionTile.belowLeft()) {
    ALL_StepSessionFile(kFirstSessionStep);
  } else if (hitId == kHitSessionTile.belowRight()) {
    ALL_StepSessionFile(kLastSessionStep);
  }
  return 0;
}
