/*
 * Fills the global recording state with a small known record, has it written as JSON, and compares
 * both the text on disk and the state that a load brings back. The fixture initialises the globals
 * and fixes the local time, so file names and time stamps can be written out as constants. Parsed
 * documents serve for checks of content, and also as good originals from which damaged files are
 * made. Because the record lives in globals, a test that needs samples fills them first, and the
 * round trip initialises them again before loading, so that the values it finds must come from the
 * file.
 */
#include "signature/sgx_session_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/channels.h"
#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "signature/sgx_state.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace {

// The path that saving under an empty name leads to: the instrument is both folder and prefix,
// followed by the fixture's fixed time, 09:30:15 becoming 093015. It must change together with
// that clock or instrument.
constexpr const char* kDefaultSession = "sessions/SGX400/SGX400_Session_2025-01-14_093015.json";

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. After a
// failed load the caller therefore goes on with whatever the document holds, and the path in the
// message tells which file it was.
plat::Json Load(const std::string& path) {
  plat::Json doc;
  EXPECT_TRUE(plat::LoadJsonFile(path, doc)) << path;
  return doc;
}

// The recording state that a load may change, to compare before and after.
struct Snapshot {
  int64_t count, segmentIndex, chain, loaded;
  std::string continuationOf, continuedIn, path, lastPart;
  std::vector<double> voltage, current;
  TextColumn times;
  int64_t start0, end0;
  std::string startTime0;
  // Compares member by member, the vectors by their elements. A NaN is unequal to itself, so a
  // snapshot of a record with a NaN voltage would differ even from its own copy; the comparisons
  // here use finite samples.
  bool operator==(const Snapshot&) const = default;
};

// The values are matched to the members by position. Two neighbours of the same type, such as the
// two chain names, could be swapped without a compile error, so the order must follow the struct.
Snapshot Take() {
  return {SessionSampleCount, SegmentIndex,   ChainSequence,   SessionLoadedFlag,
          ContinuationOf,     ContinuedIn,    SessionFilePath, LastSessionPartFile,
          SessionVoltage,     SessionCurrent, SessionTimestamp, SegmentStart[0],
          SegmentEnd[0],      SegmentStartTime[0]};
}

class SignatureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    // A fatal failure here keeps the test body from running, but TearDown still runs and ends the
    // scripted UI.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "SGX400";
    ALL_InstallChannelTable(activeInstrument);
    plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2025, 1, 14, 9, 30, 15, 0}; });
    // These identifiers come back in the files under other names: SerialID as serial_number or
    // serial, ProtocolID as zelo_id, CalCertID as cal_cert_id or cal_cert.
    DeviceId.DeviceID = "SGX400";
    DeviceId.SerialID = "SN42";
    DeviceId.ProtocolID = "P7";
    DeviceId.CalCertID = "CERT9";
    plat::CreateFolders("sessions");   // a given path's folders are the caller's
  }
  void TearDown() override {
    // The time source is shared by the whole process, so it must not outlive the test that fixed
    // it.
    plat::SetLocalTimeSourceForTest(nullptr);
    testsupport::EndScriptedUi();
  }

  // Five samples in two segments, the second part of a chain.
  static void Record() {
    // The three columns belong together by index, one entry per sample, and both counts below must
    // equal their length. The mix of whole, negative and very small values exercises the different
    // ways a number is written.
    SessionVoltage = {0.5, -1.25, 2, 0.25, 1e-3};
    SessionCurrent = {1e-6, 0, -2.5e-5, 3, 4};
    SessionTimestamp = {"t0", "t1", "t2", "t3", "t4"};
    SessionSampleCount = 5;
    ExperimentSampleCount = 5;
    // The zero-based index of the last segment, not a count: 1 means two segments.
    SegmentIndex = 1;
    SegmentStart[0] = 0;
    // Segment ends are inclusive: 0 to 2 and 3 to 4 together cover the five samples without a gap.
    SegmentEnd[0] = 2;
    SegmentStartTime[0] = "2025-01-14T09:29:00";
    SegmentEndTime[0] = "2025-01-14T09:29:30";
    SegmentStart[1] = 3;
    SegmentEnd[1] = 4;
    SegmentStartTime[1] = "2025-01-14T09:29:40";
    SegmentEndTime[1] = "2025-01-14T09:30:15";
    ContinuationOf = "SGX400_Session_2025-01-14_092000_part1.json";
    ChainSequence = 2;
  }

  testsupport::ProgramFolder folder_;
};

TEST_F(SignatureFiles, SessionRoundTrip) {
  Record();
  SessionVoltage[3] = NAN;   // written as null
  ASSERT_EQ(ALL_SaveSessionJson(""), 1);
  ASSERT_TRUE(plat::FileExists(kDefaultSession));
  const std::string text = testsupport::ReadAll(kDefaultSession);
  const plat::Json doc = Load(kDefaultSession);
  EXPECT_EQ(text, plat::PrettyJson(doc));   // the pretty layout, written piece by piece
  const plat::Json expected = plat::Json::parse(R"J({
    "type": "session", "schema_version": "1.0", "instrument": "SGX400",
    "saved": "2025-01-14T09:30:15", "zelo_version": "26.006", "total_samples": 5,
    "device": {"device_type": "SGX400", "manufacturer": "Korvalen",
               "manufacturer_url": "", "serial_number": "SN42",
               "cal_cert_id": "CERT9", "zelo_id": "P7"},
    "continuation_of": "SGX400_Session_2025-01-14_092000_part1.json", "continued_in": "",
    "chain_sequence": 2,
    "sample_columns": ["voltage [SI:V]", "current [SI:A]", "timestamp"],
    "sample_column_descriptions": {
      "voltage [SI:V]": "Measured voltage, 64-bit IEEE 754 double (SI unit: Volts)",
      "current [SI:A]": "Measured current, 64-bit IEEE 754 double (SI unit: Amperes)",
      "timestamp": "Sample timestamp string (UTC)"},
    "segments": [{"start": 0, "end": 2, "start_time": "2025-01-14T09:29:00", "end_time": "2025-01-14T09:29:30"},
                 {"start": 3, "end": 4, "start_time": "2025-01-14T09:29:40", "end_time": "2025-01-14T09:30:15"}],
    "samples": [[0.5, 1e-06, "t0"], [-1.25, 0, "t1"], [2, -2.5e-05, "t2"], [null, 3, "t3"], [0.001, 4, "t4"]]
  })J");
  // The maker's address is a build setting.
  const std::string url = doc["device"]["manufacturer_url"].get<std::string>();
  // With a start position of 0, rfind can match only at the very beginning, so this is a test for
  // the prefix.
  EXPECT_EQ(url.rfind("https://", 0), 0u);
  // Blanking the address in a copy lets all the rest of the document be compared in one step.
  plat::Json compared = doc;
  compared["device"]["manufacturer_url"] = "";
  EXPECT_EQ(compared, expected);

  // A second save in the same second keeps the first file.
  ASSERT_EQ(ALL_SaveSessionJson(""), 1);
  // The clock stands still, so the second save arrives at the same name and gets a number, which
  // starts at 002.
  EXPECT_TRUE(plat::FileExists("sessions/SGX400/SGX400_Session_2025-01-14_093015-002.json"));

  // Loaded into a fresh state it gives the same record back.
  ASSERT_TRUE(ALL_InitialiseGlobals());
  activeInstrument = "SGX400";
  IsRecording = 0;
  ASSERT_EQ(ALL_LoadSessionJson(kDefaultSession), 1);
  EXPECT_EQ(SessionSampleCount, 5);
  ASSERT_EQ(SessionVoltage.size(), 5u);
  EXPECT_EQ(SessionVoltage[1], -1.25);
  // NaN compares unequal to everything, itself included, so the null that came back needs isnan.
  EXPECT_TRUE(std::isnan(SessionVoltage[3]));
  EXPECT_EQ(SessionCurrent[2], -2.5e-5);
  EXPECT_EQ(SessionTimestamp[4], "t4");
  EXPECT_EQ(SegmentIndex, 1);
  EXPECT_EQ(SegmentStart[1], 3);
  EXPECT_EQ(SegmentEndTime[1], "2025-01-14T09:30:15");
  EXPECT_EQ(ContinuationOf, "SGX400_Session_2025-01-14_092000_part1.json");
  EXPECT_EQ(ContinuedIn, "");
  EXPECT_EQ(ChainSequence, 2);
  EXPECT_EQ(SessionLoadedFlag, 1);
  EXPECT_EQ(SessionFilePath, kDefaultSession);
}

TEST_F(SignatureFiles, ExperimentFile) {
  Record();
  // The identifier becomes the file name and the instrument the folder.
  ASSERT_EQ(ALL_SaveExperimentJson("EXP-20250114-093015-001"), 1);
  const std::string path = "experiments/SGX400/EXP-20250114-093015-001.json";
  const plat::Json doc = Load(path);
  EXPECT_EQ(testsupport::ReadAll(path), plat::PrettyJson(doc));
  EXPECT_EQ(doc["schema_version"], "1.0");
  EXPECT_EQ(doc["experiment_id"], "EXP-20250114-093015-001");
  EXPECT_EQ(doc["zelo_version"], "26.006");
  EXPECT_EQ(doc["instrument"], plat::Json::parse(R"({"model": "SGX400", "serial": "SN42",
      "firmware": "", "cal_cert": "CERT9", "cal_date": "", "com_port": 0})"));
  ASSERT_EQ(doc["channels"].size(), static_cast<size_t>(ChannelNicknameCount));
  EXPECT_EQ(doc["channels"][0]["id"], "CH1");
  // The array counts from 0 but channel labels from 1, so entry 1 belongs to channel 2.
  EXPECT_EQ(doc["channels"][1]["trace_id"], ALL_GetChannelLabel(2));
  // The experiment starts with its first segment and ends with its last. Segments are numbered
  // from 1 here, while sample ranges stay zero-based and inclusive.
  EXPECT_EQ(doc["experiment"], plat::Json::parse(R"({"type": "stream",
      "started": "2025-01-14T09:29:00", "ended": "2025-01-14T09:30:15", "total_samples": 5,
      "segments": [{"segment": 1, "started": "2025-01-14T09:29:00", "ended": "2025-01-14T09:29:30", "sample_range": [0, 2]},
                   {"segment": 2, "started": "2025-01-14T09:29:40", "ended": "2025-01-14T09:30:15", "sample_range": [3, 4]}]})"));
  EXPECT_EQ(doc["test_config"],
            plat::Json::parse(R"({"target_voltage": 1000, "target_resistance": 10000, "mode": "Advanced"})"));
  EXPECT_EQ(doc["display"], plat::Json::parse(R"({"ch1_source": "CH1", "ch2_source": "CH2"})"));
  EXPECT_EQ(doc["notes"], "");
  // The rows are laid out differently from the session file: sample 2 is [2, "t2", 2, -2.5e-05],
  // with index and time first, where the session has [2, -2.5e-05, "t2"].
  EXPECT_EQ(doc["datasets"], plat::Json::parse(R"([{"name": "raw", "type": "measured",
      "columns": ["Sample", "Time", "CH1_Voltage", "CH2_Current"],
      "rows": [[0, "t0", 0.5, 1e-06], [1, "t1", -1.25, 0], [2, "t2", 2, -2.5e-05],
               [3, "t3", 0.25, 3], [4, "t4", 0.001, 4]]}])"));
}

// Without samples there is no session file, but the experiment file is written.
TEST_F(SignatureFiles, NoSamples) {
  SegmentStartTime[0].clear();
  EXPECT_EQ(ALL_SaveSessionJson(""), 0);
  // The refusal comes before the instrument's folder is made, so an empty session leaves nothing
  // on disk.
  EXPECT_FALSE(plat::IsFolder("sessions/SGX400"));
  ASSERT_EQ(ALL_SaveExperimentJson("EXP-1"), 1);
  const plat::Json doc = Load("experiments/SGX400/EXP-1.json");
  EXPECT_EQ(doc["experiment"]["total_samples"], 0);
  EXPECT_EQ(doc["experiment"]["started"], "2025-01-14T09:30:15");   // no segment time: now
  EXPECT_EQ(doc["datasets"][0]["rows"], plat::Json::array());
}

// A file that fails any check is refused as a whole: the loaded record, the chain
// values included, stays as it was.
TEST_F(SignatureFiles, DamagedFilesAreRefusedWhole) {
  Record();
  ASSERT_EQ(ALL_SaveSessionJson("sessions/good.json"), 1);
  // Loading the good file first sets the path and the loaded flag, so the cases below start from a
  // loaded session that a refused file could disturb.
  ASSERT_EQ(ALL_LoadSessionJson("sessions/good.json"), 1);
  const plat::Json good = Load("sessions/good.json");

  plat::Json manySegments = good;
  manySegments["segments"] = plat::Json::array();
  // Each entry is valid by itself, which leaves their number as the reason for refusal.
  for (int s = 0; s < 102; ++s) {
    manySegments["segments"].push_back({{"start", 0}, {"end", 0}, {"start_time", ""}, {"end_time", ""}});
  }
  // The cases made from a parsed document each start from a fresh copy, so damage doesn't add up.
  // Removing row 4 leaves four rows for a total of 5. The total of 0 also carries chain sequence
  // 9, which would show if chain values were taken over before the total is checked.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"short samples", [&] { plat::Json d = good; d["samples"].erase(4); return d.dump(); }()},
      {"more segments than fit", manySegments.dump()},
      {"row of two", [&] { plat::Json d = good; d["samples"][1].erase(2); return d.dump(); }()},
      {"voltage as text", [&] { plat::Json d = good; d["samples"][0][0] = "0.5"; return d.dump(); }()},
      {"segment without end_time",
       [&] { plat::Json d = good; d["segments"][1].erase("end_time"); return d.dump(); }()},
      {"no samples member", [&] { plat::Json d = good; d.erase("samples"); return d.dump(); }()},
      {"total of 0", [&] { plat::Json d = good; d["total_samples"] = 0; d["chain_sequence"] = 9; return d.dump(); }()},
      {"total above a million", [&] { plat::Json d = good; d["total_samples"] = 1000001; return d.dump(); }()},
      {"total as text", [&] { plat::Json d = good; d["total_samples"] = "5"; return d.dump(); }()},
      {"an experiment file", Load("sessions/good.json").dump().replace(2, 4, "kind")},
      {"not JSON", "{\"type\": \"session\", "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteAll("sessions/bad.json", c.text);
    // Taken anew for each case, so one failing case doesn't make the following ones fail too.
    const Snapshot before = Take();
    EXPECT_EQ(ALL_LoadSessionJson("sessions/bad.json"), 0);
    EXPECT_TRUE(Take() == before);
  }
  EXPECT_EQ(ALL_LoadSessionJson("sessions/missing.json"), 0);
  EXPECT_EQ(ALL_LoadSessionJson(""), 0);
  EXPECT_EQ(SessionFilePath, "sessions/good.json");

  // A damaged row after the total is not part of the session.
  plat::Json extra = good;
  // This becomes row 5, while a total of 5 covers rows 0 to 4. Too few rows refuse the file, but
  // surplus ones are not read into the record.
  extra["samples"].push_back("not a row");
  testsupport::WriteAll("sessions/extra.json", extra.dump());
  EXPECT_EQ(ALL_LoadSessionJson("sessions/extra.json"), 1);
  EXPECT_EQ(SessionVoltage.size(), 5u);
}

TEST_F(SignatureFiles, FileWithoutSegmentsIsOneSegment) {
  Record();
  ASSERT_EQ(ALL_SaveSessionJson("sessions/a.json"), 1);
  plat::Json doc = Load("sessions/a.json");
  doc.erase("segments");
  testsupport::WriteAll("sessions/a.json", doc.dump());
  // Stale values that the load has to treat differently: the index must become 0 and the range 0
  // to 4, the total less one, but the start time stays because the file offers none.
  SegmentIndex = 7;
  SegmentStartTime[0] = "kept";
  ASSERT_EQ(ALL_LoadSessionJson("sessions/a.json"), 1);
  EXPECT_EQ(SegmentIndex, 0);
  EXPECT_EQ(SegmentStart[0], 0);
  EXPECT_EQ(SegmentEnd[0], 4);
  EXPECT_EQ(SegmentStartTime[0], "kept");
}

TEST_F(SignatureFiles, NoLoadWhileRecording) {
  Record();
  ASSERT_EQ(ALL_SaveSessionJson("sessions/a.json"), 1);
  // Differs from the five samples in the file, so a load that went ahead would show in the count.
  SessionSampleCount = 2;
  IsRecording = 1;
  // The answer must be queued before the call, because the message box opens inside the load.
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  EXPECT_EQ(ALL_LoadSessionJson("sessions/a.json"), 0);
  EXPECT_EQ(SessionSampleCount, 2);
  EXPECT_EQ(IsRecording, 1);
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Session Load");
  EXPECT_EQ(plat::ShownDialogs()[0].text, "Stop recording before loading a session.");
}

TEST_F(SignatureFiles, ChainPartsAreLinked) {
  Record();
  const std::string first = "sessions/SGX400/SGX400_Session_2025-01-14_092000_part1.json";
  // Written with backslashes on purpose: the link must hold only the file name, whichever
  // separator the path uses.
  const std::string second = "sessions\\SGX400\\SGX400_Session_2025-01-14_093015_part2.json";
  plat::CreateFolders("sessions/SGX400");
  ASSERT_EQ(ALL_SaveSessionJson(first), 1);
  plat::Json before = Load(first);
  ASSERT_EQ(ALL_SetSessionContinuedIn(first, second), 1);
  before["continued_in"] = "SGX400_Session_2025-01-14_093015_part2.json";
  // Comparing the whole text shows that only continued_in changed and that the pretty layout
  // survived the rewrite.
  EXPECT_EQ(testsupport::ReadAll(first), plat::PrettyJson(before));

  EXPECT_EQ(ALL_SetSessionContinuedIn(first, ""), 0);
  EXPECT_EQ(ALL_SetSessionContinuedIn("", second), 0);
  EXPECT_EQ(ALL_SetSessionContinuedIn("sessions/none.json", second), 0);
  testsupport::WriteAll("sessions/empty.json", "");
  EXPECT_EQ(ALL_SetSessionContinuedIn("sessions/empty.json", second), 0);
  // The refused call must not put a new document in place of the unreadable one.
  EXPECT_EQ(testsupport::ReadAll("sessions/empty.json"), "");
}

}  // namespace
