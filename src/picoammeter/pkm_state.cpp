// Storage and initial values of the picoammeters' state.
#include "picoammeter/pkm_state.h"

#include <algorithm>
#include <utility>

#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_download.h"
#include "picoammeter/pkm_controls.h"
#include "platform/large_block.h"

// Settings members: given their defaults by ALL_ResetSettings, not by PKM_ResetState.
int64_t pkm600ComPort, pkm620ComPort, autoRunOnConnect, measurementCount;
double upThreshold, downThreshold;

// These control values are zero or empty until PKM_ResetState gives them their working start
// values.
int64_t PKM_Ch1RangeIndex, PKM_Ch2RangeIndex;
std::string PKM_Ch1RangeLabel, PKM_Ch2RangeLabel;
double PKM_Ch1RangeFullScale, PKM_Ch2RangeFullScale;
float PKM_SourceVoltageCh1, PKM_SourceVoltageCh2;
std::string PKM_Ch1SourcePolarity, PKM_Ch2SourcePolarity;
std::string PKM_SourceOnOffCh1, PKM_Ch2SourceOnOff;
std::string PKM_Ch1SourceText, PKM_Ch2SourceLabel;
int64_t PKM_Ch1ShortOn, PKM_Ch2ShortOn;
int64_t PKM_Ch1NullActive, PKM_Ch2NullActive;
double PKM_Ch1NullOffset, PKM_Ch2NullOffset;
int64_t PKM_Ch1Averaging, PKM_Ch2Averaging;
int64_t modeChanOne, modeChanTwo;
double pkmSampleRate;
double PKM_SampleRateHz;
std::string PKM_SampleRateLabel;
int64_t PKM_AveragingIndex, PKM_AveragingCount;
std::string PKM_AveragingLabel;
int64_t timebaseIndex;
std::string PKM_TimebaseText;
double PKM_WindowSeconds;
int64_t yScaleIndex;
std::string PKM_YScaleLabel;
double PKM_GraphYSpan;
int64_t PKM_GangRange, PKM_GangSourceFlag;
double PKM_RangeFullScale[kPkmRangeCount];
std::string pkmGraphTitle;
int64_t yAxisMode;

std::string PKM_SourceOutputState;
int64_t PKM_EraseCalRequest, PKM_CommandRequest, PKM_CalModeFlag, PKM_CalValueA, PKM_CalValueB;

PkmDecoderInputs PKM_DecoderInputs;

// Atomic, so one thread may store a value while another reads it. The rings, ring positions and
// fill counts further down are plain variables and must not be written by one thread while another
// uses them.
std::atomic<int64_t> PKM_PacketStatusWord, PKM_CalStreamFlag, PKM_CalSyncFlag, PKM_CalDataWord;
std::atomic<int64_t> PKM_Ch1AdcCode, PKM_Ch2AdcCode;
std::atomic<double> PKM_Ch1Current, PKM_Ch2Current;
std::atomic<double> PKM_Ch1AveragedAdcCode, PKM_Ch2AveragedAdcCode;
std::atomic<double> PKM_Ch1Reading, PKM_Ch2Reading;
std::atomic<double> PKM_Ch1RateOfChange, PKM_Ch2RateOfChange;
std::atomic<int64_t> PKM_Ch1Overrange, PKM_Ch2Overrange;
std::atomic<int64_t> PKM_PacketTimeMs;
std::atomic<int64_t> PKM_NewSampleFlag, PKM_AutoRangePending, PKM_AutoRunPending;
double PKM_Ch1CodeRing[kPkmRingEntries], PKM_Ch2CodeRing[kPkmRingEntries];
double PKM_Ch1CurrentRing[kPkmRingEntries], PKM_Ch2CurrentRing[kPkmRingEntries];
int64_t PKM_Ch1RingIndex, PKM_Ch2RingIndex;
int64_t PKM_AverageFillA, PKM_AverageFillB;
double PKM_Ch1PreviousAverage, PKM_Ch2PreviousAverage;

std::atomic<int64_t> PKM_CalDownloadState;
int64_t PKM_CalDownloadIndex;
int64_t PKM_CalDownloadA[kPkmDownloadSlots], PKM_CalDownloadB[kPkmDownloadSlots];
int64_t PKM_CalStreamCycleCount;
std::atomic<int64_t> PKM_CalDownloadStatusCode;
std::string PKM_LinkCalibrationFile;
std::string PKM_CalDownloadStatusText;

int64_t PKM_AutoRangeCountCh1, PKM_AutoRangeCountCh2, PKM_Ch1AutoRangeCount, PKM_Ch2AutoRangeCount;

std::string PKM_Ch1StabilityText, PKM_Ch2StabilityText, PKM_Ch1OverloadText, PKM_Ch2OverloadText;
int64_t PKM_Ch1StableThreshold, PKM_Ch2StableThreshold;
// These pointers own nothing; they point into gRecordBlocks. PKM_TakeRecordBlocks moves all eleven
// to new storage, so a copy of a pointer kept across that call still refers to the blocks that
// were handed out.
double *PKM_SampleCh1, *PKM_SampleCh2, *PKM_SampleRangeCh1, *PKM_SampleRangeCh2;
int64_t *PKM_SampleStableCh1, *PKM_SampleStableCh2, *PKM_SampleOverrangeCh1, *PKM_SampleOverrangeCh2;
int64_t *PKM_SampleShortCh1, *PKM_SampleShortCh2, *PKM_SampleTimeMs;

namespace {

// Main thread: the blocks the arrays above point to.
PkmRecordBlocks gRecordBlocks;

// Allocates storage for one empty record. The braces fill the members by position, so the order
// has to match the declaration of PkmRecordBlocks: four blocks of doubles, then seven of int64_t.
PkmRecordBlocks FreshBlocks() {
  const auto block = [](size_t entry) { return plat::ZeroedBlock(static_cast<size_t>(kPkmRecordSlots) * entry); };
  constexpr size_t kReal = sizeof(double);
  constexpr size_t kInt = sizeof(int64_t);
  return {block(kReal), block(kReal), block(kReal), block(kReal), block(kInt), block(kInt),
          block(kInt),  block(kInt),  block(kInt),  block(kInt),  block(kInt)};
}

// Has to follow every replacement of gRecordBlocks; otherwise new samples would be written into
// blocks that now belong to someone else or are already freed.
void PointArrays() {
  const PkmRecordBlocks& b = gRecordBlocks;
  PKM_SampleCh1 = b.ch1.As<double>();
  PKM_SampleCh2 = b.ch2.As<double>();
  PKM_SampleRangeCh1 = b.range1.As<double>();
  PKM_SampleRangeCh2 = b.range2.As<double>();
  PKM_SampleStableCh1 = b.stable1.As<int64_t>();
  PKM_SampleStableCh2 = b.stable2.As<int64_t>();
  PKM_SampleOverrangeCh1 = b.over1.As<int64_t>();
  PKM_SampleOverrangeCh2 = b.over2.As<int64_t>();
  PKM_SampleShortCh1 = b.short1.As<int64_t>();
  PKM_SampleShortCh2 = b.short2.As<int64_t>();
  PKM_SampleTimeMs = b.timeMs.As<int64_t>();
}

// The record exists from start-up on.
[[maybe_unused]] const bool gRecordMapped = [] {
  // Runs during static initialisation. gRecordBlocks is defined earlier in this file and is
  // therefore already constructed, and the array pointers have no initialiser that could overwrite
  // what is set here.
  gRecordBlocks = FreshBlocks();
  PointArrays();
  return true;
}();

}  // namespace

// Swaps in an empty record and gives the full one to the caller, who then owns it and can pass it
// to another thread. The new blocks are allocated before the exchange, so the old record stays in
// place until they exist. The number of valid samples is not returned or reset here; the caller
// has to keep track of it.
PkmRecordBlocks PKM_TakeRecordBlocks() {
  PkmRecordBlocks full = std::exchange(gRecordBlocks, FreshBlocks());
  PointArrays();
  return full;
}

// Needs its -1 from the start, not only after a reset. ResetDownloadAndReadouts sets the same
// value, and the two have to stay equal.
int64_t PKM_OverviewSelectionStart = -1;

double PKM_Ch1PeakPositive, PKM_Ch1PeakNegative, PKM_Ch2PeakPositive, PKM_Ch2PeakNegative;
double PKM_Ch1Resistance, PKM_Ch2Resistance;

namespace {

// Index into kPkmFullScale, used below for the controls and the decoder inputs alike.
constexpr int64_t kRange2mA = 7;
constexpr int64_t kInitialAveraging = 2;
constexpr int64_t kInitialStableThreshold = 5;

// Sets indexes, texts and derived values separately and computes hardly anything from another, so
// a changed start value has to be changed in every variable that expresses it.
void ResetControls() {
  PKM_Ch1RangeIndex = kRange2mA;
  PKM_Ch2RangeIndex = kRange2mA;
  PKM_Ch1RangeLabel.clear();
  PKM_Ch2RangeLabel.clear();
  PKM_Ch1RangeFullScale = kPkmFullScale[kRange2mA];
  PKM_Ch2RangeFullScale = kPkmFullScale[kRange2mA];
  PKM_SourceVoltageCh1 = 0.0f;
  PKM_SourceVoltageCh2 = 0.0f;
  PKM_Ch1SourcePolarity = "Positive";
  PKM_Ch2SourcePolarity = "Positive";
  PKM_SourceOnOffCh1 = "Off";
  PKM_Ch2SourceOnOff = "Off";
  PKM_Ch1SourceText.clear();
  PKM_Ch2SourceLabel.clear();
  PKM_Ch1ShortOn = 0;
  PKM_Ch2ShortOn = 0;
  PKM_Ch1NullActive = 0;
  PKM_Ch2NullActive = 0;
  PKM_Ch1NullOffset = 0.0;
  PKM_Ch2NullOffset = 0.0;
  PKM_Ch1Averaging = kInitialAveraging;
  PKM_Ch2Averaging = kInitialAveraging;
  modeChanOne = 1;
  modeChanTwo = 1;
  // The choice, limited to 0 to 2 in setup files, and the rate in hertz are a pair: choice 1 goes
  // with 10 Hz.
  pkmSampleRate = 1.0;
  PKM_SampleRateHz = 10.0;
  PKM_SampleRateLabel.clear();
  PKM_AveragingIndex = 0;
  PKM_AveragingCount = 1;
  PKM_AveragingLabel.clear();
  // Index, caption and window length describe one time base: index 5 is "5s/div", and a window of
  // 25 s is five such divisions.
  timebaseIndex = 5;
  PKM_TimebaseText = "5s/div";
  PKM_WindowSeconds = 25.0;
  // Index 0, the caption "AUTO" and a span of 0 belong together as the automatic scale.
  yScaleIndex = 0;
  PKM_YScaleLabel = "AUTO";
  PKM_GraphYSpan = 0.0;
  PKM_GangRange = 0;
  PKM_GangSourceFlag = 0;
  std::ranges::fill(PKM_RangeFullScale, 0.0);
  pkmGraphTitle = "Current vs Time";
  yAxisMode = 0;

  PKM_SourceOutputState = "On";
  PKM_EraseCalRequest = 0;
  PKM_CommandRequest = 0;
  PKM_CalModeFlag = 0;
  PKM_CalValueA = 0;
  PKM_CalValueB = 0;

  // The decoder has its own copies of range and averaging. They start from the same constants as
  // the control values above, so both sides agree after a reset.
  PKM_DecoderInputs.ch1Range = kRange2mA;
  PKM_DecoderInputs.ch2Range = kRange2mA;
  PKM_DecoderInputs.ch1Averaging = kInitialAveraging;
  PKM_DecoderInputs.ch2Averaging = kInitialAveraging;
  PKM_DecoderInputs.adcMode = 0;
  PKM_DecoderInputs.autoRunOnConnect = 0;
  PKM_DecoderInputs.isRecording = 0;
}

// Clears the decoder's results and averaging history. Each atomic is stored on its own, so a
// thread reading meanwhile may see a mix of old values and zeros, and the plain rings must not be
// in use by another thread.
void ResetDecoder() {
  // Lists pointers because atomics cannot be copied. A braced list needs a single type, hence one
  // loop for the integers and another for the reals.
  for (auto* v : {&PKM_PacketStatusWord, &PKM_CalStreamFlag, &PKM_CalSyncFlag, &PKM_CalDataWord,
                  &PKM_Ch1AdcCode, &PKM_Ch2AdcCode, &PKM_Ch1Overrange, &PKM_Ch2Overrange, &PKM_PacketTimeMs,
                  &PKM_NewSampleFlag, &PKM_AutoRangePending, &PKM_AutoRunPending}) {
    v->store(0);
  }
  for (auto* v : {&PKM_Ch1Current, &PKM_Ch2Current, &PKM_Ch1AveragedAdcCode, &PKM_Ch2AveragedAdcCode,
                  &PKM_Ch1Reading, &PKM_Ch2Reading, &PKM_Ch1RateOfChange, &PKM_Ch2RateOfChange}) {
    v->store(0.0);
  }
  for (double* ring : {PKM_Ch1CodeRing, PKM_Ch2CodeRing, PKM_Ch1CurrentRing, PKM_Ch2CurrentRing}) {
    // In the list each ring is only a pointer and has lost its size, so the length is given
    // explicitly and all four rings must have kPkmRingEntries entries.
    std::fill(ring, ring + kPkmRingEntries, 0.0);
  }
  // Positions and fill counts go back together with the ring contents, so that averaging does not
  // continue from a state that no longer matches the cleared rings.
  PKM_Ch1RingIndex = 0;
  PKM_Ch2RingIndex = 0;
  PKM_AverageFillA = 0;
  PKM_AverageFillB = 0;
  PKM_Ch1PreviousAverage = 0.0;
  PKM_Ch2PreviousAverage = 0.0;
}

// Clears the calibration download, the auto-range counters and the readouts. The recorded samples
// are left as they are.
void ResetDownloadAndReadouts() {
  PKM_CalDownloadState = 0;
  PKM_CalDownloadIndex = 0;
  std::ranges::fill(PKM_CalDownloadA, 0);
  std::ranges::fill(PKM_CalDownloadB, 0);
  PKM_CalStreamCycleCount = 0;
  PKM_CalDownloadStatusCode = kPkmCalNone;
  PKM_LinkCalibrationFile.clear();
  PKM_CalDownloadStatusText.clear();

  PKM_AutoRangeCountCh1 = 0;
  PKM_AutoRangeCountCh2 = 0;
  PKM_Ch1AutoRangeCount = 0;
  PKM_Ch2AutoRangeCount = 0;

  PKM_Ch1StabilityText.clear();
  PKM_Ch2StabilityText.clear();
  PKM_Ch1OverloadText.clear();
  PKM_Ch2OverloadText.clear();
  PKM_Ch1StableThreshold = kInitialStableThreshold;
  PKM_Ch2StableThreshold = kInitialStableThreshold;
  PKM_Ch1PeakPositive = 0.0;
  PKM_Ch1PeakNegative = 0.0;
  PKM_Ch2PeakPositive = 0.0;
  PKM_Ch2PeakNegative = 0.0;
  PKM_OverviewSelectionStart = -1;
  PKM_Ch1Resistance = 0.0;
  PKM_Ch2Resistance = 0.0;
}

}  // namespace

// Has to run before the state is used: the zeros of static storage are not the start values, as
// the range index would be 0 instead of 7 and the polarity texts empty instead of "Positive".
// Calibration values have their own reset, called last.
void PKM_ResetState() {
  ResetControls();
  ResetDecoder();
  ResetDownloadAndReadouts();
  PKM_ResetCalibrationState();
}
