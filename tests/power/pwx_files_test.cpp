// The PWX70's recording, session and experiment files.
#include <gtest/gtest.h>

#include <string>

#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "platform/files.h"
#include "platform/json.h"
#include "power/pwx_channels.h"
#include "power/pwx_commands.h"
#include "power/pwx_fixture.h"
#include "power/pwx_record.h"
#include "power/pwx_session_files.h"
#include "ribbon/recording.h"
#include "support/program_folder.h"

namespace {

// Checks recordings on their way to disk and back, using the recorder's global arrays, counters
// and link texts as the shared state. The save tests fill those globals directly, save, and parse
// the JSON; the load test writes JSON text and reads it into the same globals. The recording tests
// drive PWX70_RecordStep by hand on a held clock, so a period ends only when the test moves now_.
// The last test joins both halves: the step splits off a full part, the Stop saves the rest, and
// the loader reads both.
class PwxFilesTest : public pwxtest::PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    activeInstrument = "PWX70";
  }

  // A stopped recording of n samples: voltage 230 + i / 10, current i / 100.
  static void Record(int64_t n) {
    // The seconds digit is i % 10, so the text stays eight characters long and repeats every ten
    // samples; sample 999998 gets "10:00:08".
    for (int64_t i = 0; i < n; ++i) {
      PWX_SessionVoltage[i] = 230.0 + static_cast<double>(i) / 10.0;
      PWX_SessionCurrent[i] = static_cast<double>(i) / 100.0;
      PWX_SessionTimestamp[i] = "10:00:0" + std::to_string(i % 10);
    }
    SessionSampleCount = n;
    ExperimentSampleCount = n;
    // One closed segment covers all samples. Its end is inclusive, so 3 samples give 0 to 2, and n
    // must be at least 1 or the end would be -1.
    SegmentIndex = 0;
    SegmentStart[0] = 0;
    SegmentEnd[0] = n - 1;
    SegmentStartTime[0] = "2026-12-17T10:00:00";
    SegmentEndTime[0] = "2026-12-17T10:00:09";
  }

  plat::Json Load(const std::string& path) const {
    plat::Json doc;
    // A failed load is recorded with its path but doesn't end the test: ASSERT can't be used in a
    // function that returns a value.
    EXPECT_TRUE(plat::LoadJsonFile(folder_.Path() + path, doc)) << path;
    return doc;
  }

  void WriteFile(const std::string& path, const std::string& text) const {
    testsupport::WriteAll(folder_.Path() + path, text);
  }
};

TEST_F(PwxFilesTest, SessionOfThreeSamples) {
  Record(3);
  ASSERT_EQ(PWX70_SaveSessionJson("s.json"), 1);
  const plat::Json doc = Load("s.json");
  EXPECT_EQ(doc["type"], "session");
  EXPECT_EQ(doc["instrument"], "PWX70");
  EXPECT_EQ(doc["total_samples"], 3);
  // The number type needs its own check, because the comparison with 10.0 would accept a whole
  // number 10 too.
  EXPECT_TRUE(doc["sample_rate_hz"].is_number_float());
  EXPECT_EQ(doc["sample_rate_hz"], 10.0);
  // A recording that was never split has sequence 0 and an empty link on either side.
  EXPECT_EQ(doc["chain_sequence"], 0);
  EXPECT_EQ(doc["continuation_of"], "");
  EXPECT_EQ(doc["continued_in"], "");
  EXPECT_EQ(doc["device"]["device_type"], "PWX70");
  EXPECT_FALSE(doc["device"]["manufacturer_url"].get<std::string>().empty());
  EXPECT_EQ(doc["sample_columns"], plat::Json::array({"voltage [SI:V]", "current [SI:A]", "timestamp"}));
  // The size is asserted before the rows are indexed, since reading past the end of a const JSON
  // array is undefined.
  ASSERT_EQ(doc["samples"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const plat::Json& row = doc["samples"][i];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0].get<double>(), 230.0 + i / 10.0, 1e-9);
    EXPECT_NEAR(row[1].get<double>(), i / 100.0, 1e-12);
    EXPECT_EQ(row[2], "10:00:0" + std::to_string(i));
  }
  EXPECT_EQ(doc["segments"][0]["end"], 2);

  // The default name, in the model's folder; nothing without samples.
  ASSERT_EQ(PWX70_SaveSessionJson(""), 1);
  // The name has a varying middle, hence the pattern. "s.json" was given as a path and went to the
  // base folder, so one file is expected here.
  const auto files = plat::ListFolder(folder_.Path() + "sessions/PWX70", "PWX70_Session_*.json");
  EXPECT_EQ(files.size(), 1u);
  // With a count of 0 the save must report 0 and leave no file behind, even though the arrays
  // still hold the old samples.
  SessionSampleCount = 0;
  EXPECT_EQ(PWX70_SaveSessionJson("none.json"), 0);
  EXPECT_FALSE(plat::FileExists(folder_.Path() + "none.json"));
}

TEST_F(PwxFilesTest, ExperimentCarriesRangesGainsAndRows) {
  Record(9);
  PWX_SetChannelNames();
  PWX_VoltageRange = 40;
  PWX_CurrentRange = 1;
  PWX_VoltageGainCode = 8;
  PWX_CurrentGain = 8;
  ASSERT_EQ(PWX70_SaveExperimentJson("EXP-1"), 1);
  const plat::Json doc = Load("experiments/PWX70/EXP-1.json");
  EXPECT_EQ(doc["experiment_id"], "EXP-1");
  const plat::Json& config = doc["test_config"];
  EXPECT_EQ(config["voltage_range"], 40.0);
  EXPECT_EQ(config["current_range"], 1.0);
  EXPECT_EQ(config["voltage_gain"], 8);
  EXPECT_EQ(config["current_gain"], 8);
  // The session file writes this rate as a floating-point number, the experiment file as a whole
  // number; readers of either format may depend on that.
  EXPECT_TRUE(config["sample_rate_hz"].is_number_integer());
  EXPECT_EQ(doc["display"], plat::Json::parse(R"({"ch1_source":"CH1","ch2_source":"CH2"})"));
  EXPECT_EQ(doc["experiment"]["total_samples"], 9);
  EXPECT_EQ(doc["experiment"]["started"], "2026-12-17T10:00:00");
  const plat::Json& raw = doc["datasets"][0];
  EXPECT_EQ(raw["columns"], plat::Json::array({"Sample", "Time", "CH1_Voltage", "CH2_Current"}));
  ASSERT_EQ(raw["rows"].size(), 9u);
  // All four cells follow from the index: sample number 7, a time ending in 7, 230 + 7 / 10 =
  // 230.7 V and 7 / 100 = 0.07 A.
  const plat::Json& row7 = raw["rows"][7];
  EXPECT_EQ(row7[0], 7);
  EXPECT_EQ(row7[1], "10:00:07");
  EXPECT_NEAR(row7[2].get<double>(), 230.7, 1e-9);
  EXPECT_NEAR(row7[3].get<double>(), 0.07, 1e-12);
  EXPECT_EQ(doc["channels"].size(), 2u);
}

TEST_F(PwxFilesTest, LoadTakesTheFileWholeOrNotAtAll) {
  // This file is odd but acceptable: row 1 has three cells of the wrong type and row 2 has a
  // fourth cell. Wrong types become 0.0 or an empty text and extra cells are ignored; a row with
  // fewer than three cells is refused further down.
  WriteFile("ok.json",
            R"({"type":"session","total_samples":3,"continuation_of":"a.json","continued_in":"c.json",)"
            R"("chain_sequence":2,"samples":[[1.5,2.5,"t0"],["x",null,7],[3,4,"t2",99]]})");
  ASSERT_EQ(PWX70_LoadSessionJson(folder_.Path() + "ok.json"), 1);
  EXPECT_EQ(SessionSampleCount, 3);
  EXPECT_EQ(PWX_SessionVoltage[0], 1.5);
  EXPECT_EQ(PWX_SessionVoltage[1], 0.0);   // not a number
  EXPECT_EQ(PWX_SessionCurrent[1], 0.0);
  EXPECT_EQ(PWX_SessionTimestamp[1], "");  // not a text
  EXPECT_EQ(PWX_SessionTimestamp[2], "t2");
  EXPECT_EQ(SegmentIndex, 0);              // no segments: one over all samples
  EXPECT_EQ(SegmentStart[0], 0);
  EXPECT_EQ(SegmentEnd[0], 2);
  EXPECT_EQ(ContinuationOf, "a.json");
  EXPECT_EQ(ContinuedIn, "c.json");
  EXPECT_EQ(ChainSequence, 2);
  EXPECT_EQ(SessionLoadedFlag, 1);
  // The replaced cells are accepted silently, without a message box.
  EXPECT_TRUE(Boxes().empty());

  std::string segments;
  // Each entry covers just sample 0, which exists in the one-sample file below, so it is the
  // number of entries that gets the file refused.
  for (int k = 0; k < 102; ++k) segments += std::string(k ? "," : "") + R"({"start":0,"end":0,"start_time":"","end_time":""})";
  struct Case {
    const char* name;
    std::string text;
    const char* box;
  };
  // The rows start with 1 where ok.json has 1.5, and the first two cases carry chain_sequence 9
  // where it has 2. A loader that stored values before it had checked the whole file would
  // therefore change the state compared below.
  const Case cases[] = {
      {"too many samples", R"({"type":"session","total_samples":1000001,"chain_sequence":9,"samples":[[1,2,"a"]]})",
       "error - Session Load | Invalid sample count in session file."},
      {"a short row", R"({"type":"session","total_samples":2,"chain_sequence":9,"samples":[[1,2,"a"],[1,2]]})",
       "error - Session Load | Damaged session file (samples or segments)."},
      {"more rows announced", R"({"type":"session","total_samples":3,"samples":[[1,2,"a"]]})",
       "error - Session Load | Damaged session file (samples or segments)."},
      {"102 segments", R"({"type":"session","total_samples":1,"samples":[[1,2,"a"]],"segments":[)" + segments + "]}",
       "error - Session Load | Damaged session file (samples or segments)."},
      {"no count", R"({"type":"session","samples":[[1,2,"a"]]})",
       "error - Session Load | Invalid session file (no sample count)."},
      {"no samples", R"({"type":"session","total_samples":1})",
       "error - Session Load | No sample data found in session file."},
      {"not a session", R"({"type":"experiment","total_samples":1,"samples":[[1,2,"a"]]})",
       "error - Session Load | Not a valid session file."},
      {"not JSON", "{", "error - Session Load | Failed to load session file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared in every round, so that Boxes() holds the message of this case alone.
    plat::ClearShownDialogs();
    WriteFile("bad.json", c.text);
    EXPECT_EQ(PWX70_LoadSessionJson(folder_.Path() + "bad.json"), 0);
    // These are still the values from ok.json: a refused file must leave the loaded session as it
    // was.
    EXPECT_EQ(SessionSampleCount, 3);
    EXPECT_EQ(PWX_SessionVoltage[0], 1.5);
    EXPECT_EQ(ChainSequence, 2);
    EXPECT_EQ(ContinuationOf, "a.json");
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
  }

  plat::ClearShownDialogs();
  // The file is the one that loaded above, so only the running recording can be the reason for the
  // refusal. It gives a warning, and neither the recording nor the loaded session is dropped.
  IsRecording = 1;
  EXPECT_EQ(PWX70_LoadSessionJson(folder_.Path() + "ok.json"), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"warning - Session Load | Stop recording before loading a session."});
  EXPECT_EQ(IsRecording, 1);
  EXPECT_EQ(SessionLoadedFlag, 1);
}

// The recording step: each new result feeds the value table's history and the 100 ms
// period, whose means become one sample while a recording runs.
TEST_F(PwxFilesTest, ResultsBecomeHistoryAndPeriodMeans) {
  HoldClock(10000);
  PWX70_RecordStep();   // the first period starts
  IsRecording = 1;
  // The two results average to (229 + 231) / 2 = 230 V and (2.29 + 2.31) / 2 = 2.30 A, which is
  // the one sample expected at the end of the period.
  for (const double u : {229.0, 231.0}) {
    PWX_Urms = u;
    PWX_Irms = u / 100.0;
    PWX_Frequency = 50.0;
    PWX70_TakeResult();
  }
  // The history gets every result at once and in order, without waiting for the period to end.
  EXPECT_EQ(PWX_BlockCount, 2);
  EXPECT_EQ(PWX_BlockVrms[1], 231.0);
  EXPECT_EQ(PWX_BlockFrequency[0], 50.0);
  // The limit is inclusive: 99 ms after the period's start nothing is stored, at 100 ms the sample
  // is.
  now_ += 99;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 0);
  now_ += 1;
  PWX70_RecordStep();
  ASSERT_EQ(SessionSampleCount, 1);
  EXPECT_EQ(PWX_SessionVoltage[0], 230.0);
  EXPECT_NEAR(PWX_SessionCurrent[0], 2.30, 1e-12);
  EXPECT_EQ(PWX_SessionTimestamp[0].size(), 8u);   // hh:mm:ss
  // A period without results repeats the last means; a paused recording stores none.
  now_ += 100;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 2);
  EXPECT_EQ(PWX_SessionVoltage[1], 230.0);
  RecordingPaused = 1;
  now_ += 100;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 2);
}

// Late passes (every 60 ms, as on a busy machine) still give one sample per 100 ms;
// a stall of a second gives one sample, not a burst, and the periods go on from it.
TEST_F(PwxFilesTest, LatePassesKeepOneSampleEvery100Ms) {
  HoldClock(10000);
  PWX70_RecordStep();   // the first period starts
  IsRecording = 1;
  for (int pass = 0; pass < 100; ++pass) {   // 6000 ms
    now_ += 60;
    PWX70_RecordStep();
  }
  // Periods keep to the 100 ms grid instead of restarting at the late pass: passes at 120, 240 and
  // 300 ms store the samples due at 100, 200 and 300. Restarting at each pass would give one
  // sample per 120 ms, so 50 instead of 60.
  EXPECT_EQ(SessionSampleCount, 60);
  now_ += 1000;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 61);
  // After the stall the next period is counted from the pass that ended it, so 99 ms is again too
  // early and 100 ms is enough.
  now_ += 99;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 61);
  now_ += 1;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 62);
}

// A million samples: the part goes to a file of its own on the worker, the recording
// goes on in the next part, and the Stop saves the last part linked to it.
TEST_F(PwxFilesTest, AMillionSamplesSplitIntoLinkedParts) {
  HoldClock(50000);
  // One sample short of the limit, so that a single step fills the part.
  Record(kSessionSamplesMax - 1);
  ExperimentId = "EXP-SPLIT";
  IsRecording = 1;
  // With the clock at 50000 a period that began at 0 is long overdue, so the next step stores its
  // sample at once and triggers the split.
  PWX_RecordPeriodStart = 0;
  PWX70_RecordStep();
  EXPECT_EQ(SessionSampleCount, 0);
  EXPECT_EQ(ChainSequence, 1);
  ASSERT_FALSE(LastSessionPartFile.empty());
  EXPECT_NE(LastSessionPartFile.find("PWX70_Session_"), std::string::npos);
  EXPECT_NE(LastSessionPartFile.find("_part0.json"), std::string::npos);
  // The link is a bare file name without a folder, whichever separator is used; the folder has to
  // be put in front to open it.
  EXPECT_EQ(ContinuationOf.find('/'), std::string::npos);
  EXPECT_EQ(ContinuationOf.find('\\'), std::string::npos);
  // Copied now, because the Stop and the loads below overwrite these globals.
  const std::string part0Path = LastSessionPartFile;
  const std::string part0Name = ContinuationOf;
  // The new part starts with a segment of its own, counted from its own sample 0.
  EXPECT_EQ(SegmentIndex, 0);
  EXPECT_EQ(SegmentStart[0], 0);

  for (int k = 0; k < 4; ++k) {
    now_ += 100;
    PWX70_RecordStep();
  }
  EXPECT_EQ(SessionSampleCount, 4);
  // The first part's writer is done before the Stop: a checked build under load can take
  // longer than the Stop's bounded wait to write a million samples.
  ASSERT_TRUE(WaitFor([] { return PWX_FinishPartWrite(); }, 100000));
  now_ += 1000;   // the part name of the Stop differs by its time
  ALL_PressRecordRunStop(kPwx70CommandProfile);
  EXPECT_EQ(IsRecording, 0);
  // No part may still be waiting to be written when the files are read back.
  ASSERT_TRUE(PWX_FinishPartWrite());

  // Both parts load back with the program's loader, linked both ways.
  ASSERT_EQ(PWX70_LoadSessionJson(part0Path), 1);
  EXPECT_EQ(SessionSampleCount, kSessionSamplesMax);
  EXPECT_EQ(ChainSequence, 0);
  EXPECT_EQ(ContinuationOf, "");
  // The last sample that Record filled in: 230 + 99999.8 V and 9999.98 A. Sample 999999 came from
  // the recording step.
  EXPECT_NEAR(PWX_SessionVoltage[999998], 100229.8, 1e-6);
  EXPECT_NEAR(PWX_SessionCurrent[999998], 9999.98, 1e-9);
  EXPECT_EQ(PWX_SessionTimestamp[999998], "10:00:08");
  // Taken before the next load, which replaces ContinuedIn with the second part's own link.
  const std::string next = ContinuedIn;
  EXPECT_NE(next.find("_part1.json"), std::string::npos);
  ASSERT_EQ(PWX70_LoadSessionJson("sessions/PWX70/" + next), 1);
  EXPECT_EQ(SessionSampleCount, 4);
  EXPECT_EQ(ChainSequence, 1);
  EXPECT_EQ(ContinuationOf, part0Name);
  plat::Json experiment;
  ASSERT_TRUE(plat::LoadJsonFile("experiments/PWX70/EXP-SPLIT.json", experiment));
  // The experiment file saved by the Stop counts the samples of the last part, not those of the
  // whole chain.
  EXPECT_EQ(experiment["experiment"]["total_samples"], 4);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
