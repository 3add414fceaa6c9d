// Power-analyser state: the display's readouts and layout values, the sample ring and
// its block indexes, the results, the receive counters of the PWX70 line link, the
// command registers and the PWX700 connect sequence, block processing, ranges,
// timebase and acquisition, the synthetic signal and the timing statistics.
// Every global here is given its initial value by PWX_ResetState (called by
// ALL_InitialiseGlobals). Each line says which thread writes it.
//
// Hand-over between the serial service thread and the main thread (PWX70): the
// service thread writes a whole ring block, then publishes it by storing
// LastWholeBlock, PWX_NewestBlock and PWX_ProcessedBlock (release); readers load
// PWX_NewestBlock (acquire) and read only blocks up to it. Result values and counters
// are atomics; the readout texts are made from the values on the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// --- the "pwx" section of the system settings (core/settings.h): read and written
// with the settings file, main thread
extern int64_t pwxComPort;                  // COM port number of the PWX70
extern double triggerAvg;
extern std::string syncSrc;
extern double triggerLevel;
// The PWX700 trigger slope, "RISING" or "FALLING"; default "RISING".
extern std::string triggerEdge;

constexpr int64_t kReadoutSlots = 129;       // readout fields 0..128
constexpr int64_t kReadoutBoxFields = 9;     // per-readout box values 0..8

// --- readout fields: box geometry and texts, by readout number (main thread)
extern int64_t PWX_ReadoutBox[kReadoutSlots][kReadoutBoxFields];
extern std::string PWX_ReadoutValue[kReadoutSlots];
extern std::string PWX_ReadoutSymbol[kReadoutSlots];
extern std::string PWX_ReadoutDescription[kReadoutSlots];
extern std::string PWX_ReadoutUnit[kReadoutSlots];

extern double PWX_VoltageRange;        // voltage range, volts; initial 300.0
extern double PWX_CurrentRange;        // current range, amperes; initial 10.0
extern int64_t PWX_ViewFlag1;          // 1 = view part shown; initial 1
extern int64_t PWX_LayoutFlag1;        // 1 = layout part shown; initial 1
extern int64_t PWX_ViewMode;           // view; initial 2
extern int64_t PWX_LayoutCode;         // ViewMode + 4 ViewFlag1 + 8 LayoutFlag1, set by the layout
extern int64_t PWX_BigNumberFirst;     // first big-number readout field; initial 1
extern int64_t PWX_BigNumberLast;      // last big-number readout field; initial 16
// Layout values (pixels) before the first layout computation; initial 1 each.
extern int64_t PWX_LayoutTextHeight;
extern int64_t PWX_LayoutValueA;
extern int64_t PWX_LayoutValueB;
extern int64_t PWX_BigTextHeight;
extern int64_t PWX_BigNumberGap;
extern int64_t PWX_VoltageTraceOn;     // 1 = voltage trace shown; initial 1
extern int64_t PWX_ShowCurrentTrace;   // 1 = current trace shown; initial 1
// 1 = the timing statistics are gathered (main loop, PWX_Tick, block path); set at
// the first PWX70 connection and never cleared. Main thread.
extern int64_t PWX_TimingStatsFlag;
extern int64_t PWX_CloseWindowRequest; // 1 = the main loop asks to close the settings window

// Gives every power-analyser global its initial value (as noted; everything else 0,
// 0.0 or empty). Main thread, with no service thread running.
void PWX_ResetState();

// Display decimation of the traces: 0 minimum and maximum per bucket, 1 largest-
// triangle-three-buckets; initial 0 (main thread; carried by setup files).
extern int64_t decimationAlgo;

// --- sample ring: 200 blocks of 1600 simultaneous voltage/current pairs, 16000 pairs
// per second, so a block is 100 ms and the ring 20 s. Block b holds positions
// b x 1600 .. b x 1600 + 1599 of both arrays.
constexpr int64_t PWX_SamplesPerBlock = 1600;
constexpr int64_t kPwxRingBlocks = 200;
constexpr int64_t kPwxRingSamples = PWX_SamplesPerBlock * kPwxRingBlocks;
constexpr int64_t kPwxSampleRate = 16000;  // pairs per second
static_assert(kPwxRingSamples == 320000, "the ring is 20 s at the nominal rate");

// Volts and amperes. A block is written by the service thread (PWX70 sample messages)
// or by the main thread (synthetic signal, only while status_USB is 0).
extern double (&PWX_VoltageSamples)[kPwxRingSamples];
extern double (&PWX_CurrentSamples)[kPwxRingSamples];
// Block indexes 0..199. SampleBuffer: the block the next sample message fills
// (service thread). LastWholeBlock: the block written last (service thread or the
// synthetic feed). PWX_NewestBlock: newest complete block for the display (service
// thread for the PWX70, block path for the PWX700). PWX_ProcessedBlock: the block the
// PWX700 block path handled last (same writers).
extern std::atomic<int64_t> SampleBuffer;
extern std::atomic<int64_t> LastWholeBlock;
extern std::atomic<int64_t> PWX_NewestBlock;
extern std::atomic<int64_t> PWX_ProcessedBlock;
// 0 = the next graph pass decimates the whole window; cleared with every stored block
// (service thread), set by the decimation (main thread).
extern std::atomic<int64_t> PWX_DecimationValid;
// --- display decimation (main thread): per bucket 0..3999 the low and the high point
// of each series, values in V or A and positions as window indexes (0 = the first
// sample of the window's oldest block). Minimum and maximum are the same sample under
// the largest-triangle algorithm.
constexpr int64_t kPwxBucketSlots = 4001;
constexpr int64_t kPwxBucketMax = 4000;
extern double PWX_BucketVLow[kPwxBucketSlots];
extern int64_t PWX_BucketVLowPos[kPwxBucketSlots];
extern double PWX_BucketVHigh[kPwxBucketSlots];
extern int64_t PWX_BucketVHighPos[kPwxBucketSlots];
extern double PWX_BucketILow[kPwxBucketSlots];
extern int64_t PWX_BucketILowPos[kPwxBucketSlots];
extern double PWX_BucketIHigh[kPwxBucketSlots];
extern int64_t PWX_BucketIHighPos[kPwxBucketSlots];
extern int64_t PWX_DecimatedCount;      // buckets of the last full pass, 1..4000; 0 before
// Extremes of the window's samples (V, A); +1e38 / -1e38 when a pass saw none.
extern double PWX_Trace1Min;            // voltage minimum
extern double PWX_DecimatedMax1;        // voltage maximum
extern double PWX_BlockMinimum;         // current minimum
extern double PWX_Trace2Max;            // current maximum
// What the previous graph pass saw (main thread): its timebase (s), plot width (px)
// and newest block (-1 before the first pass); and the current axis's full scale and
// SI prefix letter.
extern double PWX_GraphPrevTimebase;
extern int64_t PWX_GraphPrevPlotWidth;
extern int64_t PWX_GraphPrevNewest;
extern double PWX_CurrentAxisSign;
extern double PWX_CurrentAxisMantissa;
extern double PWX_CurrentAxisDecade;
extern std::string PWX_CurrentAxisPrefix;
// Sample position inside the block being filled; always 0 (a message fills a whole
// block). Printed by the disconnect report.
extern int64_t SamplePointer;

// --- results: volts, amperes, W, VA, VAr, power factor, Hz, peaks in V and A.
// Written by the service thread (PWX70 result messages) or by the main thread (PWX700
// block path; PWX_Frequency also by the block processing).
extern std::atomic<double> PWX_Urms;
extern std::atomic<double> PWX_Irms;
extern std::atomic<double> PWX_ActivePower;
extern std::atomic<double> PWX_ApparentPower;
extern std::atomic<double> PWX_ReactivePower;
extern std::atomic<double> PWX_PowerFactor;
extern std::atomic<double> PWX_Frequency;
extern std::atomic<double> PWX_VoltagePeakPos;
extern std::atomic<double> PWX_VoltagePeakNeg;
extern std::atomic<double> PWX_CurrentPeakPos;
extern std::atomic<double> PWX_CurrentPeakNeg;

// --- PWX70 receive state (service thread; reset by the main thread at a connect)
// The line being assembled (at most 8192 characters). Service thread, under the
// receive step's own lock, which PWX_ResetLinkCounters also takes.
extern std::string PWX_RxLineBuffer;
extern std::atomic<int64_t> PWX_ParseStatus;        // 1 while a line is being handled
extern std::atomic<int64_t> PWX_ResultPacketCount;  // result messages since the connect
extern std::atomic<int64_t> PWX_SamplePacketCount;  // sample messages since the connect
// Diagnostics for the disconnect report (service thread): lines that parsed as a
// message and lines that did not, lines lost to the length limit, passes that found
// nothing waiting, vanished ports, link losses (never counted), the largest and the
// last count of bytes waiting, the age of the last good message (written by the
// report) and the clock at the connect (main thread).
extern std::atomic<int64_t> PWX_GoodPackets;
extern std::atomic<int64_t> PWX_BadPackets;
extern std::atomic<int64_t> ResyncCount;
extern std::atomic<int64_t> ZeroReadCount;
extern std::atomic<int64_t> PortVanishedCount;
extern std::atomic<int64_t> UsbLossCount;
extern std::atomic<int64_t> PWX_PeakBufferBytes;
extern std::atomic<int64_t> PWX_LastBuffer;
extern std::atomic<int64_t> LastGoodAge;        // ms
extern std::atomic<int64_t> PWX_LinkStartTime;  // ms clock
// PWX_ResultPacketCount whose values the PWX70's readout texts show; -1 = none yet.
// Main thread.
extern int64_t PWX_ShownResultCount;

// --- command registers and the PWX700 connect sequence (main thread)
extern std::string PWX_CommsState;      // "On" streams, "Off" stops; initial "Off"
extern int64_t PWX_VoltageGainCode;     // PGA gain code 1, 2, 4, 8, 16 or 32
extern int64_t PWX_CurrentGain;         // PGA gain code 1, 2, 4, 8, 16 or 32
// One-shot requests (1 = pending) for bits 13, 14 and 15 of register 1.
extern int64_t PWX_StoreCalRequest;
extern int64_t PWX_EraseCalRequest;
extern int64_t PWX_CalUploadRequest;
extern int64_t CalWritePending;         // 1 forces registers 30 and 31 out
extern int64_t PWX_ConnectStep;         // PWX700 connect step: 0 idle, 11 connected
extern int64_t PWX_ConnectStepTime;     // ms clock of the waits of steps 3 and 101

// --- block processing (main thread)
// Values of the block processed last: extremes (the maximum never below 0, the
// minimum never above 0), means and rms of voltage (V) and current (A), mean power (W).
extern double PWX_BlkVoltageMax;
extern double PWX_BlkVoltageMin;
extern double PWX_BlkCurrentMax;
extern double PWX_BlkCurrentMin;
extern double PWX_BlkVoltageMean;
extern double PWX_BlkCurrentMean;
extern double PWX_BlkVoltageRms;
extern double PWX_BlkCurrentRms;
extern double PWX_BlkPowerMean;
// Low-pass filter of the frequency measurement: previous two inputs and outputs, and
// the output of the previous sample. Run on across blocks, never reset.
extern double PWX_FilterX1;
extern double PWX_FilterX2;
extern double PWX_FilterY1;
extern double PWX_FilterY2;
extern double PWX_FilterPrevOutput;
// Rising crossings counted in the open span (0 = no span opened yet) and the ring
// position (samples, fractional) of the crossing that opened it.
extern int64_t PWX_CrossingCount;
extern double PWX_CrossingStart;
// Per-block history, index = block number since start-up (0..999999): V, A, Hz, W, VA.
constexpr int64_t kPwxHistorySlots = 1000001;
constexpr int64_t kPwxHistoryBlocks = 1000000;
extern double (&PWX_BlockVrms)[kPwxHistorySlots];
extern double (&PWX_BlockIrms)[kPwxHistorySlots];
extern double (&PWX_BlockFrequency)[kPwxHistorySlots];
extern double (&PWX_BlockPower)[kPwxHistorySlots];
extern double (&PWX_BlockApparentPower)[kPwxHistorySlots];
extern int64_t PWX_BlockCount;          // history entries made; stops at 1,000,000

// --- ranges, timebase and acquisition (main thread)
extern double PWX_LastVoltageRange;     // range whose gain was sent last; 0 = send again
extern double PWX_LastCurrentRange;
// Gain and offset of the active ranges, copied from the per-range calibration when a
// range is applied (value = gain x code + offset).
extern double PWX_VoltageCalGain;
extern double PWX_VoltageCalOffset;
extern double PWX_CurrentCalGain;
extern double PWX_CurrentCalOffset;
extern int64_t PWX_TimebaseIndex;       // 0..6; initial 0
extern std::string PWX_TimebaseText;    // initial "100ms"
extern double PWX_TimebaseSeconds;      // graph window, s; initial 0.1
extern int64_t PWX_AcquisitionIndex;    // 0..2; initial 0
extern std::string PWX_AcquisitionLabel;// initial "100ms"
extern double PWX_AcquisitionSeconds;   // initial 0.1
extern int64_t PWX_AcquisitionFactor;   // blocks per acquisition window; initial 1

// --- PWX700 block path and synthetic feed (main thread)
extern int64_t PWX_RecordRequest;       // 1 while the synthetic signal is on
extern int64_t PWX_SynthStartTime;      // ms clock of the last synthetic block
// Acquisition window: sums of v², i² and v x i over its samples, blocks and samples summed.
extern double PWX_AcqSumV2;
extern double PWX_AcqSumI2;
extern double PWX_AcqSumP;
extern int64_t PWX_AcqBlockCount;
extern int64_t PWX_AcqSampleCount;

// --- synthetic signal table, index 0..1000 (main thread): type (1 voltage, 2 current,
// 0 ends the table), frequency Hz, harmonic number, amplitude, running phase in
// degrees, offset, noise amplitude.
constexpr int64_t kPwxSynthSlots = 1001;
extern int64_t PWX_SynthColumn1[kPwxSynthSlots];
extern double PWX_SynthColumn2[kPwxSynthSlots];
extern int64_t PWX_SynthColumn3[kPwxSynthSlots];
extern double PWX_SynthColumn4[kPwxSynthSlots];
extern double PWX_SynthColumn5[kPwxSynthSlots];
extern double PWX_SynthColumn6[kPwxSynthSlots];
extern double PWX_SynthColumn7[kPwxSynthSlots];

// --- value table and raw readings (main thread)
extern int64_t PWX_ValueTableMode;      // series of the value table 0..4; initial 0
// Live ADC averaging. A PWX70 result message that carries the raw codes ("adcV",
// "adcI") adds them to the sums (service thread); the periodic procedure (every 100 ms)
// and the PWX70 calibration window (every second) turn the sums into the means and
// start a new period (main thread). Sums, count and period start are guarded by
// PWX_AdcSumMutex (taken alone, never while holding CommsMutex's partner locks).
extern std::mutex PWX_AdcSumMutex;
extern double PWX_RateAccumulator;      // sum of raw voltage codes of the period
extern double PWX_AverageSum;           // sum of raw current codes of the period
extern std::atomic<int64_t> PWX_CurrentAdcCount;  // readings summed (written under the lock)
extern int64_t PWX_RatePeriodStart;     // ms clock at the period's start
// The means of the last period with readings (main thread), shown by the readings
// panel and the calibration windows; 0.0 until a reading came.
extern double PWX_VoltageAdc;
extern double PWX_CurrentAdcAverage;
// Readings in the last closed period (0: that period had none, or averaging was
// restarted since): a capture takes the means only when it is above 0.
extern int64_t PWX_AdcMeansCount;
// Block means last written to the settings window's live readings (V, A); -1.0 at
// start-up.
extern double PWX_LastValueA;
extern double PWX_LastValueB;

// --- the PWX70's recording (main thread): one sample every 100 ms while recording,
// the period's means of the result messages' Urms (V) and Irms (A) with the local time
// of day "hh:mm:ss"; entries 0..SessionSampleCount - 1 are in use.
constexpr int64_t kPwxSessionSlots = 1000001;
extern double (&PWX_SessionVoltage)[kPwxSessionSlots];
extern double (&PWX_SessionCurrent)[kPwxSessionSlots];
// The samples' time-of-day texts, made when the first one is written or read: a million
// texts take 32 MB, which a program that never records a power analyser does not carry.
class PwxTimestampTexts {
 public:
  std::string& operator[](int64_t i) { return Texts()[i]; }
  std::string* data() { return Texts(); }
  // Empties every text; makes none.
  void Clear();

 private:
  std::string* Texts();
  std::unique_ptr<std::string[]> texts_;
};
extern PwxTimestampTexts PWX_SessionTimestamp;
extern double PWX_RecordSumVoltage;     // V, results of the running period
extern double PWX_RecordSumCurrent;     // A
extern int64_t PWX_RecordSumCount;      // results summed
extern int64_t PWX_RecordPeriodStart;   // ms clock at the period's start
extern int64_t PWX_RecordSeenResults;   // PWX_ResultPacketCount summed last; -1 none
extern double PWX_RecordVoltageMean;    // means of the last period with results
extern double PWX_RecordCurrentMean;

// --- timing statistics, ms (main thread)
extern int64_t PWX_MutexWaitTime;       // wait for CommsMutex in the last PWX70 pass
extern int64_t PWX_PerfStepSum;         // sum of those waits
extern int64_t PWX_PerfMaxTime;         // longest wait
extern int64_t PWX_BlockProcessTime;    // processing time of the last block
extern int64_t PWX_PerfTimeSum;         // sum of block processing times
extern int64_t PWX_PerfSum;             // blocks timed
extern int64_t PWX_PerfPeak;            // longest block processing time
extern int64_t PWX_PerfLastLog;
// The main loop's pass and redraw timings, taken while PWX_TimingStatsFlag is 1 by
// the family's beforePass and redraw hooks, ms (main thread).
extern int64_t PWX_PerfPassStamp;     // clock at the start of the previous pass; 0 before
extern int64_t PWX_PerfPeriodSum;     // sum of pass periods
extern int64_t PWX_PerfSampleCount;   // number of periods summed
extern int64_t PWX_PerfLastPass;      // longest pass period seen
extern int64_t PWX_PerfRenderStart;   // clock at the start of the current redraw
extern int64_t PWX_PerfRenderSum;     // sum of redraw durations
extern int64_t PWX_PerfBlockCount;    // number of redraws measured
extern int64_t PWX_PerfRenderMax;     // longest redraw         // clock at the last reset of the statistics
