// The signature analysers' ribbon panels, list panels and commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_commands.h"
#include "signature/sgx_hit_ids.h"
#include "signature/sgx_lists.h"
#include "signature/sgx_panels.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan_testing.h"
#include "sgx_display_helpers.h"
#include "sgx_fixture.h"

namespace sgxtest {
namespace {

using PanelTest = SgxTest;

// The state a command reads and changes.
struct State {
  float amplitude = 1000, resistance = 10000, frequency = 50;
  // The SGX400 and SGX540 cases step resistance and frequency from the applied value but write the
  // requested one: 100 applied with 10000 requested and "minus" gives 100 requested. Amplitude has
  // no applied twin here and steps from itself.
  float appliedResistance = 10000, appliedFrequency = 50;
  // The mask holds output A in bit 0 and output B in bit 1, so switching A off turns 3 into 2 and
  // switching B on turns 1 into 3.
  int64_t sig = 0, com = 0, mask = 1;
  const char* mode = "Advanced";
  int64_t capture = 0, runState = 1, stableCycles = 3;
  // Row 1 of the plan table is the plan's own row, so the first record and the highest list
  // position are both 2; with three records the last row R is 4.
  int64_t listTop = 2, record = 2;
  // The defaulted comparison covers every field, so a command that changes something it should
  // leave alone fails its case. For mode it compares pointers, not text, and the table test
  // therefore checks the mode text separately.
  bool operator==(const State&) const = default;
};

// Writes every field of the state, so no case inherits a value that the case before it left in the
// globals.
void Apply(const State& s) {
  SGX_Amplitude = s.amplitude;
  SGX_SourceResistance = s.resistance;
  SGX_Frequency = s.frequency;
  SGX_AppliedSourceResistance = s.appliedResistance;
  SGX_AppliedFrequency = s.appliedFrequency;
  SGX_SigNumber = s.sig;
  SGX_ComNumber = s.com;
  SGX_ChannelMask = s.mask;
  SGX_Mode = s.mode;
  SGX_CaptureRequest = s.capture;
  SGX_RunState = s.runState;
  SGX_StableCycleCount = s.stableCycles;
  SGX_ListTopRecord = s.listTop;
  SGX_RecordIndex = s.record;
}

struct CommandCase {
  const char* name;
  const char* model;
  int64_t records;   // of the plan; 0: none (the plan row alone)
  int64_t id;
  State before;
  State after;
};

TEST_F(PanelTest, CommandsTable) {
  // Takes the state by value and returns the changed copy, so base stays as it is and each case
  // spells out just its differences from it.
  const auto with = [](State s, auto change) {
    change(s);
    return s;
  };
  const State base;
  // Minus and plus stop at the ends of a value table, while a click on the value itself wraps from
  // the last entry to the first. A list row selects the list top plus the row's offset, held to
  // the last record: with the top at 2, id 2613 gives 3, and id 2661 would give 51 but ends at 4.
  const CommandCase cases[] = {
      {"amplitude 200 minus stays", "SGX540", 3, 2396, with(base, [](State& s) { s.amplitude = 200; }),
       with(base, [](State& s) { s.amplitude = 200; })},
      {"amplitude 10000 plus stays", "SGX540", 3, 2397, with(base, [](State& s) { s.amplitude = 10000; }),
       with(base, [](State& s) { s.amplitude = 10000; })},
      {"amplitude 10000 value wraps", "SGX540", 3, 2398, with(base, [](State& s) { s.amplitude = 10000; }),
       with(base, [](State& s) { s.amplitude = 200; })},
      {"amplitude 1500 not in the table", "SGX540", 3, 2397, with(base, [](State& s) { s.amplitude = 1500; }),
       with(base, [](State& s) { s.amplitude = 1500; })},
      {"amplitude plus", "SGX540", 3, 2397, base, with(base, [](State& s) { s.amplitude = 2000; })},
      {"SGX400 100 minus stays", "SGX400", 3, 2405, with(base, [](State& s) { s.appliedResistance = 100; }),
       with(base, [](State& s) { s.appliedResistance = 100; s.resistance = 100; })},
      {"SGX400 10000 value wraps", "SGX400", 3, 2407, base, with(base, [](State& s) { s.resistance = 100; })},
      {"SGX400 with 50 applied", "SGX400", 3, 2406, with(base, [](State& s) { s.appliedResistance = 50; }),
       with(base, [](State& s) { s.appliedResistance = 50; })},
      {"SGX540 50 value", "SGX540", 3, 2407, with(base, [](State& s) { s.appliedResistance = 50; }),
       with(base, [](State& s) { s.appliedResistance = 50; s.resistance = 100; })},
      {"SGX540B has the eight resistors", "SGX540B", 3, 2405, with(base, [](State& s) { s.appliedResistance = 500; }),
       with(base, [](State& s) { s.appliedResistance = 500; s.resistance = 200; })},
      {"frequency from the applied", "SGX540", 3, 2416, with(base, [](State& s) { s.appliedFrequency = 1000; }),
       with(base, [](State& s) { s.appliedFrequency = 1000; s.frequency = 10; })},
      {"Sig 40 wraps", "SGX540", 3, 2422, with(base, [](State& s) { s.sig = 40; }), base},
      {"Sig 39", "SGX540", 3, 2422, with(base, [](State& s) { s.sig = 39; }),
       with(base, [](State& s) { s.sig = 40; })},
      {"Com", "SGX540", 3, 2431, base, with(base, [](State& s) { s.com = 1; })},
      {"A off of 3", "SGX540", 3, 2557, with(base, [](State& s) { s.mask = 3; }),
       with(base, [](State& s) { s.mask = 2; })},
      {"B on", "SGX540", 3, 2566, base, with(base, [](State& s) { s.mask = 3; })},
      {"BASIC", "SGX540", 3, 2440, with(base, [](State& s) { s.capture = 1; s.runState = 3; }),
       with(base, [](State& s) { s.mode = "Basic"; })},
      {"AUTO: Basic with the freeze on", "SGX540", 3, 2449, with(base, [](State& s) { s.runState = 3; }),
       with(base, [](State& s) { s.mode = "Basic"; s.capture = 1; s.stableCycles = 0; })},
      {"ADV", "SGX540", 3, 2458, with(base, [](State& s) { s.mode = "Basic"; s.capture = 1; }), base},
      {"UP at 2 stays", "SGX540", 3, 2575, base, base},
      {"DOWN at R stays", "SGX540", 3, 2584, with(base, [](State& s) { s.listTop = 4; }),
       with(base, [](State& s) { s.listTop = 4; })},
      {"page down held to R", "SGX540", 3, 2602, base, with(base, [](State& s) { s.listTop = 4; })},
      {"page up held to 2", "SGX540", 3, 2593, with(base, [](State& s) { s.listTop = 4; }), base},
      {"list row", "SGX540", 3, 2613, base, with(base, [](State& s) { s.record = 3; })},
      {"list row below the last record", "SGX540", 3, 2661, base, with(base, [](State& s) { s.record = 4; })},
      {"list row without a plan", "SGX540", 0, 2612, base, base},
      {"DOWN without a plan", "SGX540", 0, 2584, base, base},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    activeInstrument = c.model;
    if (c.records > 0) {
      MakePlan(std::vector<PlanRecord>(static_cast<size_t>(c.records)));
    } else {
      // One row leaves the plan row without any record, the condition under which the list
      // commands must change nothing.
      SGX_ResetPlanTable(1, kPlanLayoutColumns);
    }
    // Comes after the plan is built, so that the list top and record of the case are the ones in
    // force when the command runs.
    Apply(c.before);
    // Cleared for each case, as a flag still set by the previous command would hide one that is
    // missing now.
    SGX_ScopeRedrawFlag = 0;
    // The result says that the id belongs to the family, not that something changed: a step
    // refused at the end of its table also returns 1.
    EXPECT_EQ(SGX_HandlePanelCommand(c.id), 1);
    // The values follow the field order of State. The mode takes the expected pointer, which makes
    // that field compare equal; the real mode is checked on its own.
    State now{SGX_Amplitude, SGX_SourceResistance, SGX_Frequency, SGX_AppliedSourceResistance,
              SGX_AppliedFrequency, SGX_SigNumber, SGX_ComNumber, SGX_ChannelMask, c.after.mode,
              SGX_CaptureRequest, SGX_RunState, SGX_StableCycleCount, SGX_ListTopRecord,
              SGX_RecordIndex};
    EXPECT_EQ(SGX_Mode, c.after.mode);
    EXPECT_EQ(now, c.after);
    // With a plan, a redraw is requested even when the command left the state unchanged. The two
    // cases without a plan use list ids from 2575 up and must request none.
    EXPECT_EQ(SGX_ScopeRedrawFlag, c.records > 0 || c.id < 2575 ? 1 : 0);
  }
  EXPECT_EQ(SGX_HandlePanelCommand(1423), 0);   // not the family's
}

TEST_F(PanelTest, FreezeFreezeThaw) {
  const auto live = [](float v) { std::fill(std::begin(SGX_LiveX), std::end(SGX_LiveX), v); };
  live(1.0f);
  // The first freeze fills the golden buffer and the second the X2 buffer; a thaw empties both, so
  // the next freeze starts with the golden one again. Changing the live value between the steps
  // shows which freeze filled which buffer.
  SGX_HandlePanelCommand(kHitSgxFreeze);
  live(2.0f);
  SGX_HandlePanelCommand(kHitSgxFreeze);
  EXPECT_EQ(SGX_FrozenGoldenX[5], 1.0f);
  EXPECT_EQ(SGX_FrozenX2[5], 2.0f);
  // Two freezes in a row leave the count at 3, not at 6.
  EXPECT_EQ(SGX_PendingRedraws, 3);
  SGX_HandlePanelCommand(kHitSgxThaw);
  EXPECT_EQ(SGX_FrozenGoldenX[5], 0.0f);
  EXPECT_EQ(SGX_FrozenX2[5], 0.0f);
  live(3.0f);
  SGX_HandlePanelCommand(kHitSgxFreeze);
  EXPECT_EQ(SGX_FrozenGoldenX[5], 3.0f);
  EXPECT_EQ(SGX_FrozenX2[5], 0.0f);
}

// The TEST CONTROLS move through the plan's records and judge them: GOOD only in
// Advanced mode, BAD in every mode; without records nothing moves.
TEST_F(PanelTest, TestControlsMoveAndJudgeRecords) {
  // The empty hook returns at once, so judging a record costs the test no waiting time. It is
  // global and has to be taken out again at the end of the test.
  SGX_SetMarkWaitForTest([](int64_t) {});
  MakePlan(std::vector<PlanRecord>(3));
  SGX_Mode = "Advanced";
  SGX_RecordIndex = 2;
  struct Step {
    int64_t id;
    int64_t record;   // afterwards
  };
  // GOOD and BAD judge the current record and then move on: GOOD marks row 2 and goes to 3, BAD
  // marks row 3 and goes to 4. Row 4 is reached but not judged.
  const Step steps[] = {{kHitSgxNextRecord, 3}, {kHitSgxLastRecord, 4}, {kHitSgxPrevRecord, 3},
                        {kHitSgxFirstRecord, 2}, {kHitSgxGood, 3},      {kHitSgxBad, 4}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.id);
    EXPECT_EQ(SGX_HandlePanelCommand(step.id), 1);
    EXPECT_EQ(SGX_RecordIndex, step.record);
  }
  // Column 9 holds the status of a record.
  EXPECT_EQ(SGX_PlanCell(2, 9), "Good");
  EXPECT_EQ(SGX_PlanCell(3, 9), "Bad");
  EXPECT_EQ(SGX_PlanCell(4, 9), "Untested");

  SGX_Mode = "Basic";
  SGX_RecordIndex = 4;
  // In Basic mode GOOD must leave both the status and the position alone.
  SGX_HandlePanelCommand(kHitSgxGood);
  EXPECT_EQ(SGX_PlanCell(4, 9), "Untested");
  EXPECT_EQ(SGX_RecordIndex, 4);

  SGX_ResetPlanTable(1, kPlanLayoutColumns);
  // The index stands on the plan row, the one row left, and neither the moves nor BAD may take it
  // past the end of the table.
  SGX_RecordIndex = 1;
  for (const int64_t id : {kHitSgxNextRecord, kHitSgxLastRecord, kHitSgxBad}) {
    SGX_HandlePanelCommand(id);
    EXPECT_EQ(SGX_RecordIndex, 1) << id;
  }
  SGX_SetMarkWaitForTest(nullptr);
}

TEST_F(PanelTest, GeneratorTextsAndPeakCurrent) {
  // The larger unit takes over at exactly 1000, so 800 keeps the small unit and 1000 becomes 1.
  EXPECT_EQ(SGX_ValueWithUnit(800, "mV", "V"), "800 mV");
  EXPECT_EQ(SGX_ValueWithUnit(1000, "mV", "V"), "1 V");
  EXPECT_EQ(SGX_ValueWithUnit(10000, "ohms", "kohms"), "10 kohms");
  EXPECT_EQ(SGX_ValueWithUnit(1000, "Hz", "kHz"), "1 kHz");
  // Millivolts over ohms give milliamperes: 1000 / 100 is 10.0 mA, while 1000 / 10000 is 0.1 mA
  // and is written as 100 uA. A resistance of 0 yields 0 uA instead of a division.
  EXPECT_EQ(SGX_PeakCurrentText(1000, 100), "Ipk: 10.0 mA");
  EXPECT_EQ(SGX_PeakCurrentText(1000, 10000), "Ipk: 100 uA");
  EXPECT_EQ(SGX_PeakCurrentText(1000, 0), "Ipk: 0 uA");
}

class PanelDrawing : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    ASSERT_NE(plat::CreateImage(kMainDisplayImage, 1545, 725, 24, 0), 0);
    // The hit areas are global, so those of an earlier test have to go before a drawing is judged
    // by what it registers.
    ALL_ClearHitAreas();
  }
  // An area counts as registered when its right edge is not 0, which relies on the areas having
  // been cleared before the drawing.
  static bool Registered(int64_t id) { return HitAreaRight[id] != 0; }
};

TEST_F(PanelDrawing, TestControlsOnlyInAdvanced) {
  SGX_AppliedAmplitude = 1000;
  for (const char* mode : {"Advanced", "Basic", "Basic-Auto"}) {
    SCOPED_TRACE(mode);
    // Without this the areas of the Advanced pass would still be found in the Basic passes.
    ALL_ClearHitAreas();
    SGX_Mode = mode;
    SGX_DrawControlPanel(kMainDisplayImage, 0, 72, 288, 600);
    const bool advanced = std::string(mode) == "Advanced";
    for (const int64_t id : {kHitSgxGood, kHitSgxBad, kHitSgxFreeze, kHitSgxAutoTest, kHitSgxResetTest}) {
      EXPECT_EQ(Registered(id), advanced) << id;
    }
    for (const int64_t id : {kHitSgxVoltage.right(), kHitSgxSigNumber, kHitSgxOutputB, kHitSessionTile.value()}) {
      EXPECT_TRUE(Registered(id)) << id;
    }
    // Without the test controls the Sessions tile follows OUTPUT directly.
    if (!advanced) {
      EXPECT_LT(HitAreaTop[kHitSessionTile.value()], HitAreaTop[kHitSgxOutputA] + 100);
    }
  }
  EXPECT_EQ(HitAreaText[kHitSgxVoltage.value()], "1 V");
  EXPECT_EQ(HitAreaText[kHitSessionTile.value()], "Live");
  SessionLoadedFlag = 1;
  SessionFileCount = 0;
  // A loaded session turns the tile from "Live" to "File" even with a file count of 0.
  SGX_DrawControlPanel(kMainDisplayImage, 0, 72, 288, 600);
  EXPECT_EQ(HitAreaText[kHitSessionTile.value()], "File");
  SessionLoadedFlag = 0;
}

// Neighbouring mode boxes share a column; the left one takes a click there.
TEST_F(PanelDrawing, ModeBoxesShareAColumn) {
  SGX_DrawModeRibbon(kMainDisplayImage, 0, 0, 1545, 72);
  ASSERT_TRUE(Registered(kHitSgxModeBasic));
  const int64_t x0 = HitAreaLeft[kHitSgxModeBasic];
  const int64_t y = HitAreaTop[kHitSgxModeBasic] + 5;
  // The boxes are 72 pixels apart and include both edges: Basic covers x0 to x0 + 72 and Auto x0 +
  // 72 to x0 + 144, so each shared column goes to the left box.
  EXPECT_EQ(ALL_FindHitArea(x0 + 72, y), kHitSgxModeBasic);
  EXPECT_EQ(ALL_FindHitArea(x0 + 73, y), kHitSgxModeAuto);
  EXPECT_EQ(ALL_FindHitArea(x0 + 144, y), kHitSgxModeAuto);
  EXPECT_EQ(ALL_FindHitArea(x0 + 216, y), kHitSgxModeAdvanced);
  EXPECT_TRUE(Registered(kHitSgxOpen.dot));
}

TEST_F(PanelDrawing, ListsOfThePlan) {
  SGX_Mode = "Advanced";
  std::vector<PlanRecord> records(60);
  // The names carry the table row: index 0 is "R2" in row 2, and index 3, the bad record below, is
  // in row 5.
  for (size_t i = 0; i < records.size(); ++i) records[i].name = "R" + std::to_string(i + 2);
  records[3].status = "Bad";
  records[3].component = "U7";
  MakePlan(records);
  SGX_ListTopRecord = 2;
  // 14 + 16 x 60 pixels: 60 rows, of which the first 50 are clickable.
  SGX_DrawTestPlanList(kMainDisplayImage, 1200, 0, 288, 14 + 16 * 60);
  EXPECT_TRUE(Registered(kHitSgxListFirstRow + 49));
  // Rows are 16 pixels high below a 14-pixel header, and the 8 aims at a row's middle. Row 55 is
  // drawn space without a click area, while row 3 at y = 70 finds its id.
  EXPECT_EQ(ALL_FindHitArea(1300, 14 + 16 * 55 + 8), 0);
  EXPECT_EQ(ALL_FindHitArea(1300, 14 + 16 * 3 + 8), kHitSgxListFirstRow + 3);
  // Beyond the last record the list starts at it.
  SGX_ListTopRecord = 99;
  SGX_DrawTestPlanList(kMainDisplayImage, 1200, 0, 288, 200);
  // Sixty records fill rows 2 to 61, so a list top of 99 is brought back to 61 in the global
  // itself, not just for the drawing.
  EXPECT_EQ(SGX_ListTopRecord, 61);

  // The bad list: one row in its dark red; none: "No bad items" on the background.
  EXPECT_EQ(SGX_DrawBadList(kMainDisplayImage, 0, 0, 288, 100), 0);
  EXPECT_EQ(PixelAt(kMainDisplayImage, 280, 20), 0x00003C);
  SGX_SetPlanCell(5, 9, "Good");
  // A fresh black image removes the dark red row drawn before, which would otherwise still be
  // found at the same pixel.
  ASSERT_NE(plat::CreateImage(kMainDisplayImage, 1545, 725, 24, 0), 0);
  SGX_DrawBadList(kMainDisplayImage, 0, 0, 288, 100);
  EXPECT_NE(PixelAt(kMainDisplayImage, 280, 20), 0x00003C);
  const auto text = [](int64_t c) { return c != 0 && c != colours.controlBackground; };
  EXPECT_GT(CountPixels(kMainDisplayImage, 4, 16, 120, 16, text), 0);   // "No bad items"
  // Too narrow: no list, still the buttons.
  ALL_ClearHitAreas();
  SGX_DrawTestPanels(kMainDisplayImage, 0, 0, 19, 600);
  EXPECT_FALSE(Registered(kHitSgxListFirstRow));
  EXPECT_TRUE(Registered(kHitSgxListUp));
  EXPECT_TRUE(Registered(kHitSgxListDown));
  // Basic: nothing at all.
  ALL_ClearHitAreas();
  SGX_Mode = "Basic";
  SGX_DrawTestPanels(kMainDisplayImage, 0, 0, 288, 600);
  EXPECT_FALSE(Registered(kHitSgxListUp));
}

TEST_F(PanelTest, ListLabels) {
  EXPECT_EQ(SGX_ListLabel(std::string(40, 'a')), std::string(35, 'a'));
  EXPECT_EQ(SGX_ListLabel("C1\xC2\xA3 Pin 2"), "C1, Pin 2");
  // The limit of 35 counts characters, not bytes: 34 letters and two accented ones take 38 bytes,
  // and the cut keeps the first accent whole. A cut at 35 bytes would split it.
  const std::string accents = std::string(34, 'a') + "\xC3\xA9\xC3\xA9";   // 36 characters
  EXPECT_EQ(SGX_ListLabel(accents), std::string(34, 'a') + "\xC3\xA9");
}

}  // namespace
}  // namespace sgxtest
