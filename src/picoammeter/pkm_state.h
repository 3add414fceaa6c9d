// Picoammeter state (PKM600 one channel, PKM620 two): the control state and its
// derived labels, the register-setting requests, the packet decoder's results, the
// calibration download, auto-range and the readout texts.
//
// Threads: unless a block says otherwise a value belongs to the main thread. The
// serial service thread decodes packets and steps the calibration download with
// CommsMutex held; what it writes for the main thread is atomic (each value is whole,
// the values of one packet may mix with the next one's), and what it reads of the
// control state comes from the snapshot PkmDecoderInputs, never from the main
// thread's fields. Every value is given its initial value by PKM_ResetState.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/large_block.h"

// --- the picoammeters' own members of the "pkm" section of the system settings
// (core/settings.h; "autoRange" is an object inside the section): read and written with
// the settings file, main thread
extern int64_t pkm600ComPort;
extern int64_t pkm620ComPort;
extern int64_t autoRunOnConnect;            // 0 or 1
extern double upThreshold;                  // percent of range, 50..200
extern double downThreshold;                // percent of range, 0.1..50
extern int64_t measurementCount;            // readings, 2..20

constexpr int64_t kPkmRangeCount = 8;        // range indices 0 (200 pA) .. 7 (2 mA)
constexpr int64_t kPkmRingEntries = 64;      // averaging rings, entries 0..63
constexpr int64_t kPkmMaxAveraging = 64;     // the largest averaging count
constexpr int64_t kPkmDownloadSlots = 1001;  // download copies, slots 0..1000
static_assert(kPkmMaxAveraging <= kPkmRingEntries, "a mean never reads past the ring");

// --- control state (main thread)

extern int64_t PKM_Ch1RangeIndex;          // input range 0..7; initial 7 (2 mA)
extern int64_t PKM_Ch2RangeIndex;
extern std::string PKM_Ch1RangeLabel;      // derived: "200 pA" .. "2 mA"
extern std::string PKM_Ch2RangeLabel;
extern double PKM_Ch1RangeFullScale;       // derived: full scale, A; initial 0.002
extern double PKM_Ch2RangeFullScale;
extern float PKM_SourceVoltageCh1;         // source magnitude 0..40 V; initial 0
extern float PKM_SourceVoltageCh2;
extern std::string PKM_Ch1SourcePolarity;  // "Positive" or "Negative"
extern std::string PKM_Ch2SourcePolarity;
extern std::string PKM_SourceOnOffCh1;     // channel-1 source output, "On" or "Off"
extern std::string PKM_Ch2SourceOnOff;     // channel-2 source output, "On" or "Off"
extern std::string PKM_Ch1SourceText;      // derived: signed source text, e.g. "-5 V"
extern std::string PKM_Ch2SourceLabel;
extern int64_t PKM_Ch1ShortOn;             // 1 = input short engaged; initial 0
extern int64_t PKM_Ch2ShortOn;
extern int64_t PKM_Ch1NullActive;          // 1 = the null offset is subtracted
extern int64_t PKM_Ch2NullActive;
extern double PKM_Ch1NullOffset;           // null offset, A; initial 0
extern double PKM_Ch2NullOffset;
extern int64_t PKM_Ch1Averaging;           // averaging count N of the decoder; initial 2
extern int64_t PKM_Ch2Averaging;
extern int64_t modeChanOne;                // channel 1: 1 = auto-range on; initial 1
extern int64_t modeChanTwo;                // channel 2: 1 = auto-range on; initial 1

extern double pkmSampleRate;               // sample-rate index 0..2 kept as a number; initial 1
extern double PKM_SampleRateHz;            // derived: 2, 10 or 20 Hz; initial 10
extern std::string PKM_SampleRateLabel;    // derived: "2 Hz", "10 Hz" or "20 Hz"
extern int64_t PKM_AveragingIndex;         // averaging choice 0..9; initial 0
extern int64_t PKM_AveragingCount;         // derived: 1, 2, 4 .. 64; initial 1
extern std::string PKM_AveragingLabel;     // derived: the count in decimal
extern int64_t timebaseIndex;              // strip-chart time per division 0..12; initial 5
extern std::string PKM_TimebaseText;       // derived: "5s/div" at start
extern double PKM_WindowSeconds;           // derived: visible window, s; initial 25
extern int64_t yScaleIndex;                // strip-chart Y scale 0..27; 0 = automatic
extern std::string PKM_YScaleLabel;        // derived: "AUTO" at start
extern double PKM_GraphYSpan;              // derived: A per division, 0 = automatic
extern int64_t PKM_GangRange;              // PKM620: 1 = channel 2 follows channel 1's range
extern int64_t PKM_GangSourceFlag;         // PKM620: 1 = channel 2 follows channel 1's source
extern double PKM_RangeFullScale[kPkmRangeCount];  // A by range index; zero until filled

// Display choices carried by setup files (initial "Current vs Time" and 0).
extern std::string pkmGraphTitle;          // strip-chart title
extern int64_t yAxisMode;                  // Y-axis mode 0..3

// --- register settings (main thread; the calibration window sets the requests)

extern std::string PKM_SourceOutputState;  // run switch of register 1, "On" or "Off"; initial "On"
extern int64_t PKM_EraseCalRequest;        // 1 = the next send erases the stored calibration
extern int64_t PKM_CommandRequest;         // 1 = the next send stores registers 30/31
extern int64_t PKM_CalModeFlag;            // 1 = registers 7 and 15 take the raw values below
extern int64_t PKM_CalValueA;              // raw source DAC code of channel 1 (calibration mode)
extern int64_t PKM_CalValueB;              // raw source DAC code of channel 2

// --- what the decoder reads of the main thread: written by the main thread (every
// send of the settings, every derivation, every periodic pass), read by the service
// thread.
struct PkmDecoderInputs {
  std::atomic<int64_t> ch1Range;           // range indices
  std::atomic<int64_t> ch2Range;
  std::atomic<int64_t> ch1Averaging;       // averaging counts
  std::atomic<int64_t> ch2Averaging;
  std::atomic<int64_t> adcMode;            // register 5 as last built: 18, 16 or 14
  std::atomic<int64_t> autoRunOnConnect;   // the setting
  std::atomic<int64_t> isRecording;        // the recorder's IsRecording
};
extern PkmDecoderInputs PKM_DecoderInputs;

// --- packet decoder results (service thread writes, main thread reads)

extern std::atomic<int64_t> PKM_PacketStatusWord;    // status word of the last packet
extern std::atomic<int64_t> PKM_CalStreamFlag;       // status bit 12: calibration word valid
extern std::atomic<int64_t> PKM_CalSyncFlag;         // status bit 13: first word of the image
extern std::atomic<int64_t> PKM_CalDataWord;         // calibration word 0..65535
extern std::atomic<int64_t> PKM_Ch1AdcCode;          // signed code (times 4 in ADC mode 14)
extern std::atomic<int64_t> PKM_Ch2AdcCode;
extern std::atomic<double> PKM_Ch1Current;           // current of the last packet, A
extern std::atomic<double> PKM_Ch2Current;
extern std::atomic<double> PKM_Ch1AveragedAdcCode;   // mean of the last n codes
extern std::atomic<double> PKM_Ch2AveragedAdcCode;
extern std::atomic<double> PKM_Ch1Reading;           // mean of the last n currents, A
extern std::atomic<double> PKM_Ch2Reading;
extern std::atomic<double> PKM_Ch1RateOfChange;      // change of the mean code, % of 2^23
extern std::atomic<double> PKM_Ch2RateOfChange;
extern std::atomic<int64_t> PKM_Ch1Overrange;        // 1 = |current| above 1.015 x full scale
extern std::atomic<int64_t> PKM_Ch2Overrange;
extern std::atomic<int64_t> PKM_PacketTimeMs;        // local time counted as UTC, ms
extern std::atomic<int64_t> PKM_NewSampleFlag;       // set per packet; the recorder clears it
extern std::atomic<int64_t> PKM_AutoRangePending;    // set per packet; auto-range clears it
extern std::atomic<int64_t> PKM_AutoRunPending;      // set at the first packet of a connection

// The decoder's own working values (service thread only, CommsMutex held).
extern double PKM_Ch1CodeRing[kPkmRingEntries];      // the last 64 codes
extern double PKM_Ch2CodeRing[kPkmRingEntries];
extern double PKM_Ch1CurrentRing[kPkmRingEntries];   // the last 64 currents, A
extern double PKM_Ch2CurrentRing[kPkmRingEntries];
extern int64_t PKM_Ch1RingIndex;                     // entry written last, 0..63
extern int64_t PKM_Ch2RingIndex;
extern int64_t PKM_AverageFillA;                     // entries averaged, channel 1
extern int64_t PKM_AverageFillB;                     // entries averaged, channel 2
extern double PKM_Ch1PreviousAverage;                // mean code of the previous packet
extern double PKM_Ch2PreviousAverage;

// --- calibration download (service thread, CommsMutex held; the periodic procedure
// and the calibration window restart it with state 0, also under CommsMutex)

extern std::atomic<int64_t> PKM_CalDownloadState;    // step 0..12
extern int64_t PKM_CalDownloadIndex;                 // slot of the next word: 0, 2 .. 500
extern int64_t PKM_CalDownloadA[kPkmDownloadSlots];  // first copy, words at even slots 0..498
extern int64_t PKM_CalDownloadB[kPkmDownloadSlots];  // second copy
extern int64_t PKM_CalStreamCycleCount;              // stream-bit cycles after the load, 0..20
// What the texts show: a status code (calibration/pkm_download.h) and, in bits 8 and up, the word
// slot that some texts print. The main thread turns it into the texts.
extern std::atomic<int64_t> PKM_CalDownloadStatusCode;
// Calibration file of the connected model, set by the connect step (CommsMutex held).
extern std::string PKM_LinkCalibrationFile;
// Suffix of the "Connected" text, e.g. " (CAL#3-42)"; made by the periodic procedure.
extern std::string PKM_CalDownloadStatusText;

// --- auto-range counters (main thread)

extern int64_t PKM_AutoRangeCountCh1;      // consecutive packets towards a larger range
extern int64_t PKM_AutoRangeCountCh2;
extern int64_t PKM_Ch1AutoRangeCount;      // consecutive packets towards a smaller range
extern int64_t PKM_Ch2AutoRangeCount;

// --- readouts (main thread)

extern std::string PKM_Ch1StabilityText;   // "Stable" or ""
extern std::string PKM_Ch2StabilityText;
extern std::string PKM_Ch1OverloadText;    // "OL+", "OL-" or ""
extern std::string PKM_Ch2OverloadText;
extern int64_t PKM_Ch1StableThreshold;     // 1/10000 % of the ADC range per packet; initial 5
extern int64_t PKM_Ch2StableThreshold;
// Kept beside the record by the recorder and shown by the readouts (A and ohms).
extern double PKM_Ch1PeakPositive;
extern double PKM_Ch1PeakNegative;
extern double PKM_Ch2PeakPositive;
extern double PKM_Ch2PeakNegative;
extern double PKM_Ch1Resistance;
extern double PKM_Ch2Resistance;

// --- one packet's values as one snapshot: the service thread publishes each decoded
// packet whole (PKM_PublishSample), the recorder takes it whole; under
// PKM_SampleMutex.

struct PkmSample {
  double ch1Reading = 0.0, ch2Reading = 0.0;     // averaged currents, A
  double ch1RateOfChange = 0.0, ch2RateOfChange = 0.0;
  int64_t ch1Overrange = 0, ch2Overrange = 0;
  int64_t timeMs = 0;                            // local time counted as UTC, ms
};

// --- the record (main thread): the samples of the running or loaded recording, index =
// sample number - 1, kPkmRecordSlots entries each in zero-filled blocks whose
// untouched pages cost no memory; SessionSampleCount (common_state.h) entries are in
// use. A split hands the full blocks to the part writer and points the arrays to
// fresh ones (PKM_TakeRecordBlocks).

constexpr int64_t kPkmRecordSlots = 1000001;
constexpr int64_t kPkmRecordMax = 1000000;       // a recording splits when it holds this many
extern double* PKM_SampleCh1;                    // null-corrected current, A
extern double* PKM_SampleCh2;
extern double* PKM_SampleRangeCh1;               // range full scale, A
extern double* PKM_SampleRangeCh2;
extern int64_t* PKM_SampleStableCh1;             // 1 = |rate of change| below 0.001
extern int64_t* PKM_SampleStableCh2;
extern int64_t* PKM_SampleOverrangeCh1;          // 1 = over range
extern int64_t* PKM_SampleOverrangeCh2;
extern int64_t* PKM_SampleShortCh1;              // 1 = input short engaged
extern int64_t* PKM_SampleShortCh2;
extern int64_t* PKM_SampleTimeMs;                // packet time stamp, ms

// The blocks behind the record's arrays, in the order above.
struct PkmRecordBlocks {
  plat::ZeroedBlock ch1, ch2, range1, range2, stable1, stable2, over1, over2, short1, short2, timeMs;
};

// Hands over the blocks the record's arrays point to and points the arrays to fresh
// zero-filled ones, so that a full record goes to another owner without a copy.
// Failure to map: std::bad_alloc, the record as it was. Main thread.
PkmRecordBlocks PKM_TakeRecordBlocks();

// --- strip-chart window (main thread): first sample of the window that the overview
// strip's markers chose, or -1 to follow the newest sample; initial -1.
extern int64_t PKM_OverviewSelectionStart;

// Gives every picoammeter global its initial value (as noted; everything else 0, 0.0
// or empty) and resets the calibration record. Main thread, with no service thread
// running.
void PKM_ResetState();
