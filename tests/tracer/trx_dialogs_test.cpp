// The Direct Entry window and the graph title of a stored run, driven by scripted
// clicks and edits.
#include <gtest/gtest.h>

#include "graph/screen.h"
#include "platform/ui_extras.h"
#include "platform/ui_testing.h"
#include "ribbon/title_dialog.h"
#include "support/wait.h"
#include "tracer/trx_direct_entry.h"
#include "tracer/trx_graph_title.h"
#include "tracer/trx_record.h"
#include "tracer/trx_record_fixture.h"

namespace {

using trxtest::RunRecordTest;

class DirectEntryTest : public RunRecordTest {
 protected:
  void SetUp() override {
    RunRecordTest::SetUp();
    mainWindow_ = plat::OpenWindow(kMainWindow, 0, 0, 300, 200, "Main", plat::kWinTitleBar);
    ASSERT_NE(mainWindow_, 0);
    outputMode = "I";
  }
  void TearDown() override {
    plat::CloseWindow(kMainWindow);
    RunRecordTest::TearDown();
  }

  // Runs the window; the script's steps are taken by its loop, and a last step closes it.
  static void RunWindow() {
    plat::ScriptCloseWindow(kTrxDirectEntryWindow);
    TRX803_DirectEntry_Window();
    EXPECT_FALSE(plat::WindowExists(kTrxDirectEntryWindow));
    EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
    EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  }

  // What a row shows: field text and selected unit, and the units offered.
  static std::string Shown(int64_t field, int64_t unit) {
    return plat::GetGadgetText(field) + " " + plat::GetGadgetText(unit) + " of " +
           std::to_string(plat::CountGadgetItems(unit));
  }

  int64_t mainWindow_ = 0;
};

TEST(TrxEntryRange, PrefixOfAValue) {
  struct Case {
    double value;
    const char* prefix;
    double factor;
  };
  const Case cases[] = {
      {1500.0, "", 1.0},     {1.0, "", 1.0},         {0.999, "m", 1e-3},  {2e-6, "u", 1e-6},
      {5e-14, "f", 1e-15},   {1e-18, "a", 1e-18},    {-1.0, "", 1.0},     {-999.0, "", 1.0},
      {-1000.0, "k", 1e3},   {-2e9, "G", 1e9},       {-5e12, "T", 1e12},  {-0.5, "m", 1e-3},
      {-1e-15, "f", 1e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TRX_SelectEntryRange(c.value);
    EXPECT_EQ(TRX_EntryPrefix, c.prefix);
    EXPECT_EQ(TRX_EntryFactor, c.factor);
  }
  TRX_SelectEntryRange(0.0);  // zero keeps the previous prefix
  EXPECT_EQ(TRX_EntryPrefix, "f");
}

TEST_F(DirectEntryTest, ShowsTheValuesAndKeepsThemWhenClosedUnchanged) {
  maxVoltage = 13.0;
  maxCurrent = 0.01;
  stepSizeCurrent = 5e-14;
  offsetLevelCurrent = 0.0;
  TRX_OffsetCurrentValue = 2e-6;  // an empty value is filled from the active one
  std::vector<std::string> shown;
  plat::ScriptRunForTest([&] {
    shown = {Shown(kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageUnit),
             Shown(kTrxEntryMaxCurrentField, kTrxEntryMaxCurrentUnit),
             Shown(kTrxEntryStepSizeField, kTrxEntryStepSizeUnit),
             Shown(kTrxEntryOffsetField, kTrxEntryOffsetUnit)};
  });
  RunWindow();
  EXPECT_EQ(shown, (std::vector<std::string>{"13 V of 5", "10 mA of 6", "50 fA of 6", "2 uA of 6"}));
  EXPECT_EQ(maxVoltage, 13.0);
  EXPECT_DOUBLE_EQ(maxCurrent, 0.01);
  EXPECT_DOUBLE_EQ(stepSizeCurrent, 5e-14);
  EXPECT_DOUBLE_EQ(offsetLevelCurrent, 2e-6);
  EXPECT_EQ(TRX_MaxVoltageDirect + TRX_MaxCurrentDirect + TRX_StepSizeDirect + TRX_OffsetDirect, 0);
}

TEST_F(DirectEntryTest, TypedValuesAreReadWithTheirUnit) {
  struct Case {
    int64_t field, unit;
    const char* text;
    int64_t unitIndex;
    double* value;
    double expected;
  };
  // Unit indices: V mV uV nV pV; A mA uA nA pA fA.
  const Case cases[] = {
      {kTrxEntryMaxCurrentField, kTrxEntryMaxCurrentUnit, "250", 2, &maxCurrent, 250e-6},
      {kTrxEntryMaxCurrentField, kTrxEntryMaxCurrentUnit, "5", 3, &maxCurrent, 5e-9},
      {kTrxEntryMaxCurrentField, kTrxEntryMaxCurrentUnit, "2", 5, &maxCurrent, 2e-15},
      {kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageUnit, "5", 2, &maxVoltage, 5e-6},
      {kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageUnit, "7", 4, &maxVoltage, 7e-12},
      {kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageUnit, "1.5", 1, &maxVoltage, 1.5e-3},
      {kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageUnit, "abc", 0, &maxVoltage, 0.0},
      {kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageUnit, "nan", 0, &maxVoltage, 0.0},
      {kTrxEntryStepSizeField, kTrxEntryStepSizeUnit, "3", 4, &stepSizeCurrent, 3e-12},
      {kTrxEntryOffsetField, kTrxEntryOffsetUnit, "40", 1, &offsetLevelCurrent, 0.04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " unit " + std::to_string(c.unitIndex));
    maxVoltage = 10.0;
    maxCurrent = 0.1;
    stepSizeCurrent = 1e-6;
    stepSizeVoltage = 0.5;
    offsetLevelCurrent = 1e-6;
    plat::ScriptSetGadgetText(c.field, c.text);
    plat::ScriptSelectGadgetItem(c.unit, c.unitIndex);
    RunWindow();
    EXPECT_NEAR(*c.value, c.expected, std::abs(c.expected) * 1e-12);
    EXPECT_EQ(stepSizeVoltage, 0.5);  // current steps never touch the voltage value
  }
  // The maximum current takes the sign of the maximum voltage.
  maxVoltage = -20.0;
  maxCurrent = 0.1;
  plat::ScriptSetGadgetText(kTrxEntryMaxCurrentField, "0.1");
  plat::ScriptSelectGadgetItem(kTrxEntryMaxCurrentUnit, 0);
  RunWindow();
  EXPECT_EQ(maxVoltage, -20.0);
  EXPECT_DOUBLE_EQ(maxCurrent, -0.1);
}

TEST_F(DirectEntryTest, FieldFocusTicksUseDirectAndTheBoxToggles) {
  maxVoltage = 13.0;
  maxCurrent = 0.01;
  plat::ScriptClickGadget(kTrxEntryMaxCurrentField);   // the focus moves into the field
  RunWindow();
  EXPECT_EQ(TRX_MaxCurrentDirect, 1);
  EXPECT_EQ(TRX_MaxVoltageDirect, 0);
  plat::ScriptClickGadget(kTrxEntryMaxCurrentBox);
  plat::ScriptClickGadget(kTrxEntryStepSizeBox);
  RunWindow();
  EXPECT_EQ(TRX_MaxCurrentDirect, 0);
  EXPECT_EQ(TRX_StepSizeDirect, 1);

  // The first field holds the focus the window gave it: a click into it ticks it all
  // the same.
  ASSERT_EQ(TRX_MaxVoltageDirect, 0);
  plat::ScriptClickGadget(kTrxEntryMaxVoltageField);
  RunWindow();
  EXPECT_EQ(TRX_MaxVoltageDirect, 1);
}

TEST_F(DirectEntryTest, ClickOnTheMainWindowEndsTheWindowAndAppliesTheValues) {
  maxVoltage = 13.0;
  plat::ScriptSetGadgetText(kTrxEntryMaxVoltageField, "20");
  plat::ScriptActivateWindow(kMainWindow);
  TRX803_DirectEntry_Window();
  EXPECT_FALSE(plat::WindowExists(kTrxDirectEntryWindow));
  EXPECT_EQ(maxVoltage, 20.0);
  EXPECT_EQ(TRX_MaxVoltageDirect, 1);
  // The main window's close box ends the window too, and still reaches the main loop.
  plat::ScriptCloseWindow(kMainWindow);
  TRX803_DirectEntry_Window();
  EXPECT_EQ(plat::WaitEvent(testsupport::kWaitLimitMs), plat::kEventClose);
  EXPECT_EQ(plat::EventWindow(), kMainWindow);
}

TEST_F(RunRecordTest, GraphTitleCellIsRewritten) {
  const std::string header = "Step,TotalSteps,GraphTitle,Notes\r\n";
  struct Case {
    const char* file;
    const char* title;
    const char* line1;   // nullptr: the rewrite fails and the file stays
  };
  const Case cases[] = {
      {"0,1,Old,\"a,b\"\r\n1,1,,\r\n", "New", "0,1,New,\"a,b\""},
      {"0,1,Old,n\r\n", "x, y", "0,1,\"x, y\",n"},
      {"0,1,Old,n\r\n", "say \"hi\"", "0,1,\"say \"\"hi\"\"\",n"},
      {"0,1\r\n", "New", nullptr},   // the line has no GraphTitle cell
      {"", "New", nullptr},          // no data line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    testsupport::WriteAll("run.csv", header + c.file);
    const int64_t result = TRX_RewriteRunGraphTitle("run.csv", "GraphTitle", 1, c.title);
    if (c.line1 == nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(testsupport::ReadAll("run.csv"), header + c.file);
      continue;
    }
    EXPECT_EQ(result, 1);
    const std::vector<std::string> lines = Lines("run.csv");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0] + "\r\n", header);
    EXPECT_EQ(lines[1], c.line1);
  }
  EXPECT_EQ(TRX_RewriteRunGraphTitle("run.csv", "Missing", 1, "x"), 0);
  EXPECT_EQ(TRX_RewriteRunGraphTitle("none.csv", "GraphTitle", 1, "x"), 0);
}

TEST_F(DirectEntryTest, GraphTitleWindowWritesTheStoredRun) {
  FillSmallRun();
  ASSERT_EQ(TRX_SaveSampleRun(), 1);
  graphTitle = "NPN, sample 1";

  plat::ScriptSetGadgetText(kGraphTitleField, "Renamed, again");
  plat::ScriptClickGadget(kGraphTitleUpdate);
  TRX803_GraphTitleWindow();
  EXPECT_FALSE(plat::WindowExists(kGraphTitleWindow));
  EXPECT_EQ(graphTitle, "Renamed, again");
  EXPECT_NE(testsupport::ReadAll("sampleruns_TRX/0001.csv").find("\"Renamed, again\""), std::string::npos);

  // Cancel and a click elsewhere change nothing.
  plat::ScriptSetGadgetText(kGraphTitleField, "Lost");
  plat::ScriptClickGadget(kGraphTitleCancel);
  TRX803_GraphTitleWindow();
  plat::ScriptSetGadgetText(kGraphTitleField, "Lost");
  plat::ScriptActivateWindow(kMainWindow);
  TRX803_GraphTitleWindow();
  EXPECT_EQ(graphTitle, "Renamed, again");

  // Without a stored run the title shown changes, silently.
  TRX_SampleRunNumber = 2;
  plat::ClearShownDialogs();
  plat::ScriptSetGadgetText(kGraphTitleField, "Nowhere");
  plat::ScriptClickGadget(kGraphTitleUpdate);
  TRX803_GraphTitleWindow();
  EXPECT_EQ(graphTitle, "Nowhere");
  EXPECT_TRUE(plat::ShownDialogs().empty());
  EXPECT_FALSE(plat::FileExists("sampleruns_TRX/0002.csv"));

  // A run record that cannot take the title keeps its old one and says so.
  testsupport::WriteAll("sampleruns_TRX/0002.csv", "no header of a run\r\n");
  plat::ScriptSetGadgetText(kGraphTitleField, "Unwritten");
  plat::ScriptClickGadget(kGraphTitleUpdate);
  TRX803_GraphTitleWindow();
  EXPECT_EQ(graphTitle, "Unwritten");
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Error - Graph title");
  EXPECT_NE(plat::ShownDialogs()[0].text.find("0002.csv"), std::string::npos);
}

}  // namespace
