// The stream buffer, its flushes and the stream CSV files.
#include "common/pipeline.h"

#include <cstdio>

#include "common/experiment_files.h"
#include "common/pipeline_http.h"
#include "common/units.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

// Samples from the instruments collect in PipelineBuffer and leave it in batches, as rows of a new
// CSV file, as a push document for pipeline_http.h, or both. ALL_PipelineInit must run first,
// since PipelineStarted gates the adding, writing and queuing of samples. ALL_PipelineAddSample
// fills the buffer and flushes by count or when it is full; ALL_PipelineTick flushes by time. Both
// go through ALL_PipelineFlush. StreamBufferMutex guards the records while they are filled,
// composed or written, and ALL_PipelineStop writes the remainder at exit.
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kHttpJoinMs = 2000;   // bound of the push thread's join at exit
constexpr const char* kCrLf = "\r\n";

bool AnyOutputOn() { return csvEnabled == 1 || httpEnabled == 1 || mqttEnabled == 1; }

// Fixed width with leading zeros, 24 characters such as "2025-01-14T09:30:15.123Z", so stamps sort
// in time order as plain text and ALL_MakeStreamCsvName can cut them character by character.
std::string UtcStamp() {
  const plat::DateTime t = plat::UtcNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return buf;
}

// The stream folder as a folder name: a setting typed without its final separator
// still names a folder, not a file-name prefix.
std::string StreamFolder() {
  std::string folder = csvDirectory;
  // An empty setting stays empty; adding the separator to it would name the root of the drive.
  // "D:\data" gains a backslash, "D:/data/" stays as typed.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// The comma comes before the value, so this helper and AppendReal can only continue a row, not
// begin one.
void AppendInt(std::string& row, int64_t value) {
  row += ',';
  row += std::to_string(value);
}

void AppendReal(std::string& row, double value) {
  row += ',';
  row += ALL_FormatScientific(value);
}

// The order of the fields and the ones skipped without a second channel must match
// kStreamCsvHeaderDual and kStreamCsvHeaderSingle column by column; a change here needs the same
// change there.
void AppendRow(std::string& out, const PipelineSample& s, bool dual) {
  out += std::to_string(s.sample);
  out += ',';
  out += s.instrument;
  out += ',';
  out += s.utcTime;
  AppendReal(out, s.ch1Value);
  if (dual) AppendReal(out, s.ch2Value);
  AppendReal(out, s.ch1Range);
  AppendReal(out, s.ch1Source);
  AppendInt(out, s.ch1SourceEnable);
  if (dual) {
    AppendReal(out, s.ch2Source);
    AppendInt(out, s.ch2SourceEnable);
  }
  AppendReal(out, s.ch1NullOffset);
  AppendInt(out, s.ch1NullEnable);
  if (dual) {
    AppendReal(out, s.ch2NullOffset);
    AppendInt(out, s.ch2NullEnable);
  }
  AppendInt(out, s.ch1Averaging);
  if (dual) AppendInt(out, s.ch2Averaging);
  AppendInt(out, s.ch1ShortEnable);
  if (dual) AppendInt(out, s.ch2ShortEnable);
  out += kCrLf;
}

// Writes the buffered records; the caller holds StreamBufferMutex and empties the
// buffer afterwards whatever happens.
void WriteBufferedRecords() {
  // The first record decides for the whole file: its stamp gives the name and its dual flag the
  // header and the columns of every row. At least one record must therefore be buffered, which
  // ALL_PipelineWriteCsv checks.
  const PipelineSample& first = PipelineBuffer[0];
  const bool dual = first.dual;
  const std::string folder = StreamFolder();
  plat::CreateFolders(folder);
  const std::string path = ALL_MakeUniqueFilePath(folder + ALL_MakeStreamCsvName(first.utcTime));
  plat::FileReplacer file(path);
  if (path.empty() || !file.Ok()) {
    ALL_WriteLog("Pipeline CSV: Cannot create file: " + folder + ALL_MakeStreamCsvName(first.utcTime));
    return;
  }
  std::string text = dual ? kStreamCsvHeaderDual : kStreamCsvHeaderSingle;
  text += kCrLf;
  for (int64_t i = 0; i < PipelineSampleCount; ++i) {
    AppendRow(text, PipelineBuffer[static_cast<size_t>(i)], dual);
    // Text goes out in pieces of about 64 KB, so a full buffer is not held a second time in memory
    // as one long string.
    if (text.size() >= (1u << 16)) {
      file.Write(text);
      text.clear();
    }
  }
  file.Write(text);
  if (!file.Commit()) {
    ALL_WriteLog("Pipeline CSV: Cannot write file: " + path);
    return;
  }
  // Set only after a successful commit, so a failed write leaves the name of the last complete
  // file.
  LastStreamCsvFile = path;
}

}  // namespace

std::string ALL_MakeStreamCsvName(const std::string& utcTime) {
  std::string name = "stream_";
  for (char c : utcTime) {
    // The date and time lose their punctuation, and "T" and "." become "_", which also removes the
    // colons that Windows does not allow in file names.
    if (c == '-' || c == ':' || c == 'Z') continue;
    name += (c == 'T' || c == '.') ? '_' : c;
  }
  return name + ".csv";
}

int64_t ALL_PipelineInit() {
  if (PipelineStarted == 1) return 0;
  PipelineSampleCount = 0;
  // The first interval of time mode counts from here.
  PipelineLastFlush = plat::ElapsedMs();
  PipelineStarted = 1;
  return 0;
}

void ALL_PipelineAddSample(std::string_view instrument, bool dual, double ch1Value, double ch2Value,
                           double ch1Range, double ch1Source, int64_t ch1SourceEnable,
                           double ch2Source, int64_t ch2SourceEnable, double ch1NullOffset,
                           int64_t ch1NullEnable, double ch2NullOffset, int64_t ch2NullEnable,
                           int64_t ch1Averaging, int64_t ch2Averaging, int64_t ch1ShortEnable,
                           int64_t ch2ShortEnable) {
  if (!AnyOutputOn() || PipelineStarted != 1) return;
  // Taken before the lock, so waiting for the buffer does not shift the sample's time.
  const std::string utcTime = UtcStamp();
  bool full = false;
  {
    std::lock_guard<std::mutex> lock(StreamBufferMutex);
    // The buffer's 13 MB are made with the first sample streamed, not by every start.
    if (PipelineBuffer.size() != static_cast<size_t>(kPipelineBufferSamples + 1)) {
      PipelineBuffer.resize(static_cast<size_t>(kPipelineBufferSamples + 1));
    }
    // The running number advances only for a stored sample, so dropped ones leave no gap in the
    // numbering.
    if (PipelineSampleCount < kPipelineBufferSamples) {
      if (PipelineSampleNumber == 0) {
        ALL_WriteLog("Pipeline: first sample received from " + std::string(instrument));
      }
      PipelineSample& slot = PipelineBuffer[static_cast<size_t>(PipelineSampleCount)];
      // Field by field: the slot's texts keep their storage from earlier rounds.
      slot.instrument.assign(instrument);
      slot.dual = dual;
      slot.utcTime.assign(utcTime);
      slot.ch1Value = ch1Value;
      slot.ch2Value = ch2Value;
      slot.ch1Range = ch1Range;
      slot.ch1Source = ch1Source;
      slot.ch1SourceEnable = ch1SourceEnable;
      slot.ch2Source = ch2Source;
      slot.ch2SourceEnable = ch2SourceEnable;
      slot.ch1NullOffset = ch1NullOffset;
      slot.ch1NullEnable = ch1NullEnable;
      slot.ch2NullOffset = ch2NullOffset;
      slot.ch2NullEnable = ch2NullEnable;
      slot.ch1Averaging = ch1Averaging;
      slot.ch2Averaging = ch2Averaging;
      slot.ch1ShortEnable = ch1ShortEnable;
      slot.ch2ShortEnable = ch2ShortEnable;
      PipelineSampleNumber += 1;
      slot.sample = PipelineSampleNumber;
      PipelineSampleCount += 1;
    }
    // Only noted here and acted on after the lock is released: the flush locks StreamBufferMutex
    // again, and a std::mutex must not be locked twice by one thread.
    full = PipelineSampleCount >= kPipelineBufferSamples;
  }
  // A full buffer is flushed in either mode: with a longer interval it would
  // otherwise drop every further sample.
  if (full || (intervalMode == 0 && PipelineSampleCount >= intervalValue)) ALL_PipelineFlush();
}

int64_t ALL_PipelineTick() {
  // Comes before the output check so that the push thread also learns of the switch going off when
  // no output is left on.
  ALL_PipelineSetHttpOn(httpEnabled == 1);
  if (!AnyOutputOn()) return 0;
  // An empty buffer does not move PipelineLastFlush. With an interval of 5 and the last flush at
  // 10000 ms, a sample arriving at 60000 ms goes out on the next tick.
  if (intervalMode == 1 && PipelineSampleCount >= 1 &&
      plat::ElapsedMs() - PipelineLastFlush >= intervalValue * kMsPerSecond) {
    ALL_PipelineFlush();
  }
  return 0;
}

int64_t ALL_PipelineNextDue() {
  // These conditions must stay the same as those of ALL_PipelineTick. The time returned may
  // already have passed, which means a flush is due now.
  if (!AnyOutputOn() || intervalMode != 1 || PipelineSampleCount < 1) return kNothingDue;
  return PipelineLastFlush + intervalValue * kMsPerSecond;
}

int64_t ALL_PipelineFlush() {
  // The push document must be composed first, because ALL_PipelineWriteCsv empties the buffer.
  if (httpEnabled == 1 && !httpURL.empty()) ALL_PipelineQueueJson();
  if (csvEnabled == 1) ALL_PipelineWriteCsv();
  PipelineLastFlush = plat::ElapsedMs();
  // With CSV on, the buffer was already emptied under the lock of ALL_PipelineWriteCsv; otherwise
  // it is done here.
  if (csvEnabled != 1) {
    std::lock_guard<std::mutex> lock(StreamBufferMutex);
    PipelineSampleCount = 0;
  }
  return 0;
}

int64_t ALL_PipelineWriteCsv() {
  if (PipelineStarted != 1) return 0;
  std::lock_guard<std::mutex> lock(StreamBufferMutex);
  if (PipelineSampleCount == 0) return 0;
  WriteBufferedRecords();
  PipelineSampleCount = 0;
  return 0;
}

int64_t ALL_PipelineStop() {
  // The records are written before the wait for the thread, which can take up to kHttpJoinMs.
  ALL_PipelineWriteCsv();
  if (!ALL_PipelineEndHttpThread(kHttpJoinMs)) {
    ALL_WriteLog("ALL_PipelineStop: the HTTP push thread did not end in time");
  }
  return 0;
}
