// The test-plan commands as the user reaches them: navigation and results, the reset
// question, New, Open, Save, the recent list and the board photograph.
#include "signature/testplan/sgx_plan_commands.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/files.h"
#include "platform/ui_menus.h"
#include "signature/sgx_fixture.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_settings.h"
#include "signature/testplan/sgx_navigation.h"
#include "signature/testplan/sgx_plan_file.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan_testing.h"

namespace {

using sgxtest::SgxTest;
using Names = std::vector<std::string>;

// Rows 2..6: components A, A, B, B, C; row 1 the plan row.
constexpr const char* kFivePins =
    "1,,,,,,,,plan\r\n"
    "2,,,,,,,,Good,A\r\n"
    "3,,,,,,,,Bad,A\r\n"
    "4,,,,,,,,NoTest,B\r\n"
    "5,,,,,,,,Untested,B\r\n"
    "6,,,,,,,,Good,C\r\n";

// Runs the commands against a real main window, menu and shortcut table, with scripted input in
// place of the user. The wait after a mark is replaced by a recorder, so tests can check its
// length without spending it.
class PlanCommands : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so without this check the
    // rest would run on a half-made environment.
    if (HasFatalFailure()) return;
    OpenMainWindow();
    SGX_LoadSettings();
    SGX_CreateMenu();
    SGX_AddKeyboardShortcuts();
    ASSERT_TRUE(plat::MenuExists(kSgxMenu));
    // The list is static and outlives each test object, so entries of an earlier test would still
    // be in it.
    waited_.clear();
    // The lambda captures nothing and can reach the list only because that is a static member.
    SGX_SetMarkWaitForTest([](int64_t ms) { waited_.push_back(ms); });
    plat::ClearShownDialogs();
  }
  void TearDown() override {
    // Takes the recorder out again before the base class cleans up, so it does not stay installed
    // for tests of other fixtures.
    SGX_SetMarkWaitForTest(nullptr);
    SgxTest::TearDown();
  }

  // Puts a table in place without going through SGX_OpenTestPlan. Tests that use it set
  // SGX_RecordIndex themselves.
  static void UsePlan(const std::string& text) { SGX_ReplacePlanTable(SGX_ParseTestPlan(text).table); }

  static std::string Status(int64_t row) { return SGX_PlanCell(row, kStatusColumn); }
  static std::string Settings() { return testsupport::ReadAll("SGX_settings.txt"); }
  // The line end is part of the search, so a stored value that merely begins with the wanted one
  // does not match: "p1.ept" is not found in "p1.ept.old".
  static bool Holds(const std::string& line) { return Settings().find(line + "\r\n") != std::string::npos; }

  static Names Recent() { return Names(SGX_TestPlanFileNameRecent, SGX_TestPlanFileNameRecent + kRecentPlans); }
  // Changes the array alone; the settings file and the menu follow only when a command updates the
  // list. The vector needs at least kRecentPlans names, as each index is read without a check.
  static void SetRecent(const Names& names) {
    for (int64_t k = 0; k < kRecentPlans; ++k) SGX_TestPlanFileNameRecent[k] = names[static_cast<size_t>(k)];
  }
  // The recent list as the settings file and the menu hold it.
  static void ExpectRecentStored(const Names& names) {
    // One entry has three numberings: the array counts from 0, the settings keys from 1, and the
    // menu items from kSgxRecentFirstItem.
    for (int64_t k = 0; k < kRecentPlans; ++k) {
      SCOPED_TRACE(k + 1);
      const std::string& name = names[static_cast<size_t>(k)];
      EXPECT_EQ(SGX_TestPlanFileNameRecent[k], name);
      EXPECT_TRUE(Holds("SGX_TestPlanFileNameRecent" + std::to_string(k + 1) + "=" + name));
      EXPECT_EQ(plat::MenuItemText(kSgxMenu, kSgxRecentFirstItem + k), name);
    }
  }

  // Takes window events until one menu event was handled; false after two seconds.
  static bool HandleNextMenuEvent() {
    // The time limit turns an event that does not arrive into a failed assertion instead of a test
    // that hangs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      // Other events are taken and dropped. The loop ends after one menu event, so a test that
      // queues several has to call this once for each.
      if (plat::WaitEvent(5) == plat::kEventMenu) {
        SGX_HandleMenuEvent();
        return true;
      }
    }
    return false;
  }

  // Scripts the choice first and then handles it, so the command has run to its end when this
  // returns true. Requesters that the command opens need their answer scripted before this call.
  static bool Choose(int64_t item) {
    plat::ScriptChooseMenuItem(kSgxMenu, item);
    return HandleNextMenuEvent();
  }

  static inline std::vector<int64_t> waited_;
};

// Moving back from inside a component goes to the first row of the component before it (5, the
// second B, to 2), but within the first component to that component's own first row (3 to 2). The
// plan row has no component name, so the next component from there is row 2.
TEST_F(PlanCommands, RecordAndComponentSteps) {
  struct Case {
    const char* name;
    int64_t (*command)();
    int64_t start, expected;
  } cases[] = {
      {"next component from the first A", SGX_GotoNextComponent, 2, 4},
      {"next component from the second A", SGX_GotoNextComponent, 3, 4},
      {"next component from the last component", SGX_GotoNextComponent, 6, 6},
      {"next component from the plan row", SGX_GotoNextComponent, 1, 2},
      {"previous component from the second B", SGX_GotoPrevComponent, 5, 2},
      {"previous component from C", SGX_GotoPrevComponent, 6, 4},
      {"previous component from the first component", SGX_GotoPrevComponent, 3, 2},
      {"previous component from the plan row", SGX_GotoPrevComponent, 1, 1},
      {"next record", SGX_GotoNextRecord, 3, 4},
      {"next record at the last", SGX_GotoNextRecord, 6, 6},
      {"previous record reaches the plan row", SGX_GotoPrevRecord, 2, 1},
      {"previous record at the plan row", SGX_GotoPrevRecord, 1, 1},
      {"first record", SGX_GotoFirstRecord, 5, 2},
      {"last record", SGX_GotoLastRecord, 1, 6},
  };
  // One table serves all cases, since these commands move the index and leave the cells alone.
  UsePlan(kFivePins);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SGX_RecordIndex = c.start;
    // Cleared for each case, because a command must ask for a redraw even when the index stays, as
    // from 6 to 6.
    SGX_ScopeRedrawFlag = 0;
    EXPECT_EQ(c.command(), 0);
    EXPECT_EQ(SGX_RecordIndex, c.expected);
    EXPECT_EQ(SGX_ScopeRedrawFlag, 1);
  }
  // A plan without records: first, last and reset stay on the plan row.
  UsePlan("1,,,,,,,,plan\r\n");
  // There is no row 2 to go to here, so a command that set the index to 2 without looking at the
  // table would leave it.
  for (int64_t (*command)() : {SGX_GotoFirstRecord, SGX_GotoLastRecord, SGX_ResetResults, SGX_GotoNextRecord}) {
    SGX_RecordIndex = 1;
    command();
    EXPECT_EQ(SGX_RecordIndex, 1);
  }
  // The reset starts at the first record; the text in the status column of the plan row must
  // survive it.
  EXPECT_EQ(Status(1), "plan");
}

// A mark stores the live signature, sets the status, waits and steps on. Mode and row decide
// whether any of this happens, and a refused command must leave the row, the index and the wait
// list untouched.
TEST_F(PlanCommands, GoodAndBadStoreTheSignatureMarkAndMoveOn) {
  struct Case {
    const char* name;
    const char* mode;
    int64_t (*command)();
    int64_t start;
    std::string status;   // of the start row afterwards
    int64_t expected;     // index afterwards
    // Separate from the status, because a status alone cannot show whether the signature was
    // stored.
    bool acts;            // the signature stored and the wait made
  } cases[] = {
      {"Good in Advanced", "Advanced", SGX_MarkGoodOrCapture, 3, "Good", 4, true},
      {"Good in Basic does nothing", "Basic", SGX_MarkGoodOrCapture, 3, "Bad", 3, false},
      {"Good in Basic-Auto does nothing", "Basic-Auto", SGX_MarkGoodOrCapture, 3, "Bad", 3, false},
      {"Bad in Basic", "Basic", SGX_MarkBad, 2, "Bad", 3, true},
      {"Bad in Advanced", "Advanced", SGX_MarkBad, 4, "Bad", 5, true},
      {"Good at the last record stays there", "Advanced", SGX_MarkGoodOrCapture, 6, "Good", 6, true},
      {"Good on the plan row moves to record 2", "Advanced", SGX_MarkGoodOrCapture, 1, "Good", 2, true},
      {"beyond the plan does nothing", "Advanced", SGX_MarkBad, 7, "", 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for each case, since a mark changes the status and fills signature columns that the
    // next case expects to be empty.
    UsePlan(kFivePins);
    SGX_Mode = c.mode;
    SGX_PointCount = 64;
    // The live arrays count from 1, so this is the X of the first point, which lands in column 320
    // of the device-under-test block.
    SGX_LiveX[1] = 0.25f;
    SGX_AppliedAmplitude = 1000.0f;
    SGX_RecordIndex = c.start;
    waited_.clear();
    c.command();
    EXPECT_EQ(Status(c.start), c.status);
    // The step stops at the last row: a mark on record 6 stays at 6, and one on the plan row goes
    // to 2.
    EXPECT_EQ(SGX_RecordIndex, c.expected);
    // The live signature went into the device-under-test block only when marked.
    EXPECT_EQ(SGX_PlanCell(c.start, 289), c.acts ? std::to_string(c.start) : "");
    // 0.25 has an exact decimal text, so the cell can be compared as a string.
    EXPECT_EQ(SGX_PlanCell(c.start, 320), c.acts ? "0.25" : "");
    EXPECT_EQ(SGX_PlanCell(c.start, 32), "");   // the golden block stays
    // Checks the number of waits as well as the length: one of 150 ms after a mark, none after a
    // refused command.
    EXPECT_EQ(waited_, c.acts ? std::vector<int64_t>{150} : std::vector<int64_t>{});
  }
}

// The menu command asks before it clears, the shortcut clears at once. Both set the records to
// "Untested" and go to record 2.
TEST_F(PlanCommands, ResetAsksFirstAndAltRDoesNot) {
  UsePlan(kFivePins);
  SGX_RecordIndex = 5;
  // The answer is queued before the call, because the command asks and reads the answer while it
  // runs.
  plat::ScriptAnswerMessage(plat::kAnswerNo);
  SGX_ConfirmResetResults();
  EXPECT_EQ(Status(4), "NoTest");
  // A refusal leaves the current record where it was, not only the statuses.
  EXPECT_EQ(SGX_RecordIndex, 5);
  plat::ScriptAnswerMessage(plat::kAnswerYes);
  SGX_ConfirmResetResults();
  for (int64_t row = 2; row <= 6; ++row) EXPECT_EQ(Status(row), "Untested") << row;
  EXPECT_EQ(Status(1), "plan");
  EXPECT_EQ(SGX_RecordIndex, 2);
  // Two equal entries, one for each of the two calls above: the question appears whatever the
  // answer is.
  const Names question(2, "RESET ALL TEST RESULTS | Do you want to reset all test results?");
  EXPECT_EQ(Boxes(), question);

  // A fresh plan, as the confirmed reset has already set each status to "Untested" and would hide
  // a shortcut that does nothing.
  UsePlan(kFivePins);
  SGX_RecordIndex = 5;
  plat::ScriptPressShortcut(kMainWindow, plat::kShortcutAlt | 'R');
  ASSERT_TRUE(HandleNextMenuEvent());
  for (int64_t row = 2; row <= 6; ++row) EXPECT_EQ(Status(row), "Untested") << row;
  EXPECT_EQ(SGX_RecordIndex, 2);
  EXPECT_EQ(Boxes(), question);   // no question for the shortcut
}

// The steps form one chain, each starting where the last one ended: 2, Z to 4, X to 5, Y to 2, E
// to 6, W to 5, B to 2. Then K marks record 2 bad and goes to 3, and J marks record 3 good and
// goes to 4. Changing the order changes the expected indexes.
TEST_F(PlanCommands, AltKeysMoveAndMark) {
  UsePlan(kFivePins);
  SGX_RecordIndex = 2;
  const std::pair<char, int64_t> steps[] = {{'Z', 4}, {'X', 5}, {'Y', 2}, {'E', 6}, {'W', 5}, {'B', 2}, {'K', 3}, {'J', 4}};
  for (const auto& [letter, index] : steps) {
    SCOPED_TRACE(letter);
    plat::ScriptPressShortcut(kMainWindow, plat::kShortcutAlt | letter);
    ASSERT_TRUE(HandleNextMenuEvent());
    EXPECT_EQ(SGX_RecordIndex, index);
  }
  EXPECT_EQ(Status(2), "Bad");
  // J works only in a mode that allows Good; the test relies on the mode that the start in SetUp
  // leaves.
  EXPECT_EQ(Status(3), "Good");
}

TEST_F(PlanCommands, OpenMakesThePlanCurrentAndHeadsTheRecentList) {
  const Names eight = {"p1.ept", "p2.ept", "p3.ept", "p4.ept", "p5.ept", "p6.ept", "p7.ept", "p8.ept"};
  // The opened plan is already third in the list, so it has to move to the top and not appear
  // twice; only the two names before it shift down.
  SetRecent(eight);
  testsupport::WriteAll("p3.ept", kFivePins);
  testsupport::WriteAll("plans/p9.ept", "1\r\n2\r\n");
  // Values that differ from those expected after opening, so each reset below is visible.
  SGX_RecordIndex = 4;
  SGX_LastPlanRecord = 4;
  SGX_ScopeRedrawFlag = 0;
  SGX_OpenTestPlan("p3.ept");
  EXPECT_EQ(SGX_PlanLastRow(), 6);
  EXPECT_EQ(SGX_RecordIndex, 1);
  EXPECT_EQ(SGX_LastPlanRecord, 0);
  EXPECT_EQ(SGX_ScopeRedrawFlag, 1);
  EXPECT_EQ(SGX_TestPlanFileName, "p3.ept");
  EXPECT_TRUE(Holds("SGX_TestPlanFileName=p3.ept"));
  ExpectRecentStored({"p3.ept", "p1.ept", "p2.ept", "p4.ept", "p5.ept", "p6.ept", "p7.ept", "p8.ept"});

  // From the menu: a ninth plan drops the oldest.
  SGX_TestPlanFileNameRecent[7] = "plans/p9.ept";
  // 5447 is the item of the eighth entry, index 7.
  ASSERT_TRUE(Choose(5447));
  EXPECT_EQ(SGX_TestPlanFileName, "plans/p9.ept");
  EXPECT_EQ(SGX_PlanLastRow(), 2);
  ExpectRecentStored({"plans/p9.ept", "p3.ept", "p1.ept", "p2.ept", "p4.ept", "p5.ept", "p6.ept", "p7.ept"});
  // The next start opens it again, with the same list.
  SGX_ResetState();
  // Loading the settings also loads the plan they name; the table is not read separately here.
  SGX_LoadSettings();
  EXPECT_EQ(SGX_TestPlanFileName, "plans/p9.ept");
  EXPECT_EQ(SGX_PlanLastRow(), 2);
  EXPECT_EQ(Recent(), Names({"plans/p9.ept", "p3.ept", "p1.ept", "p2.ept", "p4.ept", "p5.ept", "p6.ept", "p7.ept"}));
  // No p10.ept exists: the update works on the name alone and opens nothing, so no error box
  // appears either. The eighth entry, p7.ept, drops out.
  SGX_TestPlanFileName = "p10.ept";
  SGX_UpdateRecentFiles();
  ExpectRecentStored({"p10.ept", "plans/p9.ept", "p3.ept", "p1.ept", "p2.ept", "p4.ept", "p5.ept", "p6.ept"});
  EXPECT_TRUE(Boxes().empty());
}

// The current name goes to the top and the entry it came from closes up. If it was not in the
// list, the eighth entry is lost.
TEST_F(PlanCommands, RecentListRules) {
  // With "a" at places 2 and 4, the one at 4 is removed and the earlier one shifts to 3. Empty
  // entries are filled by their place after the move: the first one slides to place 2 and so
  // becomes demo_B, not demo_A.
  struct Case {
    const char* name;
    Names before;
    std::string current;
    Names after;
  } cases[] = {
      {"at the top already", {"a", "b", "c", "d", "e", "f", "g", "h"}, "a", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"the last of equal entries counts", {"x", "a", "y", "a", "z", "w", "v", "u"}, "a",
       {"a", "x", "a", "y", "z", "w", "v", "u"}},
      {"compared with capitals", {"A", "b", "c", "d", "e", "f", "g", "h"}, "a", {"a", "A", "b", "c", "d", "e", "f", "g"}},
      {"empty entries get their defaults", {"", "b", "c", "", "e", "f", "g", ""}, "b",
       {"b", "testplans/demo_B.ept", "c", "testplans/demo_D.ept", "e", "f", "g", "testplans/demo_H.ept"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRecent(c.before);
    SGX_TestPlanFileName = c.current;
    EXPECT_EQ(SGX_UpdateRecentFiles(), 0);
    // The settings file and the menu must carry the new order too, even when the list itself did
    // not change.
    ExpectRecentStored(c.after);
  }
}

// A failed read has to end the command before it touches the name, the list, the settings, the
// record or the photograph.
TEST_F(PlanCommands, AnUnreadablePlanChangesNothingElse) {
  testsupport::WriteAll("good.ept", kFivePins);
  SGX_OpenTestPlan("good.ept");
  SGX_RecordIndex = 3;
  SGX_LastPlanRecord = 3;
  // Just a name, with no image behind it: enough to show whether the failed open clears or reloads
  // the photograph.
  SGX_PcbImageLoaded = "board.png";
  // Copies, taken before the attempt; the array itself would change along with any fault.
  const Names recent = Recent();
  const std::string settings = Settings();
  SGX_OpenTestPlan("missing.ept");
  EXPECT_EQ(Boxes(), Names{"Error - SGX #0065 | Cannot open .ept file"});
  EXPECT_EQ(SGX_TestPlanFileName, "good.ept");
  EXPECT_EQ(Settings(), settings);
  EXPECT_EQ(Recent(), recent);
  EXPECT_EQ(SGX_RecordIndex, 3);
  EXPECT_EQ(SGX_LastPlanRecord, 3);
  EXPECT_EQ(SGX_PcbImageLoaded, "board.png");
  EXPECT_EQ(SGX_PlanLastRow(), 6);
}

TEST_F(PlanCommands, ThePhotographOfThePlanRow) {
  // Builds the picture file through a temporary image and frees it, so that only the plan can
  // bring a photograph into memory afterwards.
  ASSERT_NE(plat::CreateImage(900, 8, 6), 0);
  ASSERT_TRUE(plat::SaveImagePng(900, "board.png"));
  plat::FreeImage(900);
  // The order matters: the missing file follows a loaded photograph and must remove it, and the
  // third case shows that the same name loads again after that.
  struct Case {
    const char* name;
    std::string cell;
    std::string loaded;
  } cases[] = {
      {"a photograph", "board.png", "board.png"},
      {"a missing file", "gone.png", ""},
      {"back again", "board.png", "board.png"},
      {"no photograph named", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteAll("plan.ept", ",,,,,,,,,,,," + c.cell + "\r\n");
    SGX_OpenTestPlan("plan.ept");
    EXPECT_EQ(SGX_PcbImageLoaded, c.loaded);
    // The name and the image have to agree: an empty name means that no image is kept from the
    // plan before.
    EXPECT_EQ(plat::ImageExists(kSgxPcbImage), !c.loaded.empty());
  }
  // A photograph that cannot be found is no error for the user; the plan opens without it.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlanCommands, TheOpenRequester) {
  testsupport::WriteAll("plans/x.ept", kFivePins);
  // An empty answer is a cancelled requester; the plan name from the start must stay.
  plat::ScriptAnswerFile("");
  SGX_OpenTestPlanDialog();
  EXPECT_EQ(SGX_TestPlanFileName, "testplans\\demo_A.ept");
  plat::ScriptAnswerFile("plans/x.ept");
  SGX_OpenTestPlanDialog();
  EXPECT_EQ(SGX_TestPlanFileName, "plans/x.ept");
  EXPECT_EQ(SGX_PlanLastRow(), 6);
  const auto& dialogs = plat::ShownDialogs();
  // Both calls count, the cancelled one too. Without this check the loop below would pass on an
  // empty list.
  ASSERT_EQ(dialogs.size(), 2u);
  for (const auto& d : dialogs) {
    EXPECT_EQ(d.kind, "open");
    EXPECT_EQ(d.title, "Please choose a file to open");
    EXPECT_EQ(d.defaultText, "*.ept");
    EXPECT_EQ(d.pattern, "Test (*.ept)|*.ept|All files (*.*)|*.*");
  }
}

// Saving writes a copy: the current name, the settings and the recent list stay with the plan that
// was opened.
TEST_F(PlanCommands, SaveWritesUnderTheChosenNameWithItsExtension) {
  testsupport::WriteAll("cur.ept", kFivePins);
  SGX_OpenTestPlan("cur.ept");
  // The comma tests the file format on the way out, where it is written as a pound sign (C2 A3) so
  // that it does not split the cell.
  SGX_SetPlanCell(2, kStatusColumn, "Bad, twice");
  const std::string settings = Settings();
  const Names recent = Recent();
  struct Case {
    // ".ept" at the end counts in any capitals and is then kept as typed. Elsewhere it does not
    // count, so "b.ept.txt" gets the extension added, and so does "ept", which has no dot.
    std::string answer, file;
  } cases[] = {{"out", "out.ept"}, {"OUT2.EPT", "OUT2.EPT"}, {"a.Ept", "a.Ept"}, {"b.ept.txt", "b.ept.txt.ept"}, {"ept", "ept.ept"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    plat::ScriptChooseMenuItem(kSgxMenu, 5018);
    plat::ScriptAnswerFile(c.answer);   // behind the menu step: the requester comes after it
    ASSERT_TRUE(HandleNextMenuEvent());
    // The 30 bytes end just behind the pound sign. The comma after "plan" is there because row 1
    // is padded to the ten columns of the widest row.
    EXPECT_EQ(testsupport::ReadAll(c.file).substr(0, 30), "1,,,,,,,,plan,\r\n2,,,,,,,,Bad\xC2\xA3");
  }
  plat::ScriptAnswerFile("");
  SGX_SaveTestPlanAsDialog();
  EXPECT_EQ(SGX_TestPlanFileName, "cur.ept");
  EXPECT_EQ(Settings(), settings);
  EXPECT_EQ(Recent(), recent);
  for (const auto& d : plat::ShownDialogs()) {
    EXPECT_EQ(d.kind, "save");
    EXPECT_EQ(d.title, "Please choose file to save");
    // Still cur.ept in each requester, although the loop saved under five other names.
    EXPECT_EQ(d.defaultText, "cur.ept");
    EXPECT_EQ(d.pattern, "Test (*.ept)|*.ept|All files (*.*)|*.*");
  }
}

// The mode is checked before the name is asked for, and the file is written before the open plan
// is replaced; a stop at any of these points leaves the open plan as it was.
TEST_F(PlanCommands, NewAsksForTheNameThenWritesAndOpensAnEmptyPlan) {
  testsupport::WriteAll("cur.ept", kFivePins);
  SGX_OpenTestPlan("cur.ept");
  // Basic: only the message.
  SGX_Mode = "Basic";
  ASSERT_TRUE(Choose(5016));
  EXPECT_EQ(Boxes(), Names{"Info - SGX #0063 | This function is only available in Advanced mode."});
  EXPECT_EQ(SGX_PlanLastRow(), 6);
  // Advanced, cancelled: nothing changes.
  SGX_Mode = "Advanced";
  SGX_RecordIndex = 4;
  plat::ScriptAnswerFile("");
  SGX_NewTestPlan();
  EXPECT_EQ(SGX_PlanLastRow(), 6);
  EXPECT_EQ(SGX_RecordIndex, 4);
  EXPECT_EQ(SGX_TestPlanFileName, "cur.ept");
  // Accepted.
  SGX_PcbImageLoaded = "kept.png";
  plat::ScriptAnswerFile("fresh");
  SGX_NewTestPlan();
  // One row of 576 empty cells needs 575 commas.
  EXPECT_EQ(testsupport::ReadAll("fresh.ept"), std::string(575, ',') + "\r\n");
  EXPECT_EQ(SGX_PlanLastRow(), 1);
  EXPECT_EQ(SGX_PlanLastColumn(), 576);
  EXPECT_EQ(SGX_RecordIndex, 1);
  EXPECT_EQ(SGX_TestPlanFileName, "fresh.ept");
  EXPECT_TRUE(Holds("SGX_TestPlanFileName=fresh.ept"));
  EXPECT_EQ(SGX_TestPlanFileNameRecent[0], "fresh.ept");
  EXPECT_EQ(SGX_TestPlanFileNameRecent[1], "cur.ept");
  EXPECT_EQ(SGX_PcbImageLoaded, "kept.png");
  EXPECT_EQ(SGX_PanelRedrawFlag, 1);
  // Over the current plan's own file: its old content survives in the ".bak".
  SGX_SetPlanCell(1, 1, "x");
  // Saves the "x" first, so that the file holds something that can be told from an empty plan in
  // the backup.
  SGX_SaveTestPlanFile("fresh.ept");
  plat::ScriptAnswerFile("fresh.ept");
  SGX_NewTestPlan();
  EXPECT_EQ(testsupport::ReadAll("fresh.ept.bak"), "x" + std::string(575, ',') + "\r\n");
  // The "x" is gone from the open table as well, although the file name did not change.
  EXPECT_EQ(SGX_PlanCell(1, 1), "");
  // A plan that cannot be written leaves the open one.
  SGX_SetPlanCell(1, 1, "open");
  plat::ScriptAnswerFile("no/such/folder/p.ept");
  // The folder does not exist, so the write fails; the cell and the name show that the open plan
  // was not swapped beforehand.
  SGX_NewTestPlan();
  EXPECT_EQ(SGX_PlanCell(1, 1), "open");
  EXPECT_EQ(SGX_TestPlanFileName, "fresh.ept");
}

}  // namespace
