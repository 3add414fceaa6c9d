// Storage and initial values of the power analysers' shared state.
#include "power/pwx_state.h"

#include <algorithm>

#include "platform/large_block.h"
#include "power/calibration/pwx_cal_state.h"

namespace {

// Defines the power analysers' shared globals and puts them into their starting state.
// PWX_ResetState runs four local reset steps, grouped by display, ring and results, commands and
// block processing, and selections with recording and timing, then resets the calibration state
// kept elsewhere. Values published between threads are atomics, one group of sums has a mutex, and
// the rest are plain variables that rely on their users for thread discipline. The large sample
// arrays are references to separately obtained blocks. A variable added here also needs a line in
// one of the reset steps, or it keeps its value across a reset.
constexpr double kDefaultVoltageRangeV = 300.0;   // volts
constexpr double kDefaultCurrentRangeA = 10.0;    // amperes

}  // namespace

// Settings members: given their defaults by ALL_ResetSettings, not by PWX_ResetState.
int64_t pwxComPort;
// The settings window stores these from fixed tables: averaging item 3, for example, sets
// triggerAvg to 0.1. An item outside its table leaves the value alone.
double triggerAvg, triggerLevel;
std::string syncSrc, triggerEdge;

// Five parallel arrays with kReadoutSlots entries each; the reset empties them together.
int64_t PWX_ReadoutBox[kReadoutSlots][kReadoutBoxFields];
std::string PWX_ReadoutValue[kReadoutSlots];
std::string PWX_ReadoutSymbol[kReadoutSlots];
std::string PWX_ReadoutDescription[kReadoutSlots];
std::string PWX_ReadoutUnit[kReadoutSlots];

// Like the other plain globals here, the ranges are zero at program start; 300 V and 10 A apply
// only after PWX_ResetState has run.
double PWX_VoltageRange;
double PWX_CurrentRange;
int64_t PWX_ViewFlag1;
int64_t PWX_LayoutFlag1;
int64_t PWX_ViewMode;
int64_t PWX_LayoutCode;
int64_t PWX_BigNumberFirst;
int64_t PWX_BigNumberLast;
int64_t PWX_LayoutTextHeight;
int64_t PWX_LayoutValueA;
int64_t PWX_LayoutValueB;
int64_t PWX_BigTextHeight;
int64_t PWX_BigNumberGap;
int64_t PWX_VoltageTraceOn;
int64_t PWX_ShowCurrentTrace;
int64_t PWX_TimingStatsFlag;
// A one-shot request: PWX_HandleSettingsWindow sets it back to 0 when it sees 1, then closes the
// window.
int64_t PWX_CloseWindowRequest;
// Kept in setup files with the range 0 to 1 and default 0; the timing log takes 1 as LTTB and
// other values as Min/Max.
int64_t decimationAlgo;

// Bound as references to arrays, not pointers, so the length stays part of the type and the
// zeroing helper can be given the array alone.
double (&PWX_VoltageSamples)[kPwxRingSamples] = plat::LargeArray<double[kPwxRingSamples]>();
double (&PWX_CurrentSamples)[kPwxRingSamples] = plat::LargeArray<double[kPwxRingSamples]>();
std::atomic<int64_t> SampleBuffer;
std::atomic<int64_t> LastWholeBlock;
std::atomic<int64_t> PWX_NewestBlock;
std::atomic<int64_t> PWX_ProcessedBlock;
std::atomic<int64_t> PWX_DecimationValid;
// Not atomic, unlike the ring counters above, so access from more than one thread needs other
// synchronisation.
int64_t SamplePointer;

// Each value array has a position array of the same length. The reset passes them as pointers and
// fills kPwxBucketSlots entries, so an array of another length must not join those lists.
double PWX_BucketVLow[kPwxBucketSlots];
int64_t PWX_BucketVLowPos[kPwxBucketSlots];
double PWX_BucketVHigh[kPwxBucketSlots];
int64_t PWX_BucketVHighPos[kPwxBucketSlots];
double PWX_BucketILow[kPwxBucketSlots];
int64_t PWX_BucketILowPos[kPwxBucketSlots];
double PWX_BucketIHigh[kPwxBucketSlots];
int64_t PWX_BucketIHighPos[kPwxBucketSlots];
int64_t PWX_DecimatedCount;
double PWX_Trace1Min;
double PWX_DecimatedMax1;
double PWX_BlockMinimum;
double PWX_Trace2Max;
double PWX_GraphPrevTimebase;
int64_t PWX_GraphPrevPlotWidth;
int64_t PWX_GraphPrevNewest;
double PWX_CurrentAxisSign;
double PWX_CurrentAxisMantissa;
double PWX_CurrentAxisDecade;
std::string PWX_CurrentAxisPrefix;

// Each figure is atomic on its own, not the set: a reader may pair a new PWX_Urms with a PWX_Irms
// from the result before.
std::atomic<double> PWX_Urms;
std::atomic<double> PWX_Irms;
std::atomic<double> PWX_ActivePower;
std::atomic<double> PWX_ApparentPower;
std::atomic<double> PWX_ReactivePower;
std::atomic<double> PWX_PowerFactor;
std::atomic<double> PWX_Frequency;
std::atomic<double> PWX_VoltagePeakPos;
std::atomic<double> PWX_VoltagePeakNeg;
std::atomic<double> PWX_CurrentPeakPos;
std::atomic<double> PWX_CurrentPeakNeg;

std::string PWX_RxLineBuffer;
// These thirteen counters are cleared through the pointer list in ResetRingAndResults; one left
// out of that list would carry its count into the next run.
std::atomic<int64_t> PWX_ParseStatus;
std::atomic<int64_t> PWX_ResultPacketCount;
std::atomic<int64_t> PWX_SamplePacketCount;
std::atomic<int64_t> PWX_GoodPackets;
std::atomic<int64_t> PWX_BadPackets;
std::atomic<int64_t> ResyncCount;
std::atomic<int64_t> ZeroReadCount;
std::atomic<int64_t> PortVanishedCount;
std::atomic<int64_t> UsbLossCount;
std::atomic<int64_t> PWX_PeakBufferBytes;
std::atomic<int64_t> PWX_LastBuffer;
std::atomic<int64_t> LastGoodAge;
std::atomic<int64_t> PWX_LinkStartTime;
int64_t PWX_ShownResultCount;

std::string PWX_CommsState;
int64_t PWX_VoltageGainCode;
int64_t PWX_CurrentGain;
int64_t PWX_StoreCalRequest;
int64_t PWX_EraseCalRequest;
int64_t PWX_CalUploadRequest;
int64_t CalWritePending;
int64_t PWX_ConnectStep;
int64_t PWX_ConnectStepTime;

double PWX_BlkVoltageMax;
double PWX_BlkVoltageMin;
double PWX_BlkCurrentMax;
double PWX_BlkCurrentMin;
// The settings window shows these two means and, on a capture button, copies one into the row's
// ADC field with three decimals.
double PWX_BlkVoltageMean;
double PWX_BlkCurrentMean;
double PWX_BlkVoltageRms;
double PWX_BlkCurrentRms;
double PWX_BlkPowerMean;
double PWX_FilterX1;
double PWX_FilterX2;
double PWX_FilterY1;
double PWX_FilterY2;
double PWX_FilterPrevOutput;
int64_t PWX_CrossingCount;
double PWX_CrossingStart;
double (&PWX_BlockVrms)[kPwxHistorySlots] = plat::LargeArray<double[kPwxHistorySlots]>();
double (&PWX_BlockIrms)[kPwxHistorySlots] = plat::LargeArray<double[kPwxHistorySlots]>();
double (&PWX_BlockFrequency)[kPwxHistorySlots] = plat::LargeArray<double[kPwxHistorySlots]>();
double (&PWX_BlockPower)[kPwxHistorySlots] = plat::LargeArray<double[kPwxHistorySlots]>();
double (&PWX_BlockApparentPower)[kPwxHistorySlots] = plat::LargeArray<double[kPwxHistorySlots]>();
// Number of history entries in use. Writers must keep it above every index they fill, because the
// reset clears only the entries below it.
int64_t PWX_BlockCount;

double PWX_LastVoltageRange;
double PWX_LastCurrentRange;
double PWX_VoltageCalGain;
double PWX_VoltageCalOffset;
double PWX_CurrentCalGain;
double PWX_CurrentCalOffset;
int64_t PWX_TimebaseIndex;
std::string PWX_TimebaseText;
double PWX_TimebaseSeconds;
int64_t PWX_AcquisitionIndex;
std::string PWX_AcquisitionLabel;
double PWX_AcquisitionSeconds;
int64_t PWX_AcquisitionFactor;

int64_t PWX_RecordRequest;
int64_t PWX_SynthStartTime;
double PWX_AcqSumV2;
double PWX_AcqSumI2;
double PWX_AcqSumP;
int64_t PWX_AcqBlockCount;
int64_t PWX_AcqSampleCount;

int64_t PWX_SynthColumn1[kPwxSynthSlots];
double PWX_SynthColumn2[kPwxSynthSlots];
int64_t PWX_SynthColumn3[kPwxSynthSlots];
double PWX_SynthColumn4[kPwxSynthSlots];
double PWX_SynthColumn5[kPwxSynthSlots];
double PWX_SynthColumn6[kPwxSynthSlots];
double PWX_SynthColumn7[kPwxSynthSlots];

int64_t PWX_ValueTableMode;
// Guards the two sums, the count and the period start below, which belong together: a sum read
// with another period's count would give a wrong mean.
std::mutex PWX_AdcSumMutex;
double PWX_RateAccumulator;
double PWX_AverageSum;
std::atomic<int64_t> PWX_CurrentAdcCount;
int64_t PWX_RatePeriodStart;
// The settings window shows these two as whole numbers, cut and not rounded: 1234.9 appears as
// 1234, and a value that is not finite as 0.
double PWX_VoltageAdc;
double PWX_CurrentAdcAverage;
int64_t PWX_AdcMeansCount;
double PWX_LastValueA;
double PWX_LastValueB;
// The session loader copies up to kSessionSamplesMax samples into these arrays, so
// kPwxSessionSlots must not be smaller than that.
double (&PWX_SessionVoltage)[kPwxSessionSlots] = plat::LargeArray<double[kPwxSessionSlots]>();
double (&PWX_SessionCurrent)[kPwxSessionSlots] = plat::LargeArray<double[kPwxSessionSlots]>();
PwxTimestampTexts PWX_SessionTimestamp;

// Creates all the strings on the first call and returns the same block afterwards. Nothing locks
// the creation, so the first call must not be made by two threads at once.
std::string* PwxTimestampTexts::Texts() {
  if (!texts_) texts_ = std::make_unique<std::string[]>(kPwxSessionSlots);
  return texts_.get();
}

// Returns at once when no text was ever stored, so a reset does not create the block just to empty
// it. Otherwise it visits every slot, whatever the sample count, and writes only to those holding
// text.
void PwxTimestampTexts::Clear() {
  if (!texts_) return;
  for (int64_t i = 0; i < kPwxSessionSlots; ++i) {
    if (!texts_[i].empty()) texts_[i].clear();
  }
}
double PWX_RecordSumVoltage;
double PWX_RecordSumCurrent;
int64_t PWX_RecordSumCount;
int64_t PWX_RecordPeriodStart;
int64_t PWX_RecordSeenResults;
double PWX_RecordVoltageMean;
double PWX_RecordCurrentMean;

int64_t PWX_MutexWaitTime;
int64_t PWX_PerfStepSum;
int64_t PWX_PerfMaxTime;
int64_t PWX_BlockProcessTime;
int64_t PWX_PerfTimeSum;
int64_t PWX_PerfSum;
int64_t PWX_PerfPeak;
int64_t PWX_PerfLastLog;
int64_t PWX_PerfPassStamp;
int64_t PWX_PerfPeriodSum;
int64_t PWX_PerfSampleCount;
int64_t PWX_PerfLastPass;
int64_t PWX_PerfRenderStart;
int64_t PWX_PerfRenderSum;
int64_t PWX_PerfBlockCount;
int64_t PWX_PerfRenderMax;

namespace {

void ResetDisplayState() {
  decimationAlgo = 0;
  // The boxes form a two-dimensional array, so each row is filled separately; a single fill would
  // try to assign a number to a whole row.
  for (auto& box : PWX_ReadoutBox) std::ranges::fill(box, 0);
  for (std::string& text : PWX_ReadoutValue) text.clear();
  for (std::string& text : PWX_ReadoutSymbol) text.clear();
  for (std::string& text : PWX_ReadoutDescription) text.clear();
  for (std::string& text : PWX_ReadoutUnit) text.clear();

  PWX_VoltageRange = kDefaultVoltageRangeV;
  PWX_CurrentRange = kDefaultCurrentRangeA;
  PWX_ViewFlag1 = 1;
  PWX_LayoutFlag1 = 1;
  PWX_ViewMode = 2;
  PWX_LayoutCode = 0;
  PWX_BigNumberFirst = 1;
  PWX_BigNumberLast = 16;
  PWX_LayoutTextHeight = 1;
  PWX_LayoutValueA = 1;
  PWX_LayoutValueB = 1;
  PWX_BigTextHeight = 1;
  PWX_BigNumberGap = 1;
  PWX_VoltageTraceOn = 1;
  PWX_ShowCurrentTrace = 1;
  PWX_TimingStatsFlag = 0;
  PWX_CloseWindowRequest = 0;
}

// Clears the sample ring, the graph's cached values, the published results and the link counters.
// The atomics are stored one after another, so the reset as a whole is not a single step for other
// threads.
void ResetRingAndResults() {
  plat::ZeroLargeArray(PWX_VoltageSamples);
  plat::ZeroLargeArray(PWX_CurrentSamples);
  SampleBuffer = 0;
  LastWholeBlock = 0;
  PWX_NewestBlock = 0;
  PWX_ProcessedBlock = 0;
  PWX_DecimationValid = 0;
  SamplePointer = 0;
  for (double* values : {PWX_BucketVLow, PWX_BucketVHigh, PWX_BucketILow, PWX_BucketIHigh}) {
    std::fill(values, values + kPwxBucketSlots, 0.0);
  }
  for (int64_t* positions :
       {PWX_BucketVLowPos, PWX_BucketVHighPos, PWX_BucketILowPos, PWX_BucketIHighPos}) {
    std::fill(positions, positions + kPwxBucketSlots, 0);
  }
  PWX_DecimatedCount = 0;
  PWX_Trace1Min = PWX_DecimatedMax1 = PWX_BlockMinimum = PWX_Trace2Max = 0.0;
  PWX_GraphPrevTimebase = 0.0;
  PWX_GraphPrevPlotWidth = 0;
  // -1 rather than 0, because PWX_NewestBlock was just set to 0 and the two must not look equal
  // after a reset.
  PWX_GraphPrevNewest = -1;
  PWX_CurrentAxisSign = 1.0;
  PWX_CurrentAxisMantissa = 1.0;
  PWX_CurrentAxisDecade = 1.0;
  PWX_CurrentAxisPrefix.clear();
  for (std::atomic<double>* value :
       {&PWX_Urms, &PWX_Irms, &PWX_ActivePower, &PWX_ApparentPower, &PWX_ReactivePower,
        &PWX_PowerFactor, &PWX_Frequency, &PWX_VoltagePeakPos, &PWX_VoltagePeakNeg,
        &PWX_CurrentPeakPos, &PWX_CurrentPeakNeg}) {
    value->store(0.0);
  }
  PWX_RxLineBuffer.clear();
  for (std::atomic<int64_t>* counter :
       {&PWX_ParseStatus, &PWX_ResultPacketCount, &PWX_SamplePacketCount, &PWX_GoodPackets,
        &PWX_BadPackets, &ResyncCount, &ZeroReadCount, &PortVanishedCount, &UsbLossCount,
        &PWX_PeakBufferBytes, &PWX_LastBuffer, &LastGoodAge, &PWX_LinkStartTime}) {
    counter->store(0);
  }
  // PWX_ResultPacketCount restarts at 0, so -1 marks that not even that count has been shown yet.
  PWX_ShownResultCount = -1;
}

// Returns the command requests, the connection step and the block processing to idle, then clears
// the block history as far as it was used.
void ResetCommandsAndProcessing() {
  PWX_CommsState = "Off";
  PWX_VoltageGainCode = 0;
  PWX_CurrentGain = 0;
  PWX_StoreCalRequest = 0;
  PWX_EraseCalRequest = 0;
  PWX_CalUploadRequest = 0;
  CalWritePending = 0;
  PWX_ConnectStep = 0;
  PWX_ConnectStepTime = 0;

  PWX_BlkVoltageMax = PWX_BlkVoltageMin = 0.0;
  PWX_BlkCurrentMax = PWX_BlkCurrentMin = 0.0;
  PWX_BlkVoltageMean = PWX_BlkCurrentMean = 0.0;
  PWX_BlkVoltageRms = PWX_BlkCurrentRms = 0.0;
  PWX_BlkPowerMean = 0.0;
  // The filter's stored values and the crossing data go together: leftovers from an earlier signal
  // would otherwise enter the first results of the next one.
  PWX_FilterX1 = PWX_FilterX2 = PWX_FilterY1 = PWX_FilterY2 = 0.0;
  PWX_FilterPrevOutput = 0.0;
  PWX_CrossingCount = 0;
  PWX_CrossingStart = 0.0;
  // Only entries below the count are ever written: clearing those keeps the whole
  // history zero without touching its 40 MB at every start.
  const int64_t used = std::clamp<int64_t>(PWX_BlockCount, 0, kPwxHistorySlots);
  for (double* history : {PWX_BlockVrms, PWX_BlockIrms, PWX_BlockFrequency, PWX_BlockPower,
                          PWX_BlockApparentPower}) {
    std::fill(history, history + used, 0.0);
  }
  PWX_BlockCount = 0;
}

// Restores the range, timebase and acquisition selections and clears the accumulators, the
// recording state and the timing statistics.
void ResetSelectionsAndSynth() {
  // 0.0 matches no selectable range, so the default ranges count as not yet sent. The settings
  // window stores the same value to have a range sent again.
  PWX_LastVoltageRange = 0.0;
  PWX_LastCurrentRange = 0.0;
  // Gain 1 with offset 0 is the neutral linear correction: 12.5 stays 12.5.
  PWX_VoltageCalGain = 1.0;
  PWX_VoltageCalOffset = 0.0;
  PWX_CurrentCalGain = 1.0;
  PWX_CurrentCalOffset = 0.0;
  // Index, text and seconds describe one choice and must change together: "100ms" goes with 0.1 s.
  // The same holds for the acquisition values below.
  PWX_TimebaseIndex = 0;
  PWX_TimebaseText = "100ms";
  PWX_TimebaseSeconds = 0.1;
  PWX_AcquisitionIndex = 0;
  PWX_AcquisitionLabel = "100ms";
  PWX_AcquisitionSeconds = 0.1;
  PWX_AcquisitionFactor = 1;

  PWX_RecordRequest = 0;
  PWX_SynthStartTime = 0;
  PWX_AcqSumV2 = PWX_AcqSumI2 = PWX_AcqSumP = 0.0;
  PWX_AcqBlockCount = 0;
  PWX_AcqSampleCount = 0;
  std::ranges::fill(PWX_SynthColumn1, 0);
  std::ranges::fill(PWX_SynthColumn2, 0.0);
  std::ranges::fill(PWX_SynthColumn3, 0);
  std::ranges::fill(PWX_SynthColumn4, 0.0);
  std::ranges::fill(PWX_SynthColumn5, 0.0);
  std::ranges::fill(PWX_SynthColumn6, 0.0);
  std::ranges::fill(PWX_SynthColumn7, 0.0);

  PWX_ValueTableMode = 0;
  {
    // Held only for the four values it guards and released at the end of this block, so the rest
    // of the reset does not keep another thread waiting.
    std::lock_guard<std::mutex> hold(PWX_AdcSumMutex);
    PWX_RateAccumulator = 0.0;
    PWX_AverageSum = 0.0;
    PWX_CurrentAdcCount = 0;
    PWX_RatePeriodStart = 0;
  }
  PWX_VoltageAdc = 0.0;
  PWX_CurrentAdcAverage = 0.0;
  PWX_AdcMeansCount = 0;
  // The live display writes a reading only when it differs from the last one. The block means
  // restart at 0.0, so -1.0 makes the first pass write "0.000" instead of leaving the field
  // untouched.
  PWX_LastValueA = -1.0;
  PWX_LastValueB = -1.0;
  // Entries past the shared SessionSampleCount are never read, so the numbers stay as
  // they are: their blocks start zero-filled and each page touched would cost memory.
  // The texts are emptied where used.
  PWX_SessionTimestamp.Clear();
  PWX_RecordSumVoltage = 0.0;
  PWX_RecordSumCurrent = 0.0;
  PWX_RecordSumCount = 0;
  PWX_RecordPeriodStart = 0;
  // -1 again, so that a result count of 0 is not taken as already seen.
  PWX_RecordSeenResults = -1;
  PWX_RecordVoltageMean = 0.0;
  PWX_RecordCurrentMean = 0.0;

  PWX_MutexWaitTime = 0;
  PWX_PerfStepSum = 0;
  PWX_PerfMaxTime = 0;
  PWX_BlockProcessTime = 0;
  PWX_PerfTimeSum = 0;
  PWX_PerfSum = 0;
  PWX_PerfPeak = 0;
  // Set to 0 here, whereas PWX_ResetPerfCounters stamps it with the clock to start a new 5000 ms
  // interval.
  PWX_PerfLastLog = 0;
  PWX_PerfPassStamp = 0;
  PWX_PerfPeriodSum = 0;
  PWX_PerfSampleCount = 0;
  PWX_PerfLastPass = 0;
  PWX_PerfRenderStart = 0;
  PWX_PerfRenderSum = 0;
  PWX_PerfBlockCount = 0;
  PWX_PerfRenderMax = 0;
}

}  // namespace

// The block history must be cleared while PWX_BlockCount still holds the old count, so no step
// placed before ResetCommandsAndProcessing may zero it. The trigger settings, the COM port and the
// recorded voltage and current numbers are left as they are.
void PWX_ResetState() {
  ResetDisplayState();
  ResetRingAndResults();
  ResetCommandsAndProcessing();
  ResetSelectionsAndSynth();
  PWX_ResetCalibrationState();
}
