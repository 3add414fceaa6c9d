// The picoammeters' session files (written, refused, read back in either row layout),
// the experiment file and the CSV export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "picoammeter/pkm_csv.h"
#include "picoammeter/pkm_session_files.h"
#include "picoammeter/pkm_state.h"
#include "pkm_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"

namespace {

using pkmtest::PkmTest;

// A session file of a PKM620 record with awkward values (without the program's
// version and the manufacturer's address).
constexpr const char* kGoldenSession =
    "{\n"
    "  \"type\": \"session\",\n"
    "  \"schema_version\": \"1.0\",\n"
    "  \"instrument\": \"PKM620\",\n"
    "  \"saved\": \"2025-03-04T05:06:07\",\n"
    "  \n"
    "  \"total_samples\": 4,\n"
    "  \"sample_period_s\": 0.05,\n"
    "  \"sample_rate_hz\": 20.0,\n"
    "  \"device\": {\n"
    "    \"device_type\": \"PKM620\",\n"
    "    \"manufacturer\": \"Korvalen\",\n"
    "    \n"
    "    \"serial_number\": \"7,\\\"Q\",\n"
    "    \"cal_cert_id\": \"\",\n"
    "    \"zelo_id\": \"\"\n"
    "  },\n"
    "  \"continuation_of\": \"\",\n"
    "  \"continued_in\": \"\",\n"
    "  \"chain_sequence\": 0,\n"
    "  \"source_voltage_ch1\": 1.5,\n"
    "  \"source_polarity_ch1\": \"Positive\",\n"
    "  \"source_onoff_ch1\": \"On\",\n"
    "  \"source_voltage_ch2\": -0.25,\n"
    "  \"source_polarity_ch2\": \"Positive\",\n"
    "  \"source_onoff_ch2\": \"Off\",\n"
    "  \"sample_columns\": [\n"
    "    \"current_ch1 [SI:A]\",\n"
    "    \"current_ch2 [SI:A]\",\n"
    "    \"range_ch1 [SI:A]\",\n"
    "    \"range_ch2 [SI:A]\",\n"
    "    \"stability_ch1\",\n"
    "    \"stability_ch2\",\n"
    "    \"overrange_ch1\",\n"
    "    \"overrange_ch2\",\n"
    "    \"input_short_ch1\",\n"
    "    \"input_short_ch2\",\n"
    "    \"timestamp_unix_ms\"\n"
    "  ],\n"
    "  \"sample_column_descriptions\": {\n"
    "    \"current_ch1 [SI:A]\": \"Channel 1 measured current, 64-bit IEEE 754 double (SI unit: Amperes)\",\n"
    "    \"current_ch2 [SI:A]\": \"Channel 2 measured current, 64-bit IEEE 754 double (SI unit: Amperes)\",\n"
    "    \"range_ch1 [SI:A]\": \"Channel 1 active input range full-scale, 64-bit IEEE 754 double (SI unit: Amperes)\",\n"
    "    \"range_ch2 [SI:A]\": \"Channel 2 active input range full-scale, 64-bit IEEE 754 double (SI unit: Amperes)\",\n"
    "    \"stability_ch1\": \"Channel 1 ADC measurement stability (1=stable, 0=unstable)\",\n"
    "    \"stability_ch2\": \"Channel 2 ADC measurement stability (1=stable, 0=unstable)\",\n"
    "    \"overrange_ch1\": \"Channel 1 overrange flag (0=normal, 1=exceeds 101.5% of range full-scale)\",\n"
    "    \"overrange_ch2\": \"Channel 2 overrange flag (0=normal, 1=exceeds 101.5% of range full-scale)\",\n"
    "    \"input_short_ch1\": \"Channel 1 input short with 10M ohm resistor (0=off, 1=engaged)\",\n"
    "    \"input_short_ch2\": \"Channel 2 input short with 10M ohm resistor (0=off, 1=engaged)\",\n"
    "    \"timestamp_unix_ms\": \"Unix timestamp in milliseconds (13 digits, ms since 1970-01-01 UTC)\"\n"
    "  },\n"
    "  \"segments\": [\n"
    "    {\n"
    "      \"start\": 0,\n"
    "      \"end\": 3,\n"
    "      \"start_time\": \"2025-03-04T05:06:07\",\n"
    "      \"end_time\": \"2025-03-04T05:06:09\"\n"
    "    }\n"
    "  ],\n"
    "  \"samples\": [\n"
    "    [\n"
    "      1.234567e-09,\n"
    "      -5.5e-12,\n"
    "      0,\n"
    "      0,\n"
    "      0,\n"
    "      1,\n"
    "      -1,\n"
    "      7,\n"
    "      1,\n"
    "      0,\n"
    "      1741064767045\n"
    "    ],\n"
    "    [\n"
    "      50,\n"
    "      0.1,\n"
    "      0.3333333333333333,\n"
    "      1e+21,\n"
    "      1,\n"
    "      0,\n"
    "      0,\n"
    "      1,\n"
    "      0,\n"
    "      1,\n"
    "      1741064767005\n"
    "    ],\n"
    "    [\n"
    "      1.234567890123457e+17,\n"
    "      4.940656458412465e-324,\n"
    "      null,\n"
    "      null,\n"
    "      0,\n"
    "      0,\n"
    "      1,\n"
    "      0,\n"
    "      0,\n"
    "      0,\n"
    "      -1\n"
    "    ],\n"
    "    [\n"
    "      9.999999999999999e+22,\n"
    "      1e-05,\n"
    "      -1.797693134862316e+308,\n"
    "      2e-08,\n"
    "      -9223372036854775808,\n"
    "      9223372036854775807,\n"
    "      2,\n"
    "      3,\n"
    "      1,\n"
    "      1,\n"
    "      0\n"
    "    ]\n"
    "  ]\n"
    "}";
// The CSV export of the same record.
constexpr const char* kGoldenCsv =
    "Sample,Instrument,UTC Time,Ch1 Value (A),Ch2 Value (A),Ch1 Range (A),Ch1 Source (V),Ch1 Source Enable,Ch2 Source (V),Ch2 Source Enable,Ch1 Null Offset (A),Ch1 Null Enable,Ch2 Null Offset (A),Ch2 Null Enable,Ch1 Averaging,Ch2 Averaging,Ch1 Short Enable,Ch2 Short Enable\r\n"
    "0,\"PKM620:7,\"\"Q\",2025-03-04T05:06:07.045Z,1.23456700000000e-09,-5.50000000000000e-12,0.00000000000000e+00,1.50000000000000e+00,1,-2.50000000000000e-01,0,-2.50000000000000e-13,0,3.33333333333333e-01,1,3,16,1,0\r\n"
    "1,\"PKM620:7,\"\"Q\",2025-03-04T05:06:07.005Z,5.00000000000000e+01,1.00000000000000e-01,3.33333333333333e-01,1.50000000000000e+00,1,-2.50000000000000e-01,0,-2.50000000000000e-13,0,3.33333333333333e-01,1,3,16,0,1\r\n"
    "2,\"PKM620:7,\"\"Q\",1969-12-31T23:59:59.999Z,1.23456789012346e+17,4.94065645841247e-324,0.00000000000000e+00,1.50000000000000e+00,1,-2.50000000000000e-01,0,-2.50000000000000e-13,0,3.33333333333333e-01,1,3,16,0,0\r\n"
    "3,\"PKM620:7,\"\"Q\",1970-01-01T00:00:00.000Z,1.00000000000000e+23,1.00000000000000e-05,-1.79769313486232e+308,1.50000000000000e+00,1,-2.50000000000000e-01,0,-2.50000000000000e-13,0,3.33333333333333e-01,1,3,16,1,1\r\n";

// Saves, loads and exports picoammeter records through real files and checks both the files and
// the globals they fill. Fill builds a small record whose columns can be told apart; the tests
// save it, read the document back or reload it into the sample arrays. Refused files must leave
// the current record and its chain details alone, and older layouts must still load. Local time
// and the time zone are fixed for the duration of a test, since file names and time texts depend
// on them. The last test compares whole files byte for byte with the golden texts above.
class PkmFilesTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    activeInstrument = "PKM600";
    plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2025, 3, 4, 5, 6, 7, 0}; });
    // TZ belongs to the whole process, so its old value is kept for TearDown. getenv returns null
    // for an unset variable, and hadTz_ remembers that separately, because an empty TZ and a
    // missing one aren't the same thing.
    const char* tz = std::getenv("TZ");
    oldTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ for certain only after tzset.
    tzset();
  }
  // Puts the variable back as it was, or removes it if there was none, and calls tzset again so
  // that later tests in the process see the original zone.
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    PkmTest::TearDown();
  }

  // A record of n samples with distinct values in every column.
  static void Fill(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      // Counting from i + 1 keeps sample 0 away from zero, and channel 2 is negative and twice as
      // large, so swapped channels or a skipped row show up in the values.
      PKM_SampleCh1[i] = 1e-9 * static_cast<double>(i + 1);
      PKM_SampleCh2[i] = -2e-9 * static_cast<double>(i + 1);
      PKM_SampleRangeCh1[i] = 2e-9;
      PKM_SampleRangeCh2[i] = 2e-8;
      PKM_SampleStableCh1[i] = i % 2;
      PKM_SampleStableCh2[i] = 1 - i % 2;
      // The flags sit on different samples, 1 for channel 1 and 2 for channel 2, so one flag read
      // from the other's column is noticed.
      PKM_SampleOverrangeCh1[i] = i == 1 ? 1 : 0;
      PKM_SampleOverrangeCh2[i] = i == 2 ? 1 : 0;
      PKM_SampleShortCh1[i] = 1;
      PKM_SampleShortCh2[i] = 0;
      // Stamps are 100 ms apart whatever PKM_SampleRateHz says, which lets a test tell times taken
      // from the stamps from times worked out from the rate.
      PKM_SampleTimeMs[i] = 1741064767000 + 100 * i;
    }
    // The count and one segment over the whole record complete it. SegmentEnd is inclusive, so
    // three samples end at 2.
    SessionSampleCount = n;
    SegmentIndex = 0;
    SegmentStart[0] = 0;
    SegmentEnd[0] = n - 1;
    SegmentStartTime[0] = "2025-03-04T05:06:07";
    SegmentEndTime[0] = "2025-03-04T05:06:09";
  }

  static plat::Json Load(const std::string& path) {
    plat::Json doc;
    EXPECT_TRUE(plat::LoadJsonFile(path, doc)) << path;
    return doc;
  }
  static void Write(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the caller loads it. Binary mode keeps the text's bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Returns the keys in the order the object iterates them; the comparison with the expected list
  // therefore checks the order of the members as well as their names.
  static std::vector<std::string> Keys(const plat::Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.items()) keys.push_back(k);
    return keys;
  }

  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(PkmFilesTest, SessionFileHasItsMembersInOrderAndOneCellPerColumnOfTheModel) {
  struct Case {
    const char* model;
    double rate;
    double period;
    size_t cells;
  };
  // The period in the file is the inverse of the rate: 20 Hz gives 0.05 s and 2 Hz gives 0.5 s.
  // Six cells make up a PKM600 row and eleven a PKM620 row, because every column but the time
  // stamp is doubled.
  for (const Case& c : {Case{"PKM600", 20.0, 0.05, 6}, Case{"PKM620", 2.0, 0.5, 11}}) {
    SCOPED_TRACE(c.model);
    activeInstrument = c.model;
    PKM_SampleRateHz = c.rate;
    // A record marked as loaded would be refused by the save.
    SessionLoadedFlag = 0;
    Fill(3);
    const std::string path = std::string("s_") + c.model + ".json";
    ASSERT_EQ(PKM_SaveSessionJson(path), 1);
    const plat::Json doc = Load(path);
    std::vector<std::string> expected = {"type", "schema_version", "instrument", "saved", "zelo_version",
                                         "total_samples", "sample_period_s", "sample_rate_hz", "device",
                                         "continuation_of", "continued_in", "chain_sequence",
                                         "source_voltage_ch1", "source_polarity_ch1", "source_onoff_ch1"};
    // The dual model's three source members belong between those of channel 1 and the sample
    // columns, so they are added before the common tail.
    if (c.cells == 11) {
      for (const char* k : {"source_voltage_ch2", "source_polarity_ch2", "source_onoff_ch2"}) expected.push_back(k);
    }
    for (const char* k : {"sample_columns", "sample_column_descriptions", "segments", "samples"}) {
      expected.push_back(k);
    }
    EXPECT_EQ(Keys(doc), expected);
    EXPECT_EQ(Keys(doc["device"]), (std::vector<std::string>{"device_type", "manufacturer", "manufacturer_url",
                                                            "serial_number", "cal_cert_id", "zelo_id"}));
    EXPECT_DOUBLE_EQ(doc["sample_period_s"].get<double>(), c.period);
    ASSERT_EQ(doc["sample_columns"].size(), c.cells);
    ASSERT_EQ(doc["samples"][1].size(), c.cells);
    EXPECT_EQ(doc["saved"], "2025-03-04T05:06:07");
    // Sample 1 is the one with channel 1's overrange set, which makes its row the useful one to
    // look at.
    const plat::Json& row = doc["samples"][1];
    if (c.cells == 6) {
      EXPECT_EQ(doc["sample_columns"][4], "input_short_ch1");
      EXPECT_EQ(row[3], 1);   // overrange of sample 1
      EXPECT_EQ(row[4], 1);   // input short
      EXPECT_EQ(row[5], 1741064767100);
    } else {
      EXPECT_EQ(doc["sample_columns"][1], "current_ch2 [SI:A]");
      EXPECT_DOUBLE_EQ(row[1].get<double>(), -4e-9);   // channel 2 right after channel 1
      // Cell 7 is channel 2's overrange; Fill sets that at sample 2, so it is 0 here while cell 6,
      // channel 1's, would be 1.
      EXPECT_EQ(row[7], 0);
    }
    EXPECT_EQ(doc["sample_column_descriptions"]["overrange_ch1"],
              "Channel 1 overrange flag (0=normal, 1=exceeds 101.5% of range full-scale)");
    EXPECT_EQ(doc["sample_column_descriptions"]["timestamp_unix_ms"],
              "Unix timestamp in milliseconds (13 digits, ms since 1970-01-01 UTC)");
    EXPECT_EQ(doc["segments"][0]["end"], 2);
  }
}

TEST_F(PkmFilesTest, SavingAnEmptyOrLoadedRecordUnderTheDefaultName) {
  // Nothing to save is a quiet refusal: the call returns 0, makes no folder and shows no message.
  SessionSampleCount = 0;
  EXPECT_EQ(PKM_SaveSessionJson(""), 0);
  EXPECT_FALSE(plat::IsFolder("sessions"));
  EXPECT_TRUE(Boxes().empty());

  Fill(2);
  // With samples present, the loaded mark alone is enough to refuse the save, and this time the
  // user is told why.
  SessionLoadedFlag = 1;
  EXPECT_EQ(PKM_SaveSessionJson(""), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "warning - Session Save | Cannot save a loaded session. Reset first.");

  SessionLoadedFlag = 0;
  // Of this serial number the file name keeps .AB7: the slashes and the space are gone and the two
  // dots have become one, so the text can't form a path step.
  DeviceId.SerialID = "../A B/7";   // an instrument's text never leaves the folder
  EXPECT_EQ(PKM_SaveSessionJson(""), 1);
  EXPECT_TRUE(plat::FileExists("sessions/PKM600/.AB7_2025-03-04_050607.json"));
}

TEST_F(PkmFilesTest, RoundTripRestoresRecordSegmentsAndChain) {
  activeInstrument = "PKM620";
  Fill(5);
  // The five samples are divided into two segments, 0 to 1 and 2 to 4, so the load has to restore
  // more than the first entry.
  SegmentIndex = 1;
  SegmentEnd[0] = 1;
  SegmentStart[1] = 2;
  SegmentEnd[1] = 4;
  SegmentStartTime[1] = "2025-03-04T06:00:00";
  ContinuationOf = "A_part0.json";
  ChainSequence = 1;
  ASSERT_EQ(PKM_SaveSessionJson("rt.json"), 1);
  // The link to the next part is added to a file already on disk. It is given as a path, but the
  // load below returns just the file name, A_part2.json.
  ALL_SetSessionContinuedIn("rt.json", "sessions/x/A_part2.json");

  // The globals are spoiled before loading, so that the values checked afterwards can only have
  // come from the file.
  for (int64_t i = 0; i < 5; ++i) PKM_SampleCh2[i] = 0;
  SessionSampleCount = 0;
  SegmentIndex = 0;
  ContinuationOf.clear();
  ChainSequence = 0;
  // A selection made in the old record means nothing in the loaded one; the load must set it back
  // to -1, which stands for none.
  PKM_OverviewSelectionStart = 7;
  ASSERT_EQ(PKM_LoadSessionJson("rt.json"), 1);
  EXPECT_EQ(SessionSampleCount, 5);
  // Sample 4 of channel 2 is -2e-9 * 5 = -1e-8.
  EXPECT_DOUBLE_EQ(PKM_SampleCh2[4], -1e-8);
  EXPECT_EQ(PKM_SampleOverrangeCh2[2], 1);
  EXPECT_EQ(PKM_SampleStableCh2[0], 1);
  EXPECT_EQ(PKM_SampleTimeMs[4], 1741064767400);
  EXPECT_EQ(SegmentIndex, 1);
  EXPECT_EQ(SegmentStart[1], 2);
  EXPECT_EQ(SegmentStartTime[1], "2025-03-04T06:00:00");
  EXPECT_EQ(ContinuationOf, "A_part0.json");
  EXPECT_EQ(ContinuedIn, "A_part2.json");
  EXPECT_EQ(ChainSequence, 1);
  EXPECT_EQ(SessionLoadedFlag, 1);
  EXPECT_EQ(PKM_OverviewSelectionStart, -1);
  EXPECT_EQ(SessionFilePath, "rt.json");
}

TEST_F(PkmFilesTest, RefusedFilesAreReportedAndLeaveRecordAndChainAsTheyWere) {
  // A valid PKM600 row in the six-cell layout, so that a case built with it is refused for the one
  // thing it gets wrong.
  const std::string row = "[1e-9, 2e-9, 1, 0, 0, 5]";
  struct Case {
    const char* name;
    std::string text;
    const char* report;
  };
  // A document without the session type is turned away even if its rows are fine. The sample count
  // must lie between 1 and 1,000,000, so 0 and 1000001 are both refused. The count must also be
  // covered by the rows, the rows by enough cells, and a segment must end inside the record: an
  // end of 5 with one sample doesn't. The case without a count names a continuation of X, which
  // must not replace keep.json.
  const Case cases[] = {
      {"not json", "{\"type\": \"session\",", "Failed to load session file."},
      {"experiment file", R"({"schema_version":"1.0","total_samples":1,"samples":[)" + row + "]}",
       "Not a valid session file."},
      {"no count", R"({"type":"session","schema_version":"1.0","continuation_of":"X","samples":[)" + row + "]}",
       "Invalid session file (no sample count)."},
      {"zero", R"({"type":"session","total_samples":0,"samples":[]})", "Invalid sample count in session file."},
      {"too many", R"({"type":"session","total_samples":1000001,"samples":[]})",
       "Invalid sample count in session file."},
      {"no samples", R"({"type":"session","total_samples":1})", "No sample data found in session file."},
      {"short of rows", R"({"type":"session","schema_version":"1.0","total_samples":2,"samples":[)" + row + "]}",
       "Damaged session file (samples or segments)."},
      {"short of cells", R"({"type":"session","schema_version":"1.0","total_samples":1,"samples":[[1,2,3]]})",
       "Damaged session file (samples or segments)."},
      {"segment outside", R"({"type":"session","schema_version":"1.0","total_samples":1,"samples":[)" + row +
                              R"(],"segments":[{"start":0,"end":5,"start_time":"","end_time":""}]})",
       "Damaged session file (samples or segments)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier messages are cleared, so the single box expected below belongs to this case.
    plat::ClearShownDialogs();
    Fill(3);
    ContinuationOf = "keep.json";
    ChainSequence = 4;
    Write("bad.json", c.text);
    EXPECT_EQ(PKM_LoadSessionJson("bad.json"), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::string("warning - Session Load | ") + c.report);
    // The record must be the three samples of Fill still, which means a file has to be checked
    // before anything of it is taken over.
    EXPECT_EQ(SessionSampleCount, 3);
    EXPECT_DOUBLE_EQ(PKM_SampleCh1[0], 1e-9);
    EXPECT_EQ(ContinuationOf, "keep.json");
    EXPECT_EQ(ChainSequence, 4);
  }

  plat::ClearShownDialogs();
  // bad.json still holds the damaged segment from the last case, yet the message is about the
  // recording: a running recording is the first ground for refusal.
  IsRecording = 1;
  EXPECT_EQ(PKM_LoadSessionJson("bad.json"), 0);
  EXPECT_EQ(Boxes()[0], "warning - Session Load | Stop recording before loading a session.");
}

TEST_F(PkmFilesTest, OlderLayoutTextCellsAndMissingSegmentsLoad) {
  // Older layout on a PKM600: 5 cells; the input shorts become 0, range 2 follows 1.
  Write("old.json", R"({"type":"session","schema_version":"0.9","total_samples":2,
      "samples":[[1e-9, 2e-9, 1, 1, 1000], ["text", 2e-9, "x", 0, 2000.7]]})");
  // The older layout has no cell for the input short. Starting from 1 shows that the load writes 0
  // and doesn't leave the previous record's flags in place.
  for (int64_t i = 0; i < 2; ++i) PKM_SampleShortCh1[i] = 1;
  // A leftover index that the load must replace, as this file brings no segments.
  SegmentIndex = 3;
  ASSERT_EQ(PKM_LoadSessionJson("old.json"), 1);
  EXPECT_EQ(SessionSampleCount, 2);
  EXPECT_DOUBLE_EQ(PKM_SampleCh1[0], 1e-9);
  EXPECT_EQ(PKM_SampleOverrangeCh1[0], 1);
  EXPECT_EQ(PKM_SampleShortCh1[0], 0);
  // A single-channel row holds one range; the load copies it to channel 2 as well.
  EXPECT_DOUBLE_EQ(PKM_SampleRangeCh2[1], 2e-9);
  EXPECT_DOUBLE_EQ(PKM_SampleCh1[1], 0.0);   // a text reads 0
  EXPECT_EQ(PKM_SampleStableCh1[1], 0);
  EXPECT_EQ(PKM_SampleTimeMs[1], 2000);      // an integer column truncates
  EXPECT_EQ(SegmentIndex, 0);                // no segments: one over the whole record
  EXPECT_EQ(SegmentStart[0], 0);
  EXPECT_EQ(SegmentEnd[0], 1);

  // The version named only after the rows decides the layout all the same.
  Write("late.json", R"({"type":"session","total_samples":1,"samples":[[1e-9, 2e-9, 1, 1, 1, 3000]],
      "schema_version":"1.0"})");
  // Read in the older five-cell layout, this row would give a time stamp of 1 from its fifth cell.
  // The stamp of 3000 and the input short of 1 show that the six-cell layout was used.
  ASSERT_EQ(PKM_LoadSessionJson("late.json"), 1);
  EXPECT_EQ(PKM_SampleShortCh1[0], 1);
  EXPECT_EQ(PKM_SampleTimeMs[0], 3000);
}

// A file of the full 1,000,000 samples is read by the release benchmark of the session
// files (bench/pkm_files_bench.cpp), which fails when it is refused: under the test
// build's sanitizers it takes longer than a test may.

TEST_F(PkmFilesTest, ExperimentFileHoldsEveryRowWithChannelsPerModel) {
  // timeS is the time expected in the row of the given sample; columns and channels are the sizes
  // of the dataset's column list and of the channel list.
  struct Case {
    const char* model;
    double rate;
    int64_t sample;
    double timeS;
    size_t columns, channels;
  };
  // The time column is the sample number divided by the rate: 25 / 10 = 2.5 s and 25 / 2 = 12.5 s.
  // The stamps of Fill would give 2.5 s for both models, so the second case shows that they aren't
  // the source.
  for (const Case& c : {Case{"PKM600", 10.0, 25, 2.5, 5, 2}, Case{"PKM620", 2.0, 25, 12.5, 6, 4}}) {
    SCOPED_TRACE(c.model);
    activeInstrument = c.model;
    // The channel table has to match the model before saving, because the file's channel list
    // differs between the two.
    ALL_InstallChannelTable(c.model);
    PKM_SampleRateHz = c.rate;
    Fill(30);
    // The experiment has a sample count of its own beside the session's; both cover the 30 rows
    // here.
    ExperimentSampleCount = 30;
    const std::string id = std::string("EXP-") + c.model;
    ASSERT_EQ(PKM_SaveExperimentJson(id), 1);
    const plat::Json doc = Load("experiments/" + std::string(c.model) + "/" + id + ".json");
    const plat::Json& set = doc["datasets"][0];
    EXPECT_EQ(set["columns"].size(), c.columns);
    EXPECT_EQ(doc["channels"].size(), c.channels);
    ASSERT_EQ(set["rows"].size(), 30u);
    EXPECT_DOUBLE_EQ(set["rows"][c.sample][1].get<double>(), c.timeS);
    EXPECT_EQ(set["rows"][1][2], "05:06:07");   // UTC (TZ=UTC here)
    EXPECT_EQ(doc["instrument"]["firmware"], "");
    EXPECT_EQ(doc["notes"], "");
  }

  // A stop before the first sample: no rows, one empty segment.
  activeInstrument = "PKM600";
  SessionSampleCount = 0;
  ExperimentSampleCount = 0;
  SegmentIndex = 0;
  // The end is inclusive, so an empty segment that starts at 0 ends at -1. The file must keep that
  // pair as it is.
  SegmentEnd[0] = -1;
  ASSERT_EQ(PKM_SaveExperimentJson("EXP-empty"), 1);
  const plat::Json doc = Load("experiments/PKM600/EXP-empty.json");
  EXPECT_EQ(doc["experiment"]["total_samples"], 0);
  EXPECT_TRUE(doc["datasets"][0]["rows"].empty());
  EXPECT_EQ(doc["experiment"]["segments"][0]["sample_range"], plat::Json({0, -1}));
}

TEST_F(PkmFilesTest, CsvExportHasTheModelsColumnsAndEverySample) {
  EXPECT_EQ(PKM_CsvHeader(false),
            (std::vector<std::string>{"Sample", "Instrument", "UTC Time", "Ch1 Value (A)", "Ch1 Range (A)",
                                      "Ch1 Source (V)", "Ch1 Source Enable", "Ch1 Null Offset (A)",
                                      "Ch1 Null Enable", "Ch1 Averaging", "Ch1 Short Enable"}));
  EXPECT_EQ(PKM_CsvHeader(true).size(), 18u);
  // In the dual header channel 2's value comes straight after channel 1's, so index 4, the range
  // in the single header, is now a current.
  EXPECT_EQ(PKM_CsvHeader(true)[4], "Ch2 Value (A)");

  Fill(40000);
  // Milliseconds of 45 and 5 check the padding to three digits; without it .045 would come out as
  // .45 and .005 as .5.
  PKM_SampleTimeMs[0] = 1741064767045;   // 2025-03-04 05:06:07 and 45 ms
  PKM_SampleTimeMs[1] = 1741064767005;
  PKM_Ch1NullOffset = 1.5e-12;
  const std::vector<std::string> row0 = PKM_CsvRow(0, false);
  EXPECT_EQ(row0[1], "PKM600:1X1X1X");
  EXPECT_EQ(row0[2], "2025-03-04T05:06:07.045Z");
  EXPECT_EQ(PKM_CsvRow(1, false)[2], "2025-03-04T05:06:07.005Z");
  EXPECT_EQ(row0[3], "1.00000000000000e-09");
  EXPECT_EQ(row0[7], "1.50000000000000e-12");   // the setting of now, on every row

  ASSERT_EQ(PKM_WriteCsvFile("all.csv"), 1);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines("all.csv", lines));
  // One header line and 40000 samples; the last line must carry the number 39999, as samples are
  // numbered from 0.
  ASSERT_EQ(lines.size(), 40001u);
  EXPECT_EQ(lines[40000].substr(0, 6), "39999,");

  // A target folder that doesn't exist makes the write fail: the call returns 0 and shows one
  // error box naming the path.
  EXPECT_EQ(PKM_WriteCsvFile("no/such/folder/x.csv"), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Error | Failed to save file: no/such/folder/x.csv");
}

// The exact bytes of a session file and a CSV export of a record with awkward values
// (16-digit reals, integral reals, minus zero, NaN and infinities, subnormals, stamps
// before 1970, a serial number the CSV must quote): both formats stay as they are.
TEST_F(PkmFilesTest, SessionFileAndCsvBytesOfAwkwardValues) {
  activeInstrument = "PKM620";
  // The comma and the quote need different care in the two formats: JSON escapes the quote with a
  // backslash, while the CSV encloses the whole field in quotes and doubles the inner one.
  DeviceId.SerialID = "7,\"Q";
  PKM_SampleRateHz = 20;
  // Both voltages are exact in a float, so widening them to double adds no stray digits to the
  // expected text.
  PKM_SourceVoltageCh1 = 1.5f;
  PKM_SourceVoltageCh2 = -0.25f;
  PKM_SourceOnOffCh1 = "On";
  PKM_Ch1NullOffset = -2.5e-13;
  PKM_Ch2NullOffset = 1.0 / 3.0;
  PKM_Ch2NullActive = 1;
  PKM_Ch1Averaging = 3;
  PKM_Ch2Averaging = 16;
  // The session file writes reals with up to 16 significant digits, so 123456789012345678 becomes
  // 1.234567890123457e+17. Integral values lose their fraction, minus zero becomes 0, and NaN and
  // the infinity become null. The CSV has a fixed 15 digits, which rounds 9.999999999999999e22 up
  // to 1.00000000000000e+23, and it writes the NaN range as zero.
  const double reals[][4] = {
      {1.234567e-9, -5.5e-12, 0.0, -0.0},
      {50.0, 0.1, 1.0 / 3.0, 1e21},
      {123456789012345678.0, 4.9e-324, std::nan(""), -HUGE_VAL},
      {9.999999999999999e22, 1e-5, -1.7976931348623157e308, 2e-8},
  };
  // The columns are stable, overrange and input short, each for channel 1 and then 2, with the
  // time stamp last. The limits of int64_t must pass through unrounded, which a detour over double
  // would not allow. A stamp of -1 is one millisecond before 1970, so the CSV has to show
  // 1969-12-31T23:59:59.999Z.
  const int64_t ints[][7] = {
      {0, 1, -1, 7, 1, 0, 1741064767045},
      {1, 0, 0, 1, 0, 1, 1741064767005},
      {0, 0, 1, 0, 0, 0, -1},
      {INT64_MIN, INT64_MAX, 2, 3, 1, 1, 0},
  };
  for (int i = 0; i < 4; ++i) {
    PKM_SampleCh1[i] = reals[i][0];
    PKM_SampleCh2[i] = reals[i][1];
    PKM_SampleRangeCh1[i] = reals[i][2];
    PKM_SampleRangeCh2[i] = reals[i][3];
    PKM_SampleStableCh1[i] = ints[i][0];
    PKM_SampleStableCh2[i] = ints[i][1];
    PKM_SampleOverrangeCh1[i] = ints[i][2];
    PKM_SampleOverrangeCh2[i] = ints[i][3];
    PKM_SampleShortCh1[i] = ints[i][4];
    PKM_SampleShortCh2[i] = ints[i][5];
    PKM_SampleTimeMs[i] = ints[i][6];
  }
  SessionSampleCount = 4;
  SegmentIndex = 0;
  SegmentStart[0] = 0;
  SegmentEnd[0] = 3;
  SegmentStartTime[0] = "2025-03-04T05:06:07";
  SegmentEndTime[0] = "2025-03-04T05:06:09";

  ASSERT_EQ(PKM_SaveSessionJson("golden.json"), 1);
  std::string session;
  ASSERT_TRUE(plat::ReadFile("golden.json", session));
  // The program's version and the manufacturer's address are settings of the build.
  for (const char* key : {"\"zelo_version\"", "\"manufacturer_url\""}) {
    const size_t at = session.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    // Erases from the key up to the line break but not the break itself. The indentation stays
    // behind, which is why the golden text has a line of spaces alone in both places.
    session.erase(at, session.find('\n', at) - at);
  }
  EXPECT_EQ(session, kGoldenSession);

  ASSERT_EQ(PKM_WriteCsvFile("golden.csv"), 1);
  std::string csv;
  ASSERT_TRUE(plat::ReadFile("golden.csv", csv));
  // The comparison includes the \r\n at the end of each line, the last one too.
  EXPECT_EQ(csv, kGoldenCsv);
}

}  // namespace
