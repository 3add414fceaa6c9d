/*
 * Checks how the pipeline buffers samples, numbers them and flushes them to stream CSV files, by
 * count or by elapsed time. Each fixture test works in its own program folder with two controlled
 * clocks: a UTC source that gives the stamps in rows and file names, and a held millisecond clock
 * that drives the time mode. A test sets the global settings, adds samples, and reads back the
 * files, the buffer count and the log. The exact file names and rows hold only because the UTC
 * source advances by a fixed step per reading.
 */
#include "common/pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/held_clock.h"
#include "support/program_folder.h"

namespace {

// Buffers the sample's fields through the recorders' call.
void AddSample(const PipelineSample& s) {
  ALL_PipelineAddSample(s.instrument, s.dual, s.ch1Value, s.ch2Value, s.ch1Range, s.ch1Source,
                        s.ch1SourceEnable, s.ch2Source, s.ch2SourceEnable, s.ch1NullOffset,
                        s.ch1NullEnable, s.ch2NullOffset, s.ch2NullEnable, s.ch1Averaging,
                        s.ch2Averaging, s.ch1ShortEnable, s.ch2ShortEnable);
}

// The value grows with i, so samples differ: i = 1 gives 1e-9 and i = 50 gives 5e-8. Channel 2
// fields keep their defaults.
PipelineSample Pkm600Sample(int64_t i) {
  PipelineSample s;
  s.instrument = "PKM600:ABC123";
  s.ch1Value = 1e-9 * static_cast<double>(i);
  s.ch1Range = 2e-6;
  s.ch1Source = 1.5;
  s.ch1SourceEnable = 1;
  s.ch1NullOffset = -2.5e-12;
  s.ch1Averaging = 4;
  return s;
}

// Builds on the single-channel sample and gives channel 2 other values than channel 1, so that
// exchanged columns show up in the file text.
PipelineSample Pkm620Sample() {
  PipelineSample s = Pkm600Sample(1);
  s.instrument = "PKM620:XY9";
  s.dual = true;
  s.ch2Value = -3e-9;
  s.ch2Source = -10;
  s.ch2SourceEnable = 1;
  s.ch2NullOffset = 1e-12;
  s.ch2NullEnable = 1;
  s.ch2Averaging = 16;
  s.ch1ShortEnable = 1;
  s.ch2ShortEnable = 0;
  return s;
}

// Stream files in the folder, oldest first by name.
std::vector<std::string> StreamFiles(const std::string& folder = "stream") {
  // The listing gives bare names, so the folder is put in front to make them usable as paths.
  std::vector<std::string> names = plat::ListFolder(folder, "*.csv");
  for (std::string& name : names) name = folder + "/" + name;
  return names;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  plat::ReadTextLines(path, lines);
  return lines;
}

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // UTC stamps from 2025-01-14T09:30:15.123Z on, 10 ms apart.
    plat::SetUtcTimeSourceForTest([this] {
      plat::DateTime t{2025, 1, 14, 9, 30, 15, 123};
      // Each reading uses the current step and then advances it. A step of 1000 gives 1123 ms,
      // which becomes second 16 and millisecond 123. The carry goes into the seconds only, which
      // stay below 60 for steps up to 44876 ms.
      const int64_t ms = 123 + utcStep_;
      utcStep_ += utcAdvanceMs_;
      t.millisecond = static_cast<int>(ms % 1000);
      t.second = 15 + static_cast<int>(ms / 1000);
      return t;
    });
    clockMs_.Hold(0);
  }
  void TearDown() override {
    // The pipeline stops first because its push thread reads the held clock. The UTC source must
    // go as well, since its lambda holds a pointer to this fixture.
    ALL_PipelineStop();
    plat::SetUtcTimeSourceForTest(nullptr);
    clockMs_.Release();
  }

  testsupport::ProgramFolder folder_;
  int64_t utcStep_ = 0;
  // Tests may set this to 0 to give successive samples the same stamp.
  int64_t utcAdvanceMs_ = 10;
  testsupport::HeldClock clockMs_;  // read by the push thread too
};

TEST_F(Pipeline, CountModeWritesOneFilePerIntervalWithRunningNumbers) {
  csvEnabled = 1;
  ALL_PipelineInit();
  // The interval is 100 samples here, so 250 make two full files and leave 50 in the buffer.
  for (int64_t i = 1; i <= 250; ++i) AddSample(Pkm600Sample(i));
  std::vector<std::string> files = StreamFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "stream/stream_20250114_093015_123.csv");
  EXPECT_EQ(PipelineSampleCount, 50);
  // Sample 101 starts the second file. A hundred readings at 10 ms put it one second after the
  // first, hence 093016_123; any additional reading of the UTC source would shift this name.
  EXPECT_EQ(LastStreamCsvFile, "stream\\stream_20250114_093016_123.csv");

  const std::string first = testsupport::ReadAll(files[0]);
  // The inner find locates the end of the header and the outer one the end of the first row, so
  // the comparison covers both lines with their CR LF.
  EXPECT_EQ(first.substr(0, first.find("\r\n", first.find("\r\n") + 2) + 2),
            std::string(kStreamCsvHeaderSingle) + "\r\n" +
                "1,PKM600:ABC123,2025-01-14T09:30:15.123Z,1.00000000000000e-09,"
                "2.00000000000000e-06,1.50000000000000e+00,1,-2.50000000000000e-12,0,4,0\r\n");
  std::vector<std::string> lines = Lines(files[0]);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[100].substr(0, 4), "100,");
  lines = Lines(files[1]);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[1].substr(0, 4), "101,");

  // The quit path writes what is left, numbering on.
  ALL_PipelineWriteCsv();
  // The buffer is already empty here, so stopping must not add a fourth file.
  ALL_PipelineStop();
  files = StreamFiles();
  ASSERT_EQ(files.size(), 3u);
  lines = Lines(files[2]);
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[1].substr(0, 4), "201,");
  EXPECT_EQ(lines[50].substr(0, 4), "250,");
  EXPECT_EQ(PipelineSampleCount, 0);
}

TEST_F(Pipeline, DualChannelLayout) {
  csvEnabled = 1;
  // An interval of 1 flushes as soon as the single sample is added.
  intervalValue = 1;
  ALL_PipelineInit();
  AddSample(Pkm620Sample());
  const std::vector<std::string> files = StreamFiles();
  ASSERT_EQ(files.size(), 1u);
  // Compares the whole file, which pins the column order, the 14 decimals and the line ends.
  EXPECT_EQ(testsupport::ReadAll(files[0]),
            std::string(kStreamCsvHeaderDual) + "\r\n" +
                "1,PKM620:XY9,2025-01-14T09:30:15.123Z,1.00000000000000e-09,"
                "-3.00000000000000e-09,2.00000000000000e-06,1.50000000000000e+00,1,"
                "-1.00000000000000e+01,1,-2.50000000000000e-12,0,1.00000000000000e-12,1,4,16,1,0\r\n");
}

TEST_F(Pipeline, TimeModeFlushesOnTheInjectedClock) {
  csvEnabled = 1;
  intervalMode = 1;
  intervalValue = 10;
  ALL_PipelineInit();   // last flush at 0 ms
  clockMs_ = 12000;
  ALL_PipelineTick();   // interval passed, but nothing buffered
  EXPECT_TRUE(StreamFiles().empty());
  for (int64_t i = 1; i <= 50; ++i) AddSample(Pkm600Sample(i));
  EXPECT_TRUE(StreamFiles().empty());   // time mode: no flush by count
  // The clock still stands at 12000, so this flush shows that the earlier tick with an empty
  // buffer did not restart the interval.
  ALL_PipelineTick();
  ASSERT_EQ(StreamFiles().size(), 1u);
  EXPECT_EQ(Lines(StreamFiles()[0]).size(), 51u);

  AddSample(Pkm600Sample(51));
  // The last flush was at 12000, so 9999 ms have passed, one short of the interval. At 22000 it is
  // exactly 10000, which is enough.
  clockMs_ = 21999;
  ALL_PipelineTick();
  EXPECT_EQ(StreamFiles().size(), 1u);
  clockMs_ = 22000;
  ALL_PipelineTick();
  EXPECT_EQ(StreamFiles().size(), 2u);
}

TEST_F(Pipeline, NothingIsBufferedWhileEveryOutputIsOff) {
  ALL_PipelineInit();
  AddSample(Pkm600Sample(1));
  EXPECT_EQ(PipelineSampleCount, 0);
  // A sample that is not buffered does not use up a number either.
  EXPECT_EQ(PipelineSampleNumber, 0);
  ALL_PipelineStop();
  EXPECT_TRUE(StreamFiles().empty());

  // MQTT counts as an output: the buffer fills and each flush only empties it, but
  // what is left at exit goes to a file, numbered on from the dropped samples.
  mqttEnabled = 1;
  // The flush at 100 drops samples 1-100; the remaining 30 are numbered 101-130.
  for (int64_t i = 1; i <= 130; ++i) AddSample(Pkm600Sample(i));
  EXPECT_TRUE(StreamFiles().empty());
  EXPECT_EQ(PipelineSampleCount, 30);
  // TearDown stops the pipeline once more, so ALL_PipelineStop has to tolerate repeated calls.
  ALL_PipelineStop();
  const std::vector<std::string> files = StreamFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<std::string> lines = Lines(files[0]);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[1].substr(0, 4), "101,");
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Pipeline: first sample received from PKM600:ABC123"),
            std::string::npos);
}

TEST_F(Pipeline, UnwritableStreamFolderLogsAndDropsEachFlush) {
  // A plain file with the folder's name keeps the folder from being created.
  testsupport::WriteAll("blocker", "a file where the folder should be");
  csvEnabled = 1;
  csvDirectory = "blocker\\";
  intervalValue = 2;
  ALL_PipelineInit();
  for (int64_t i = 1; i <= 4; ++i) AddSample(Pkm600Sample(i));
  // A failed write still empties the buffer, so samples do not pile up behind it.
  EXPECT_EQ(PipelineSampleCount, 0);
  const std::string log = testsupport::ReadAll("log.txt");
  size_t lines = 0;
  // Four samples at an interval of two make two flushes, and each one must log its own line.
  // Searching on from at + 1 avoids finding the same line again.
  for (size_t at = log.find("Pipeline CSV: Cannot create file: blocker\\stream_"); at != std::string::npos;
       at = log.find("Pipeline CSV: Cannot create file: ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u);
}

// Samples stamped in the same millisecond start two files: the second gets its own
// name instead of replacing the first.
TEST_F(Pipeline, SameStampNeverReplacesAFile) {
  utcAdvanceMs_ = 0;
  csvEnabled = 1;
  intervalValue = 2;
  csvDirectory = "stream";   // typed without the final separator
  ALL_PipelineInit();
  for (int64_t i = 1; i <= 4; ++i) AddSample(Pkm600Sample(i));
  const std::vector<std::string> files = StreamFiles();
  ASSERT_EQ(files.size(), 2u);
  // The character '-' sorts before '.', so the file written second comes first in the list. Its
  // first row is therefore sample 3.
  EXPECT_EQ(files[0], "stream/stream_20250114_093015_123-002.csv");
  EXPECT_EQ(files[1], "stream/stream_20250114_093015_123.csv");
  EXPECT_EQ(Lines(files[0])[1].substr(0, 2), "3,");
}

// With an interval longer than the buffer, a full buffer is flushed rather than every
// further sample dropped.
TEST_F(Pipeline, FullBufferIsFlushed) {
  csvEnabled = 1;
  intervalValue = 100000;
  ALL_PipelineInit();
  // The sample after a full buffer must still find room: one file holds kPipelineBufferSamples
  // rows and a header, and three samples remain.
  for (int64_t i = 1; i <= kPipelineBufferSamples + 3; ++i) AddSample(Pkm600Sample(i));
  const std::vector<std::string> files = StreamFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Lines(files[0]).size(), static_cast<size_t>(kPipelineBufferSamples + 1));
  EXPECT_EQ(PipelineSampleCount, 3);
}

// The date and time separators are removed, 'T' and '.' become underscores, and the final 'Z' is
// dropped.
TEST(StreamNames, FromTheFirstStamp) {
  EXPECT_EQ(ALL_MakeStreamCsvName("2025-01-14T09:30:15.123Z"), "stream_20250114_093015_123.csv");
  EXPECT_EQ(ALL_MakeStreamCsvName("1999-12-31T23:59:59.000Z"), "stream_19991231_235959_000.csv");
}

}  // namespace
