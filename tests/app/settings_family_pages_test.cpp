// The Settings window's pages that reach the instrument families: the curve tracer's and
// the picoammeters' own pages and the Calibration page with the readable calibration
// listing, in the running program, driven by scripted steps.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/model_row.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "picoammeter/pkm_state.h"
#include "settings_fixture.h"
#include "tracer/trx_human_cal.h"
#include "tracer/trx_settings_page.h"
#include "tracer/trx_state.h"

namespace {

using apptest::SettingsTest;

// Positions of the three pages on the Settings window's tab panel, as ShowTab passes them to
// SetGadgetState. They have to follow the order in which the window adds its tabs.
constexpr int64_t kTabCalibration = 7, kTabTrx = 9, kTabPkm = 10;

// The item text is parsed, not looked up: "5 Hz" is raised to 10, "500 Hz" is lowered to 100, and
// "Hz", which has no number, also ends at 10.
TEST(TrxSampleRateOfItem, LeadingNumberWithinTenToAHundred) {
  const std::pair<const char*, double> cases[] = {
      {"50 Hz (default)", 50}, {"100 Hz", 100}, {"10 Hz", 10}, {"5 Hz", 10}, {"500 Hz", 100}, {"Hz", 10}};
  for (const auto& [item, rate] : cases) EXPECT_EQ(TRX_SampleRateOfItem(item), rate) << item;
}

// Every control of both pages is scripted for each model. A step aimed at a control the user
// cannot reach is skipped and counted, so the counts tell which page was usable, and the globals
// show that a skipped step changed nothing.
TEST_F(SettingsTest, TrxAndPkmPagesAreUsableOnlyForTheirOwnModels) {
  const struct Case {
    const char* model;
    bool trxUsable, pkmUsable;
  } cases[] = {{"TRX803", true, false}, {"PKM620", false, true}, {"PKM600", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Start(c.model);
    size_t trxSkipped = 0, pkmSkipped = 0;
    ShowTab(kTabTrx);
    Inspect([&] {
      // Only captions can be searched for, so the other gadgets are reached by their distance from
      // one. The offsets (+3 here, +1 to +4 below) rest on the order in which the page creates its
      // gadgets, and a gadget inserted between them shifts the target.
      const int64_t autoOff = FindByText("Auto-Off"), rateList = autoOff + 3, clamp = FindByText("ClampOnIdle");
      for (const int64_t box : {autoOff, clamp}) plat::ScriptClickGadget(box);
      plat::ScriptSelectGadgetItem(rateList, 0);
      // The step runs after the three curve tracer steps and before the picoammeter ones, so it
      // reads the count between the two groups. It also changes the tab, without which the second
      // page's controls would be out of reach whatever the model.
      plat::ScriptRunForTest([&] {
        trxSkipped = plat::ScriptStepsSkipped();
        plat::SetGadgetState(ALL_SettingsTabPanelForTest(), kTabPkm);
      });
      // The seven controls of the picoammeter page, in its order.
      const int64_t decimals = FindByText("Current Measurement Decimal Places --->") + 1;
      const int64_t up = FindByText("Up Threshold (%) --->") + 1, down = up + 2, count = up + 4;
      const int64_t mode = FindByText("Display Mode:") + 1, offset = mode + 2;
      plat::ScriptSelectGadgetItem(decimals, 0);
      for (const int64_t field : {up, down, count, offset}) plat::ScriptSetGadgetText(field, "7");
      plat::ScriptSelectGadgetItem(mode, 3);
      plat::ScriptClickGadget(FindByText("Auto Run on Connect"));
      // The skip count keeps growing while the script runs, so the first page's share is taken
      // off. For TRX803 that is 7 - 0 = 7, for a picoammeter 3 - 3 = 0.
      plat::ScriptRunForTest([&] { pkmSkipped = plat::ScriptStepsSkipped() - trxSkipped; });
    });
    RunWindow();
    // Three steps went to the curve tracer page (two clicks and a list choice) and seven to the
    // picoammeter page (two list choices, four texts and a click). The other value on each line
    // below is the default that stays when the steps are skipped.
    EXPECT_EQ(trxSkipped, c.trxUsable ? 0u : 3u);
    EXPECT_EQ(pkmSkipped, c.pkmUsable ? 0u : 7u);
    EXPECT_EQ(sampleRate, c.trxUsable ? 10.0 : 50.0);
    EXPECT_EQ(decimalPlaces, c.pkmUsable ? 3 : 4);
    EXPECT_EQ(timeDisplayMode, c.pkmUsable ? 3 : 0);
    ALL_EndProgram();
  }
}

// Stored words are matched in any letter case ("clamponidle" ticks the box), and an unknown word
// such as "Clamp" or "x" counts as unticked. A click then stores the opposite state in its
// standard spelling.
TEST_F(SettingsTest, TrxPageShowsTheStoredChoicesAndStoresEachClick) {
  const struct Case {
    const char* stored;   // members of "trx803"
    std::string rateShown;
    int64_t clampShown, autoOffShown;
    double rate;          // after choosing "30 Hz"
    const char* clampAfter;
    const char* autoOffAfter;
  } cases[] = {
      {R"("sampleRate": 25, "baseGateClampMode": "CLAMPOFF", "hvAutoOff": "On")", "", 0, 1, 30.0, "ClampOnIdle",
       "Off"},
      {R"("sampleRate": 50.7, "baseGateClampMode": "clamponidle", "hvAutoOff": "off")", "50 Hz (default)", 1, 0,
       30.0, "ClampOff", "On"},
      {R"("sampleRate": 80, "baseGateClampMode": "Clamp", "hvAutoOff": "x")", "80 Hz", 0, 0, 30.0, "ClampOnIdle",
       "On"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Start("TRX803", "", std::string(R"("trx803": {)") + c.stored + "}");
    std::string rateShown = "unread";
    // Start values that no gadget reading is expected to give, so a check step that never ran
    // fails the comparisons instead of passing by chance.
    int64_t clampShown = -1, autoOffShown = -1, rateItem = -2;
    ShowTab(kTabTrx);
    Inspect([&] {
      const int64_t autoOff = FindByText("Auto-Off"), rateList = autoOff + 3, clamp = FindByText("ClampOnIdle");
      rateShown = plat::GetGadgetText(rateList);
      rateItem = plat::GetGadgetState(rateList);
      clampShown = plat::GetGadgetState(clamp);
      autoOffShown = plat::GetGadgetState(autoOff);
      // Item 0 is 10 Hz and item 2 is 30 Hz. None of the cases starts at 30, so the stored 30.0
      // can only come from this choice.
      plat::ScriptSelectGadgetItem(rateList, 2);
      plat::ScriptClickGadget(clamp);
      plat::ScriptClickGadget(autoOff);
    });
    RunWindow(3);
    EXPECT_EQ(rateShown, c.rateShown);
    // A stored rate of 25 has no item of its own, and the list then shows no selection (-1) rather
    // than a neighbouring rate. 50.7 does find the 50 Hz item.
    if (c.rateShown.empty()) {
      EXPECT_EQ(rateItem, -1);
    }
    EXPECT_EQ(clampShown, c.clampShown);
    EXPECT_EQ(autoOffShown, c.autoOffShown);
    EXPECT_EQ(sampleRate, c.rate);
    EXPECT_EQ(ReadJson("settings/system_settings.json")["trx803"]["sampleRate"].get<double>(), 30.0);
    EXPECT_EQ(StoredMember("trx803", "baseGateClampMode"), c.clampAfter);
    EXPECT_EQ(StoredMember("trx803", "hvAutoOff"), c.autoOffAfter);
    ALL_EndProgram();
  }
}

// The value stored is limited while the text in the field is left alone, so that typing can go on.
// On the way to "150" the up threshold is stored as 50, 50 and 150; "250" is stored as 200 but
// still shown as "250". An empty down threshold gives its lower limit, 0.1, and "7x" gives 7.
TEST_F(SettingsTest, PkmFieldsStoreEveryKeystrokeWithinTheirLimitsAndKeepWhatWasTyped) {
  Start("PKM620");
  struct Typed {
    const char* field;   // label of the field's row
    std::vector<const char*> keystrokes;
    const char* member;  // of "autoRange"
    std::vector<double> stored;   // after each keystroke
    const char* shownAtEnd;
  };
  const Typed typed[] = {
      {"Up Threshold (%) --->", {"1", "15", "150"}, "upThreshold", {50, 50, 150}, "150"},
      {"Up Threshold (%) --->", {"2", "25", "250"}, "upThreshold", {50, 50, 200}, "250"},
      {"Down Threshold (%) --->", {"6", "60", ""}, "downThreshold", {6, 50, 0.1}, ""},
      {"Consecutive Measurements --->", {"1", "25", "7x"}, "measurementCount", {2, 20, 7}, "7x"},
  };
  // Sized before the script runs, since the steps fill these by index from inside the window.
  std::vector<std::vector<double>> stored(std::size(typed));
  std::vector<std::string> shown(std::size(typed));
  std::string fileBeforeDisplayMode, fileAfterDisplayMode;
  ShowTab(kTabPkm);
  Inspect([&] {
    for (size_t t = 0; t < std::size(typed); ++t) {
      const int64_t field = FindByText(typed[t].field) + 1;
      for (const char* keys : typed[t].keystrokes) {
        plat::ScriptSetGadgetText(field, keys);
        // Reading the file between two keystrokes shows that each one is saved at once, not when
        // the window closes. The index is captured by value because the loop has ended by the time
        // the step runs.
        plat::ScriptRunForTest([&, t] {
          const plat::Json doc = ReadJson("settings/system_settings.json");
          stored[t].push_back(doc["pkm"]["autoRange"][typed[t].member].get<double>());
        });
      }
      plat::ScriptRunForTest([&, t, field] { shown[t] = plat::GetGadgetText(field); });
    }
    plat::ScriptSelectGadgetItem(FindByText("Current Measurement Decimal Places --->") + 1, 2);
    plat::ScriptClickGadget(FindByText("Auto Run on Connect"));
    // The time labels and the UTC offset are kept by setups only.
    const int64_t mode = FindByText("Display Mode:") + 1, offset = mode + 2;
    // Read in a step of its own, so the copy is taken after the decimal places and auto-run clicks
    // queued above have been stored.
    plat::ScriptRunForTest([&] { fileBeforeDisplayMode = SettingsFile(); });
    plat::ScriptSelectGadgetItem(mode, 2);
    plat::ScriptSetGadgetText(offset, "-5");
    plat::ScriptRunForTest([&] { fileAfterDisplayMode = SettingsFile(); });
  });
  RunWindow(18);
  for (size_t t = 0; t < std::size(typed); ++t) {
    SCOPED_TRACE(typed[t].field);
    EXPECT_EQ(stored[t], typed[t].stored);
    EXPECT_EQ(shown[t], typed[t].shownAtEnd);
  }
  // Item 2 means five decimal places (item 0 means three), and the single list sets both channels.
  EXPECT_EQ(decimalPlaces, 5);
  EXPECT_EQ(PKM_DecimalPlacesCh2, 5);
  EXPECT_EQ(StoredMember("pkm", "decimalPlaces"), "5");
  EXPECT_EQ(autoRunOnConnect, 0);
  EXPECT_EQ(StoredMember("pkm", "autoRunOnConnect"), "0");
  EXPECT_EQ(timeDisplayMode, 2);
  EXPECT_EQ(utcOffsetHours, -5);
  // Both copies were taken with the window still open, so their equality speaks for these two
  // controls alone, while the globals above show that the choices did take effect.
  EXPECT_EQ(fileAfterDisplayMode, fileBeforeDisplayMode);
}

// The calibration windows of the model table stood in for by hooks: each records which
// family's window opened and, as a real one does, opens its window and leaves the main
// window active when it closes.
std::vector<std::string> gOpened;
constexpr int64_t kStandInWindow = 3999;

// The hook is a plain function pointer without arguments, so the family has to be part of the
// function itself, one instance per family. The names are indexed by the enum's value and must
// stay in the order of ModelFamily.
template <ModelFamily family>
int64_t StandInWindow() {
  static const char* const kNames[] = {"TRX", "PKM", "PWX", "SGX", "Other"};
  gOpened.push_back(kNames[static_cast<int>(family)]);
  plat::OpenWindow(kStandInWindow, 0, 0, 200, 100, "Calibration", plat::kWinTitleBar);
  plat::ActivateWindow(kStandInWindow);
  plat::CloseWindow(kStandInWindow);
  plat::ActivateWindow(kMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
  return 0;
}

// A template argument must be a constant, so this switch turns a row's run-time family into the
// matching instance.
int64_t (*StandInOf(ModelFamily family))() {
  switch (family) {
    case ModelFamily::CurveTracer: return StandInWindow<ModelFamily::CurveTracer>;
    case ModelFamily::Picoammeter: return StandInWindow<ModelFamily::Picoammeter>;
    case ModelFamily::PowerAnalyser: return StandInWindow<ModelFamily::PowerAnalyser>;
    case ModelFamily::SignatureAnalyser: return StandInWindow<ModelFamily::SignatureAnalyser>;
    default: return nullptr;
  }
}

// The installed rows point into ops_, which dies with the fixture, so the program's own table has
// to be back in place before then.
class CalibrationPageTest : public SettingsTest {
 protected:
  // After start-up: the same table with every family's calibration window replaced.
  void StandInCalibrationWindows() {
    original_ = ALL_ModelRows();
    rows_.assign(original_.begin(), original_.end());
    // Each row keeps a pointer to its element of ops_. Without the reservation a later push_back
    // could move the elements and leave the earlier rows pointing at freed memory.
    ops_.reserve(rows_.size());
    for (ModelRow& row : rows_) {
      ops_.push_back(row.Ops());
      // A family without a calibration window keeps its null hook, so the page still sees which
      // families have one.
      if (ops_.back().calibrationWindow != nullptr) ops_.back().calibrationWindow = StandInOf(row.family);
      row.ops = &ops_.back();
    }
    ALL_InstallModelTable(rows_);
    gOpened.clear();
  }

  void TearDown() override {
    // original_ is empty when the test never replaced the table, and installing it then would
    // leave the program without models. The table goes back before the base class tears down.
    if (!original_.empty()) ALL_InstallModelTable(original_);
    SettingsTest::TearDown();
  }

 private:
  std::span<const ModelRow> original_;
  std::vector<ModelRow> rows_;
  std::vector<FamilyOps> ops_;
};

// The page's buttons in their order: HUMAN.TXT, then the window of TRX803, PKM, PWX70
// and SGX.
std::vector<int64_t> CalibrationButtons() {
  const int64_t listing = apptest::SettingsTest::FindByText("Create HUMAN.TXT");
  std::vector<int64_t> buttons{listing};
  for (int64_t from = listing; buttons.size() < 5;) {
    // The four buttons share one caption and differ only in order, so each search starts just past
    // the last hit.
    from = apptest::SettingsTest::FindByText("Open Calibration Window", from + 1);
    // Going on from 0 would restart the search at 1 and list the same buttons again. Stopping
    // leaves a short list, which the callers' size checks catch.
    if (from == 0) break;
    buttons.push_back(from);
  }
  return buttons;
}

// SGX540B has no row in the model table. Although such a name falls back to the curve tracer's row
// elsewhere, none of the five buttons may work for it.
TEST_F(CalibrationPageTest, OnlyTheActiveFamilysButtonsAreEnabled) {
  const struct Case {
    const char* model;
    std::vector<std::string> opened;
    bool listingWritten;
  } cases[] = {
      {"PKM600", {"PKM"}, false}, {"SGX401A", {"SGX"}, false}, {"SGX540B", {}, false}, {"TRX803", {"TRX"}, true},
      {"PWX70", {"PWX"}, false},
  };
  Start("TRX803");
  StandInCalibrationWindows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    activeInstrument = c.model;   // as built for that model (no link, no switch)
    gOpened.clear();
    // Removes the listing of an earlier case: the one written for TRX803 would otherwise still be
    // there when PWX70 expects none.
    plat::DeleteFile(kTrxHumanCalFile);
    size_t skipped = 0;
    ShowTab(kTabCalibration);
    Inspect([&] {
      const std::vector<int64_t> buttons = CalibrationButtons();
      // A failed assertion leaves only this step, so no clicks are queued and the window still
      // closes through RunWindow.
      ASSERT_EQ(buttons.size(), 5u);
      const size_t before = plat::ScriptStepsSkipped();
      for (const int64_t button : buttons) plat::ScriptClickGadget(button);
      plat::ScriptRunForTest([&skipped, before] { skipped = plat::ScriptStepsSkipped() - before; });
    });
    RunWindow();
    EXPECT_EQ(gOpened, c.opened);
    EXPECT_EQ(plat::FileExists(kTrxHumanCalFile), c.listingWritten);
    // Five clicks less those that worked: 5 - 1 - 1 = 3 for TRX803, 5 - 1 = 4 for PKM600 and 5 for
    // SGX540B.
    EXPECT_EQ(skipped, 5u - c.opened.size() - (c.listingWritten ? 1 : 0));
  }
  // The name was changed without a switch, so it is set back to the model the program was started
  // with.
  activeInstrument = "TRX803";
}

TEST_F(CalibrationPageTest, TheWindowGoesBackToThePageThatOpenedItWhichStaysWhole) {
  Start("TRX803");
  StandInCalibrationWindows();
  int64_t activeAfter = 0;
  bool open = false;
  std::vector<int64_t> buttonsAfter;
  ShowTab(kTabCalibration);
  Inspect([&] {
    const std::vector<int64_t> buttons = CalibrationButtons();
    plat::ScriptClickGadget(buttons[1]);
    // Several passes of the window's loop, its deactivation taken among them.
    plat::ScriptWaitForTest(nullptr, 50);
    plat::ScriptRunForTest([&] {
      activeAfter = plat::ActiveWindow();
      open = plat::WindowExists(kSettingsWindow);
      buttonsAfter = CalibrationButtons();
    });
    // Uses the gadget number found before the first opening, so a second "TRX" entry shows that
    // the page kept its gadgets and still responds.
    plat::ScriptClickGadget(buttons[1]);
  });
  RunWindow();
  EXPECT_EQ(activeAfter, kSettingsWindow);
  EXPECT_TRUE(open);
  EXPECT_EQ(buttonsAfter.size(), 5u);
  EXPECT_EQ(gOpened, (std::vector<std::string>{"TRX", "TRX"}));
}

TEST_F(SettingsTest, HumanTxtIsTheListingOfTheLoadedCalibrationReplacedEachTimeOrAWarning) {
  Start("TRX803");
  std::vector<std::string> files;
  ShowTab(kTabCalibration);
  Inspect([&] {
    const int64_t create = FindByText("Create HUMAN.TXT");
    for (const double first : {9.998, -2.5}) {
      plat::ScriptRunForTest([first] {
        for (int64_t i = 0; i < kTrxCalValues; ++i) TRX_CalLineValues[i] = static_cast<double>(i) / 4;
        TRX_CalLineValues[0] = first;
      });
      plat::ScriptClickGadget(create);
      plat::ScriptRunForTest([&] { files.push_back(testsupport::ReadAll(kTrxHumanCalFile)); });
    }
    // A folder of that name stands where the file would go: it cannot be written.
    plat::ScriptRunForTest([] {
      // The listing written before has to go first, as a folder cannot take the name of an
      // existing file.
      plat::DeleteFile(kTrxHumanCalFile);
      plat::CreateFolder(kTrxHumanCalFile);
    });
    plat::ScriptClickGadget(create);
    plat::ScriptAnswerMessage(plat::kAnswerOk);
  });
  RunWindow();
  ASSERT_EQ(files.size(), 2u);
  // The values still hold the second set, so a match of the whole text also shows that nothing of
  // the first listing was left in the file.
  EXPECT_EQ(files[1], TRX_HumanCalibrationText(TRX_CalLineValues));
  EXPECT_EQ(files[1].rfind("0: -2.5V, ", 0), 0u);
  EXPECT_EQ(files[0].rfind("0: 9.998V, ", 0), 0u);
  size_t lines = 0;
  // Counts line ends, stepping over both characters of each pair found.
  for (size_t at = files[1].find("\r\n"); at != std::string::npos; at = files[1].find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 110u);
  EXPECT_NE(files[1].find("\r\nDocument End.\r\n"), std::string::npos);
  // Start cleared the boxes shown at start-up, so the single one left belongs to the failed write;
  // the two successful ones showed none.
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  const plat::ShownDialog& box = plat::ShownDialogs()[0];
  EXPECT_EQ(box.title, "Cannot create HUMAN.TXT file");
  EXPECT_EQ(box.text, "Cannot create HUMAN.TXT file");
  EXPECT_EQ(box.icon, plat::MessageIcon::Warning);
  EXPECT_TRUE(plat::IsFolder(kTrxHumanCalFile));
}

}  // namespace
