// The curve tracer's commands: the template arrows, the selector tiles with the apply
// that keeps their choices in range, the power-limit prompt, the run-file choice, and
// Run/Stop and HV through the dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/globals.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "ribbon/title_dialog.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_state.h"
#include "support/scripted_ui.h"
#include "tracer/trx_commands.h"
#include "tracer/trx_devices.h"
#include "tracer/trx_direct_entry.h"
#include "tracer/trx_hit_ids.h"
#include "tracer/trx_state.h"

namespace {

// Sends clicks through the dispatcher and reads the results from the program's globals. Press puts
// a hit id in HitAreaUnderMouse and calls ALL_HandleHitAreaClick, so no mouse position is
// involved. Because the state is global, the table-driven tests reinitialise it and select the
// TRX803 again for each row before arranging the row's own values. Answers for dialogs are queued
// in the scripted UI before the click that opens them. The template and run-number tests need none
// of this and call their functions directly.
class TracerCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "TRX803";
  }
  // GoogleTest calls this even when the ASSERT in SetUp fails, so the scripted UI is ended in
  // either case.
  void TearDown() override { testsupport::EndScriptedUi(); }

  static void Press(int64_t id) {
    HitAreaUnderMouse = id;
    ALL_HandleHitAreaClick();
  }
};

TEST(TracerTemplate, ArrowsKeepTheTemplateInItsHundred) {
  // The bounds are the start value's hundred and that plus 99: 199 + 1 stays 199 and does not move
  // on to 200, while 198 + 1 still reaches 199.
  const struct {
    int64_t from, delta, to;
  } cases[] = {{100, -1, 100}, {199, 1, 199}, {150, -1, 149}, {150, 1, 151},
               {101, -1, 100}, {198, 1, 199}, {500, -1, 500}, {799, 1, 799}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.delta));
    EXPECT_EQ(TRX_StepTestTemplate(c.from, c.delta), c.to);
  }
}

TEST(TracerRunFile, TheFileNameGivesTheRunNumber) {
  // The directory is dropped and the number read from the start of the name: blanks are skipped, a
  // sign is kept and reading stops at the first other character, so " 12abc" gives 12. run7 starts
  // with a letter and gives 0; a number too large for int64_t saturates.
  const struct {
    const char* path;
    int64_t number;
  } cases[] = {{"sampleruns_TRX/007.csv", 7},   {"C:\\runs\\0042.CSV", 42},
               {"/x/y/run7.csv", 0},             {"/x/ 12abc.csv", 12},
               {"/x/-3.csv", -3},                {"/x/5.csv.csv", 5},
               {"/x/99999999999999999999999.csv", INT64_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TRX_RunNumberOfFile(c.path), c.number);
  }
}

TEST_F(TracerCommandsTest, TilesChangeOneChoiceAndTheApplyKeepsItInRange) {
  struct Route {
    const char* what;
    int64_t id;
    int64_t topic;
    // Runs after the globals are reset and before the click; dialog rows must queue their script
    // here, since the dialog is opened and answered inside Press.
    std::function<void()> arrange;
    std::function<void()> verify;
  };
  // Out-of-range starts tell whether the apply ran: maxVoltageID 40 comes back as 11 after the
  // panel item and stays 40 after the dot. The step-size rows start with both ids at 5 and check
  // that only the one of the current output mode moves, to 6 or to 4.
  const Route routes[] = {
      {"template down at the block's start", 1559, 1, [] { testConfigTemplate = 100; },
       [] { EXPECT_EQ(testConfigTemplate, 100); }},
      {"template up at the block's end", 1560, 1, [] { testConfigTemplate = 199; },
       [] { EXPECT_EQ(testConfigTemplate, 199); }},
      {"voltage up at the top", 1569, 3, [] { maxVoltageID = 11; TRX_MaxVoltageDirect = 1; },
       [] { EXPECT_EQ(maxVoltageID, 11); EXPECT_EQ(TRX_MaxVoltageDirect, 0); }},
      {"voltage down at the bottom", 1568, 3, [] { maxVoltageID = 0; },
       [] { EXPECT_EQ(maxVoltageID, 0); }},
      {"resistor 3 becomes automatic", 1574, 3, [] { resistorMode = 3; },
       [] { EXPECT_EQ(resistorMode, 99); }},
      {"automatic resistor becomes 0", 1574, 3, [] { resistorMode = 99; },
       [] { EXPECT_EQ(resistorMode, 0); }},
      {"collector polarity", 1573, 3, [] { TRX_DeviceType = "NPN"; },
       [] { EXPECT_EQ(collectorSupplyPolarity, "Negative"); EXPECT_EQ(TRX_DeviceType, ""); }},
      {"current up", 1578, 3, [] { maxCurrentID = 4; TRX_MaxCurrentDirect = 1; },
       [] { EXPECT_EQ(maxCurrentID, 5); EXPECT_EQ(TRX_MaxCurrentDirect, 0); }},
      {"power limit choice ends a typed limit", 1587, 3,
       [] { TRX_PowerLimitUserFlag = 1; },
       [] { EXPECT_EQ(maxPowerLimitID, 10); EXPECT_EQ(TRX_PowerLimitUserFlag, 0); }},
      {"a caption only sets the topic", 1571, 3, [] {}, [] { EXPECT_EQ(maxVoltageID, 2); }},
      {"voltage step size in voltage mode", 1596, 4, [] { outputMode = "V"; },
       [] { EXPECT_EQ(voltageStepSizeID, 6); EXPECT_EQ(currentStepSizeID, 5); }},
      {"current step size in current mode", 1595, 4, [] { outputMode = "I"; },
       [] { EXPECT_EQ(currentStepSizeID, 4); EXPECT_EQ(voltageStepSizeID, 5); }},
      {"output mode", 1601, 4, [] { outputMode = "I"; TRX_DeviceType = "NPN"; },
       [] { EXPECT_EQ(outputMode, "V"); EXPECT_EQ(TRX_DeviceType, ""); }},
      {"offset range wraps", 1610, 4, [] { offsetRangeID = 5; },
       [] { EXPECT_EQ(offsetRangeID, 0); }},
      {"steps down", 1613, 4, [] { stepGeneratorSteps = 1; },
       [] { EXPECT_EQ(stepGeneratorSteps, 1); }},
      {"graph title box opens its dialog", 1485, 9,
       [] { plat::ScriptClickGadget(kGraphTitleCancel); },
       [] { EXPECT_EQ(plat::ScriptStepsLeft(), 0U); }},
      {"offset value opens direct entry", 1606, 4,
       [] { plat::ScriptCloseWindow(kTrxDirectEntryWindow); },
       [] { EXPECT_EQ(plat::ScriptStepsLeft(), 0U); }},
      {"live values topic", 1539, 7, [] {}, [] {}},
      {"device-type panel item selects, then applies", TRX_DeviceTypeHitIds(0).panel, 1,
       [] { maxVoltageID = 40; }, [] { EXPECT_EQ(maxVoltageID, 11); }},
      {"device-type dot only shows or hides", TRX_DeviceTypeHitIds(15).dot, 1,
       [] { maxVoltageID = 40; }, [] { EXPECT_EQ(maxVoltageID, 40); }},
      {"Run while idle requests a sweep", 847, 12, [] {},
       [] { EXPECT_EQ(RunRequestFlag, 1); EXPECT_EQ(TRX_ManualHalt, 0); EXPECT_EQ(IsRecording, 0); }},
      {"Run during a sweep halts it", 163, 12, [] { IsRecording = 1; },
       [] { EXPECT_EQ(RunRequestFlag, 0); EXPECT_EQ(TRX_ManualHalt, 1); EXPECT_EQ(RecordingState, 0); }},
      {"HV on the ribbon", 1774, 6, [] {}, [] { EXPECT_EQ(TRX_HvStartRequest, 1); }},
      {"HV in the panel", 136, 6, [] {}, [] { EXPECT_EQ(TRX_HvStartRequest, 1); }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    // Without this reset a row would inherit flags such as IsRecording or a typed limit from the
    // row before. The instrument is chosen after it, as in SetUp.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "TRX803";
    r.arrange();
    Press(r.id);
    EXPECT_EQ(HelpTopic, r.topic);
    r.verify();
  }
}

TEST_F(TracerCommandsTest, PowerLimitPromptTakesOnlyAFiniteLimitOfZeroOrMore) {
  const struct {
    const char* typed;   // "" answers Cancel
    int64_t userFlag;
    double limit;        // TRX_PowerLimit afterwards
  } answers[] = {{"2.5", 1, 2.5},   {"", 0, 10.0},       {"NaN", 0, 10.0},
                 {"-3", 0, 10.0},   {"Infinity", 0, 10.0},
                 {"letters", 1, 0.001}};   // reads 0; the apply's smallest limit
  for (const auto& a : answers) {
    SCOPED_TRACE(std::string("typed \"") + a.typed + "\"");
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "TRX803";
    // A known limit beforehand makes a refused answer visible as an unchanged 10, and it also
    // explains the default text "10" checked below.
    TRX_PowerLimit = 10.0;
    // Dialogs shown for earlier rows must not count towards the single one expected below.
    plat::ClearShownDialogs();
    plat::ScriptAnswerInput(a.typed);
    Press(1588);
    EXPECT_EQ(TRX_PowerLimitUserFlag, a.userFlag);
    EXPECT_DOUBLE_EQ(TRX_PowerLimit, a.limit);
    ASSERT_EQ(plat::ShownDialogs().size(), 1U);
    EXPECT_EQ(plat::ShownDialogs()[0].title, "Power Limit");
    EXPECT_EQ(plat::ShownDialogs()[0].text, "Enter power limit in Watts:");
    EXPECT_EQ(plat::ShownDialogs()[0].defaultText, "10");
  }
}

TEST_F(TracerCommandsTest, EachDeviceTypeIdReachesItsOwnButton) {
  for (int64_t k = 0; k < kTrxDeviceTypeButtons; ++k) {
    // The hit ids and the key of button k come from different places, so this test fails if their
    // orders drift apart.
    const ButtonHitIds ids = TRX_DeviceTypeHitIds(k);
    const std::string key = kTrxDeviceTypes[k].key;
    for (const int64_t id : {ids.ribbon, ids.panel}) {
      SCOPED_TRACE(key + " selected by " + std::to_string(id));
      ASSERT_TRUE(ALL_InitialiseGlobals());
      activeInstrument = "TRX803";
      maxCurrentID = 40;   // out of range: only the apply brings it back
      Press(id);
      EXPECT_EQ(HelpTopic, 1);
      EXPECT_EQ(TRX_DeviceType, key);
      EXPECT_EQ(maxCurrentID, 26);
    }
    SCOPED_TRACE(key + " dot");
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "TRX803";
    maxCurrentID = 40;
    // Read after the reset and before the click. The dot flips the flag between 0 and 1, hence 1 -
    // shown.
    const int64_t shown = RibbonShown[ids.panel];
    Press(ids.dot);
    EXPECT_EQ(HelpTopic, 1);
    EXPECT_EQ(RibbonShown[ids.panel], 1 - shown);
    EXPECT_EQ(TRX_DeviceType, "");
    // Still out of range: the dot neither selects the type nor runs the apply.
    EXPECT_EQ(maxCurrentID, 40);
  }
}

}  // namespace
