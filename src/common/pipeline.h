// The data-streaming pipeline of picoammeter samples: every sample is stamped with
// the UTC time and buffered; every so many samples or seconds the buffer is flushed
// to a new CSV file in the stream folder and/or to the HTTP push (pipeline_http.h).
// The state lives in common_state.h; the settings ("pipeline" section) in
// core/settings.h. Main thread, but for the push thread of pipeline_http.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "core/family_ops.h"

// Header lines of the stream CSV files (without their CR LF).
inline constexpr const char* kStreamCsvHeaderDual =
    "Sample,Instrument,UTC Time,Ch1 Value (A),Ch2 Value (A),Ch1 Range (A),Ch1 Source (V),"
    "Ch1 Source Enable,Ch2 Source (V),Ch2 Source Enable,Ch1 Null Offset (A),Ch1 Null Enable,"
    "Ch2 Null Offset (A),Ch2 Null Enable,Ch1 Averaging,Ch2 Averaging,Ch1 Short Enable,"
    "Ch2 Short Enable";
inline constexpr const char* kStreamCsvHeaderSingle =
    "Sample,Instrument,UTC Time,Ch1 Value (A),Ch1 Range (A),Ch1 Source (V),Ch1 Source Enable,"
    "Ch1 Null Offset (A),Ch1 Null Enable,Ch1 Averaging,Ch1 Short Enable";

// First call only: prepares the HTTP client and stamps the last flush with the
// millisecond clock (the buffer is made with the first sample); later calls do
// nothing. Returns 0.
int64_t ALL_PipelineInit();

// Buffers one sample, stamped with the UTC time and the next running number, when the
// pipeline is started and CSV, HTTP or MQTT output is on: instrument text, whether the
// instrument has a second channel (the channel-2 columns and members), readings
// and null offsets in amperes, range full scale in amperes, source voltages in volts,
// switches 0/1, averaging counts (the fields of PipelineSample). A full buffer drops
// the sample. In count mode the buffer is flushed once it holds the set number of
// samples, and in either mode once it is full.
void ALL_PipelineAddSample(std::string_view instrument, bool dual, double ch1Value, double ch2Value,
                           double ch1Range, double ch1Source, int64_t ch1SourceEnable,
                           double ch2Source, int64_t ch2SourceEnable, double ch1NullOffset,
                           int64_t ch1NullEnable, double ch2NullOffset, int64_t ch2NullEnable,
                           int64_t ch1Averaging, int64_t ch2Averaging, int64_t ch1ShortEnable,
                           int64_t ch2ShortEnable);

// Once per main-loop pass: hands the HTTP switch to the push thread, and in time mode
// flushes the buffered samples when the set seconds have passed since the last flush.
// Nothing more while every output is off. Returns 0.
int64_t ALL_PipelineTick();

// When ALL_PipelineTick has a flush due (ms of the clock): in interval mode with an
// output on and samples buffered, the end of the interval; kNothingDue otherwise.
// Main thread.
int64_t ALL_PipelineNextDue();

// Composes the push document (HTTP on and a URL set), writes the CSV file (CSV on) and
// empties the buffer. Returns 0.
int64_t ALL_PipelineFlush();

// Writes the buffered samples to a new file in the stream folder ("stream_" + the
// first sample's UTC stamp + ".csv"; "-002" ... added when that file exists) and
// empties the buffer, holding the stream-buffer lock for the whole file. Returns at
// once when the pipeline was never started or holds no samples. A file that cannot be
// written logs one line; its samples are lost. Returns 0.
int64_t ALL_PipelineWriteCsv();

// The final step at exit: writes what is still buffered and ends the push thread
// (joined within a bound; a POST under way is abandoned). Returns 0.
int64_t ALL_PipelineStop();

// The file name of a stream file whose first sample carries that UTC stamp:
// "2025-01-14T09:30:15.123Z" gives "stream_20250114_093015_123.csv". Pure.
std::string ALL_MakeStreamCsvName(const std::string& utcTime);
