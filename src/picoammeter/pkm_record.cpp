// The picoammeters' recording of samples.
#include "picoammeter/pkm_record.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "common/experiment_files.h"
#include "common/pipeline.h"
#include "core/core_state.h"
#include "core/log.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_record_testing.h"
#include "picoammeter/pkm_session_parts.h"
#include "platform/clock.h"

namespace {

// Turns the newest decoded packet into one row of the session record. PKM_PublishSample leaves a
// snapshot and raises a flag under gSampleMutex; a pass of PKM_RecordSample takes that snapshot at
// most once, applies the null offsets and feeds the same corrected values to the peaks, the record
// columns, the stream and the resistances. When the record reaches gSplitSize, Split queues it as
// a finished part and resets the session counters, so that the next sample lands at index 0.
constexpr double kStableLimit = 0.001;   // |rate of change| below this is recorded stable

// The last published packet; PKM_NewSampleFlag is raised and cleared with it held.
std::mutex gSampleMutex;
PkmSample gSample;

// Stays within 1 to kPkmRecordMax, because its setter replaces any other value by kPkmRecordMax.
int64_t gSplitSize = kPkmRecordMax;

std::string Now(const char* mask) { return plat::FormatDate(mask, plat::LocalNow()); }

// The offset counts only while the flag is exactly 1: a reading of 5e-9 with an offset of 1e-9
// then gives 4e-9.
double Corrected(double reading, int64_t nullActive, double offset) {
  return nullActive == 1 ? reading - offset : reading;
}

// Ranges and short flags come from the control state at the moment of storing, the other columns
// from the snapshot. The caller must have checked i.
void Store(int64_t i, const PkmSample& s, double ch1, double ch2) {
  PKM_SampleCh1[i] = ch1;
  PKM_SampleCh2[i] = ch2;
  PKM_SampleRangeCh1[i] = PKM_Ch1RangeFullScale;
  PKM_SampleRangeCh2[i] = PKM_Ch2RangeFullScale;
  // The sign is ignored: -0.0005 gives 1, exactly 0.001 gives 0, and a NaN gives 0 because the
  // comparison is false.
  PKM_SampleStableCh1[i] = std::fabs(s.ch1RateOfChange) < kStableLimit ? 1 : 0;
  PKM_SampleStableCh2[i] = std::fabs(s.ch2RateOfChange) < kStableLimit ? 1 : 0;
  PKM_SampleOverrangeCh1[i] = s.ch1Overrange;
  PKM_SampleOverrangeCh2[i] = s.ch2Overrange;
  PKM_SampleShortCh1[i] = PKM_Ch1ShortOn;
  PKM_SampleShortCh2[i] = PKM_Ch2ShortOn;
  PKM_SampleTimeMs[i] = s.timeMs;
}

void Stream(double ch1, double ch2) {
  ALL_PipelineAddSample(activeInstrument + ":" + DeviceId.SerialID, PKM_IsDualChannelModel(), ch1, ch2, PKM_Ch1RangeFullScale,
                        PKM_SourceVoltageCh1, PKM_SourceOnOffCh1 == "On" ? 1 : 0, PKM_SourceVoltageCh2,
                        PKM_Ch2SourceOnOff == "On" ? 1 : 0, PKM_Ch1NullOffset, PKM_Ch1NullActive == 1 ? 1 : 0,
                        PKM_Ch2NullOffset, PKM_Ch2NullActive == 1 ? 1 : 0, PKM_Ch1Averaging,
                        PKM_Ch2Averaging, PKM_Ch1ShortOn, PKM_Ch2ShortOn);
}

// The record is full: its storage goes to the part writer under the next part name
// (the record goes on in fresh storage), the chain moves on and the next part starts
// empty, all in this call.
void Split() {
  const int64_t k = std::clamp<int64_t>(SegmentIndex, 0, kSegmentSlots - 1);
  // The end is inclusive: a part of 1000 rows closes its segment at 999.
  SegmentEnd[k] = SessionSampleCount - 1;
  SegmentEndTime[k] = Now("%yyyy-%mm-%ddT%hh:%ii:%ss");
  if (!ALL_MakeSessionFolder()) ALL_WriteLog("PKM_RecordSample: cannot make " + ALL_SessionFolder());
  const std::string name = ALL_SanitiseFileNamePart(DeviceId.SerialID) + "_" + Now("%yyyy-%mm-%dd_%hh%ii%ss") +
                           "_part" + std::to_string(ChainSequence) + ".json";
  PkmSessionPart part;
  part.path = ALL_SessionFolder() + name;
  part.head = ALL_TakeSessionFileState();   // the chain values before this split
  part.settings = PKM_TakeSessionSettings();
  part.blocks = PKM_TakeRecordBlocks();
  part.count = SessionSampleCount;
  // Copied out first, since the move below leaves part.path unspecified and the chain still needs
  // it.
  const std::string path = part.path;
  // LastSessionPartFile still names the previous part here, so it may be overwritten only after
  // this call.
  PKM_QueueSessionPart(std::move(part), LastSessionPartFile);

  LastSessionPartFile = path;
  ContinuationOf = name;
  ChainSequence += 1;
  SessionSampleCount = 0;
  SegmentIndex = 0;
  SegmentStart[0] = 0;
  SegmentStartTime[0] = Now("%yyyy-%mm-%ddT%hh:%ii:%ss");
}

}  // namespace

void PKM_PublishSample(const PkmSample& sample) {
  // One lock covers the values and the flag, so the recorder cannot see the flag raised over a
  // half-written snapshot. An untaken packet is replaced by the newer one.
  std::lock_guard<std::mutex> hold(gSampleMutex);
  gSample = sample;
  PKM_NewSampleFlag = 1;
}

int64_t PKM_RecordSample() {
  PkmSample s;
  bool take = false;
  {
    std::lock_guard<std::mutex> hold(gSampleMutex);
    // The flag is lowered only when the packet is taken, so a pass without a new packet stores and
    // streams nothing.
    take = IsRecording == 1 && RecordingPaused == 0 && PKM_NewSampleFlag == 1;
    if (take) {
      PKM_NewSampleFlag = 0;
      s = gSample;
    }
  }
  // Without a packet to store, the live readings still drive the peaks and resistances.
  if (!take) {
    s.ch1Reading = PKM_Ch1Reading;
    s.ch2Reading = PKM_Ch2Reading;
  }
  const double ch1 = Corrected(s.ch1Reading, PKM_Ch1NullActive, PKM_Ch1NullOffset);
  const double ch2 = Corrected(s.ch2Reading, PKM_Ch2NullActive, PKM_Ch2NullOffset);

  // The old peak is the first argument, so a NaN reading compares false and leaves it unchanged.
  PKM_Ch1PeakPositive = std::max(PKM_Ch1PeakPositive, ch1);
  PKM_Ch1PeakNegative = std::min(PKM_Ch1PeakNegative, ch1);
  PKM_Ch2PeakPositive = std::max(PKM_Ch2PeakPositive, ch2);
  PKM_Ch2PeakNegative = std::min(PKM_Ch2PeakNegative, ch2);

  if (take) {
    if (SessionSampleCount >= 0 && SessionSampleCount < gSplitSize) {
      Store(SessionSampleCount, s, ch1, ch2);
      SessionSampleCount += 1;
      if (SessionSampleCount >= gSplitSize) Split();
    }
    Stream(ch1, ch2);
  }

  // A zero current would divide by zero, so it yields resistance 0; 10 V at 2e-6 A yields 5e6
  // ohms.
  PKM_Ch1Resistance = ch1 != 0.0 ? PKM_SourceVoltageCh1 / ch1 : 0.0;
  PKM_Ch2Resistance = ch2 != 0.0 ? PKM_SourceVoltageCh2 / ch2 : 0.0;
  return 0;
}

void PKM_ResetPeak(int channel, bool positive) {
  const double reading = channel == 2 ? PKM_Ch2Reading.load() : PKM_Ch1Reading.load();
  double& peak = channel == 2 ? (positive ? PKM_Ch2PeakPositive : PKM_Ch2PeakNegative)
                              : (positive ? PKM_Ch1PeakPositive : PKM_Ch1PeakNegative);
  peak = reading;
}

void PKM_SetSplitSizeForTest(int64_t n) { gSplitSize = n <= 0 || n > kPkmRecordMax ? kPkmRecordMax : n; }
