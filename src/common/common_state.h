// Shared state of the data files: the micro sign, the recording state with its
// session segments, the session file list, the identity of the connected instrument
// and the stream pipeline. Given its initial value by ALL_ResetCommonState. Main
// thread only unless said otherwise.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

constexpr int64_t kSegmentSlots = 101;
constexpr int64_t kSessionFileSlots = 10001;
constexpr int64_t kSessionFileMax = 10000;        // entries of the list in use at most
constexpr int64_t kSessionSamplesMax = 1000000;   // samples of one session file at most

// Identity of the connected instrument; filled by the calibration loaders and windows.
struct DeviceIdentity {
  std::string SerialID;     // serial number text; "1X1X1X" until an instrument reports one
  std::string DeviceID;     // device (model) id
  std::string ProtocolID;   // protocol id
  std::string CalCertID;    // calibration-certificate id
  std::string CalDate;      // calibration date (nothing fills it)
};

// The micro sign "µ" (UTF-8), used to build unit texts.
extern std::string MicroSign;

// --- recording state: shared by the families' recorders, the ribbon's recording
// commands and the experiment and session files
extern int64_t IsRecording;            // 1 while a recording runs (also while paused)
extern int64_t RecordingPaused;        // 1 while the running recording is paused
extern int64_t SessionSampleCount;     // samples in the current recording or loaded session
extern int64_t ExperimentSampleCount;  // SessionSampleCount taken when the recording stopped
extern int64_t SegmentIndex;           // last segment in use, 0..100 (a pause opens a new one)
extern std::string ExperimentId;       // id of the running or last experiment
extern std::string ContinuationOf;     // file name of the chain part this one continues
extern std::string ContinuedIn;        // file name of the chain part that continues this one
extern int64_t ChainSequence;          // part number in a chain, 0 when not chained
extern std::string LastSessionPartFile;  // path of the chain part saved last
extern std::string SessionFilePath;    // path of the session file loaded last

// --- session segments of a recording: sample numbers and texts per segment
extern int64_t SegmentStart[kSegmentSlots];
extern int64_t SegmentEnd[kSegmentSlots];
extern std::string SegmentStartTime[kSegmentSlots];
extern std::string SegmentEndTime[kSegmentSlots];
extern std::string SegmentCh1RangeFrom[kSegmentSlots];
extern std::string SegmentCh1RangeTo[kSegmentSlots];
extern std::string SegmentCh2RangeFrom[kSegmentSlots];
extern std::string SegmentCh2RangeTo[kSegmentSlots];

// --- session file list of the active model
extern std::string SessionFileList[kSessionFileSlots];   // paths of the saved session files
extern int64_t SessionFileCount;      // entries in use
extern int64_t SessionFileIndex;      // entry shown
extern int64_t SessionLoadedFlag;     // 1 while a loaded session file is displayed

// Identity of the connected instrument.
extern DeviceIdentity DeviceId;

// --- the data-streaming pipeline (common/pipeline.h, common/pipeline_http.h)
constexpr int64_t kPipelineBufferSamples = 65536;   // records buffered between flushes

// One streamed picoammeter sample: readings in amperes, sources in volts, switches 0/1.
struct PipelineSample {
  std::string instrument;       // model + ":" + serial id, as the caller gives it
  bool dual = false;            // the instrument has a second channel (the ch2 fields)
  std::string utcTime;          // time of buffering, "2025-01-14T09:30:15.123Z"
  double ch1Value = 0;          // channel 1 reading
  double ch2Value = 0;          // channel 2 reading
  double ch1Range = 0;          // full scale of channel 1's range
  double ch1Source = 0;         // channel 1 source voltage setting
  int64_t ch1SourceEnable = 0;  // channel 1 source output on
  double ch2Source = 0;
  int64_t ch2SourceEnable = 0;
  double ch1NullOffset = 0;     // null offsets and whether they are applied
  int64_t ch1NullEnable = 0;
  double ch2NullOffset = 0;
  int64_t ch2NullEnable = 0;
  int64_t ch1Averaging = 0;     // averaging counts
  int64_t ch2Averaging = 0;
  int64_t ch1ShortEnable = 0;   // input shorts engaged
  int64_t ch2ShortEnable = 0;
  int64_t sample = 0;           // running sample number, from 1
};

// A push document waiting for the push thread, with the address and token it goes to
// (taken when it was composed, so the thread never reads the settings).
struct PipelinePushDocument {
  std::string body;   // compact JSON; empty when nothing waits
  std::string url;
  std::string token;  // never logged
};

// StreamBufferMutex before PayloadMutex, never the other way (the whole lock order:
// core/locks_and_threads.h).
extern std::mutex StreamBufferMutex;   // the buffer and its count
extern std::mutex PayloadMutex;        // PipelinePayload, PipelineHttpStatus, PipelineHttpError

extern int64_t PipelineStarted;        // 1 once ALL_PipelineInit ran (main thread)
// 65537 records from the first sample streamed on (main thread, under StreamBufferMutex)
extern std::vector<PipelineSample> PipelineBuffer;
extern int64_t PipelineSampleCount;    // records in the buffer, 0..65536 (main thread, under the lock)
extern int64_t PipelineSampleNumber;   // number of the last buffered sample, never reset (main thread)
extern int64_t PipelineLastFlush;      // millisecond clock of the last flush or the start (main thread)
extern std::string LastStreamCsvFile;  // path of the last stream CSV file written (main thread)
extern PipelinePushDocument PipelinePayload;   // under PayloadMutex; written by both threads
extern int64_t PipelineHttpStatus;     // status of the last POST, 0 when none (under PayloadMutex)
extern std::string PipelineHttpError;  // "" or "Connection failed" (under PayloadMutex)

// Gives every global above its initial value (MicroSign "µ", DeviceId.SerialID
// "1X1X1X", everything else 0 or empty). Main thread.
void ALL_ResetCommonState();
