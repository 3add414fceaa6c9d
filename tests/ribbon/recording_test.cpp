// The recorder's Run/Stop and Pause: segments, the experiment id, the files written at
// Stop with the chained part name, and the session browser tile.
#include <string>
#include <vector>

#include "common/common_state.h"
#include "dispatch_fixture.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "ribbon/recording.h"
#include "ribbon/ribbon_state.h"
#include "support/program_folder.h"

namespace {

using namespace dispatchtest;

// Each action has two ids that act alike, and the tests mix them on purpose: a recording started
// with one Run id can be resumed with the other.
constexpr int64_t kRun = 163, kRibbonRun = 847, kPause = 856, kPanelPause = 181;
constexpr int64_t kSessionFile = 2389;

// What the probe's savers and loader were given, and what they answer.
struct Files {
  // Paths and ids are kept in call order. An empty string in sessions is a real call in which the
  // saver was left to choose the name. The single answer is returned by both savers and the
  // loader, so setting it to 0 makes them all fail.
  std::vector<std::string> experiments, sessions, loaded;
  int64_t answer = 1;
};
// The profile holds plain function pointers, which cannot capture a test object, so the hooks
// report through this global. SetUp replaces it to keep tests apart.
Files Saved;

int64_t SaveExperiment(std::string_view id) {
  // Copies the text, so the log stays valid after the caller's string is gone.
  Saved.experiments.emplace_back(id);
  return Saved.answer;
}
int64_t SaveSession(std::string_view path) {
  Saved.sessions.emplace_back(path);
  return Saved.answer;
}
int64_t LoadSession(std::string_view path) {
  Saved.loaded.emplace_back(path);
  return Saved.answer;
}

// Changed between presses to show at which moment the recorder reads the ranges.
std::string Ch1Range, Ch2Range;
void RangeTexts(std::string* ch1, std::string* ch2) {
  *ch1 = Ch1Range;
  *ch2 = Ch2Range;
}

// A picoammeter-like recorder: range texts, both files, parts named by the serial.
const CommandProfile kPicoLike{.recordTopic = 20,
                               .rangeTexts = RangeTexts,
                               .saveExperiment = SaveExperiment,
                               .saveSession = SaveSession,
                               .partNamedBySerial = true,
                               .stopMarksSaved = true};

class RecordingTest : public DispatchTest {
 protected:
  // The base set-up comes first because it initialises the globals. The clock is then frozen at
  // 2026-03-04 05:06:07, which makes experiment ids, segment times and part names predictable.
  void SetUp() override {
    DispatchTest::SetUp();
    Saved = Files{};
    Ch1Range = "200 pA";
    Ch2Range = "2 nA";
    plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2026, 3, 4, 5, 6, 7, 0}; });
  }
  void TearDown() override {
    plat::SetLocalTimeSourceForTest(nullptr);
    DispatchTest::TearDown();
  }
  // The three values move together: 0, 0, 0 when idle, 1, 0, 1 while recording and 1, 1, 2 while
  // paused.
  static void ExpectState(int64_t recording, int64_t paused, int64_t state) {
    EXPECT_EQ(IsRecording, recording);
    EXPECT_EQ(RecordingPaused, paused);
    EXPECT_EQ(RecordingState, state);
  }

  testsupport::ProgramFolder folder_;
};

TEST_F(RecordingTest, RunPauseRunStopMakesTwoSegmentsAndEndsTheChainWithItsLastPart) {
  UseProbe(kPicoLike);
  DeviceId.SerialID = "SN123";
  SessionLoadedFlag = 1;   // a session on display: a new recording takes over

  Press(kRun);
  ExpectState(1, 0, 1);
  EXPECT_EQ(HelpTopic, 20);
  EXPECT_EQ(SessionLoadedFlag, 0);
  // Matches the beginning only; what follows the time in the id is left open.
  EXPECT_EQ(ExperimentId.rfind("EXP-20260304-050607-", 0), 0U) << ExperimentId;
  EXPECT_EQ(SegmentIndex, 0);
  EXPECT_EQ(SegmentStart[0], 0);
  EXPECT_EQ(SegmentStartTime[0], "2026-03-04T05:06:07");
  EXPECT_EQ(SegmentCh1RangeTo[0], "200 pA");
  EXPECT_EQ(SegmentCh2RangeTo[0], "2 nA");

  // Five samples have indexes 0 to 4, so the pause closes segment 0 at 4 and the resumed segment
  // starts at 5. With nine samples at Stop, segment 1 ends at 8.
  SessionSampleCount = 5;   // the family's recorder took five samples
  Ch1Range = "2 uA";
  Press(kPause);
  ExpectState(1, 1, 2);
  EXPECT_EQ(SegmentEnd[0], 4);
  // The range text is read again at the pause, so the new "2 uA" lands here while
  // SegmentCh1RangeTo[0] keeps the text from the start.
  EXPECT_EQ(SegmentCh1RangeFrom[0], "2 uA");

  Press(kRibbonRun);   // Run on a paused recording resumes it
  ExpectState(1, 0, 1);
  EXPECT_EQ(SegmentIndex, 1);
  EXPECT_EQ(SegmentStart[1], 5);
  EXPECT_EQ(SegmentCh1RangeTo[1], "2 uA");

  // The recording was split twice before: this Stop writes part 3 and links part 2.
  SessionSampleCount = 9;
  // The chain is set up by hand. ChainSequence is the number the final part gets in its name, and
  // LastSessionPartFile is the earlier file whose continued_in is filled in at Stop.
  ChainSequence = 3;
  testsupport::WriteAll("sessions/PROBE/part2.json",
                        R"({"type": "session", "continued_in": ""})");
  LastSessionPartFile = "sessions\\PROBE\\part2.json";
  Press(kRun);
  ExpectState(0, 0, 0);
  EXPECT_EQ(SegmentEnd[1], 8);
  EXPECT_EQ(ExperimentSampleCount, 9);
  EXPECT_EQ(Saved.experiments, std::vector<std::string>{ExperimentId});
  const std::string part = "SN123_2026-03-04_050607_part3.json";
  // The hook merely records the path, so no part 3 file exists here; the link is written on the
  // saver's answer of 1.
  EXPECT_EQ(Saved.sessions, std::vector<std::string>{"sessions\\PROBE\\" + part});
  const plat::Json previous =
      plat::Json::parse(testsupport::ReadAll("sessions/PROBE/part2.json"), nullptr, false);
  // The link holds the bare file name, without the folder.
  EXPECT_EQ(previous.value("continued_in", ""), part);
  EXPECT_EQ(ChainSequence, 0);
  EXPECT_EQ(LastSessionPartFile, "");
  EXPECT_EQ(SessionLoadedFlag, 1);   // saved: not to be saved a second time
  EXPECT_GT(TRX_HaltTime, 0);
}

TEST_F(RecordingTest, StopWithoutAChainLetsTheSaverNameTheFile) {
  UseProbe(kPicoLike);
  Press(kRun);
  Press(kRun);
  // With no chain the saver is still called once, with an empty path.
  EXPECT_EQ(Saved.sessions, std::vector<std::string>{""});
  EXPECT_EQ(SessionLoadedFlag, 1);
}

TEST_F(RecordingTest, AFailedSaveLeavesTheRecordUnsavedAndTheChainUnlinked) {
  UseProbe(kPicoLike);
  // Set before the recording starts but used at Stop, when the savers are called. The recording
  // must end and go idle even so; just the saved mark and the link in the earlier part are
  // withheld.
  Saved.answer = 0;
  Press(kRun);
  ChainSequence = 2;
  testsupport::WriteAll("sessions/PROBE/part1.json", R"({"continued_in": ""})");
  LastSessionPartFile = "sessions\\PROBE\\part1.json";
  Press(kRun);
  ExpectState(0, 0, 0);
  EXPECT_EQ(SessionLoadedFlag, 0);
  EXPECT_EQ(testsupport::ReadAll("sessions/PROBE/part1.json"), R"({"continued_in": ""})");
}

TEST_F(RecordingTest, PauseTogglesAndDoesNothingWhileIdle) {
  UseProbe({});
  // Pause sets topic 20 even while idle and with an empty profile, but starts no recording.
  Press(kPause);
  ExpectState(0, 0, 0);
  EXPECT_EQ(HelpTopic, 20);
  HelpTopic = 3;
  Press(kRun);   // a model without saved files: Run leaves the topic
  EXPECT_EQ(HelpTopic, 3);
  Press(kPanelPause);
  ExpectState(1, 1, 2);
  Press(kPause);   // the second Pause resumes
  ExpectState(1, 0, 1);
  EXPECT_EQ(SegmentIndex, 1);
  EXPECT_EQ(SegmentCh1RangeTo[1], "");   // no range texts for this model
  Press(kRun);
  ExpectState(0, 0, 0);
  EXPECT_EQ(SessionLoadedFlag, 0);
}

TEST_F(RecordingTest, ResumesBeyondTheLastSegmentKeepRecordingIntoIt) {
  UseProbe(kPicoLike);
  Press(kRun);
  // Jumps to the last slot instead of pausing many times. A resume here has no further slot, so
  // the index and the start of 40 stay, and later ends overwrite the earlier one: 49 at the pause,
  // 69 at Stop. The segment then spans the pause.
  SegmentIndex = kSegmentSlots - 1;
  SegmentStart[kSegmentSlots - 1] = 40;
  SessionSampleCount = 50;
  Press(kPause);
  EXPECT_EQ(SegmentEnd[kSegmentSlots - 1], 49);
  SessionSampleCount = 60;
  Press(kPause);   // resume
  ExpectState(1, 0, 1);
  EXPECT_EQ(SegmentIndex, kSegmentSlots - 1);
  EXPECT_EQ(SegmentStart[kSegmentSlots - 1], 40);
  SessionSampleCount = 70;
  Press(kRun);   // stop
  EXPECT_EQ(SegmentEnd[kSegmentSlots - 1], 69);
}

TEST_F(RecordingTest, ChoosingASessionFileMarksItLoadedOnlyWhenTheLoaderTookIt) {
  const struct {
    const char* typed;              // "" cancels the requester
    int64_t answer;                 // the loader's answer
    bool withLoader;
    // A model without a loader counts as loaded once a file is chosen, whatever answer says; a
    // cancelled requester never does.
    int64_t loaded;                 // SessionLoadedFlag after the press
  } cases[] = {{"sessions/PROBE/a.json", 1, true, 1},
               {"sessions/PROBE/a.json", 0, true, 0},
               {"sessions/PROBE/a.json", 0, false, 1},
               {"", 1, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " answer " + std::to_string(c.answer));
    UseProbe({}, c.withLoader ? LoadSession : nullptr);
    SessionLoadedFlag = 0;
    Saved = Files{};
    // Must follow the reset above, which puts the answer back to 1.
    Saved.answer = c.answer;
    plat::ClearShownDialogs();
    plat::ScriptAnswerFile(c.typed);
    Press(kSessionFile);
    EXPECT_EQ(SessionLoadedFlag, c.loaded);
    EXPECT_EQ(HelpTopic, 20);
    ASSERT_EQ(plat::ShownDialogs().size(), 1U);
    EXPECT_EQ(plat::ShownDialogs()[0].title, "Select Session File");
    // The loader is called once when there is one and a file was chosen, even if it then refuses
    // the file.
    EXPECT_EQ(Saved.loaded.size(), c.withLoader && *c.typed != '\0' ? 1U : 0U);
  }
}

// Needs no fixture, as the path is built from the arguments alone. The folder is used as given,
// with its closing backslash. Without naming by serial, "A1" is ignored and the model's name with
// "_Session" takes its place; the part number is not padded.
TEST(SessionPartPath, NamesTheLastPartBySerialOrByModel) {
  EXPECT_EQ(ALL_SessionPartPath("sessions\\PKM600\\", "PKM600", "A1", true, "2026-01-02_030405", 3),
            "sessions\\PKM600\\A1_2026-01-02_030405_part3.json");
  EXPECT_EQ(ALL_SessionPartPath("sessions\\PWX70\\", "PWX70", "A1", false, "2026-01-02_030405", 12),
            "sessions\\PWX70\\PWX70_Session_2026-01-02_030405_part12.json");
}

}  // namespace
