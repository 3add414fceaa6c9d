// The actions of the export and setup buttons: the PNG capture of the display, the
// CSV export of the run, and saving and loading setups through the ribbon with
// scripted requesters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model_table.h"
#include "common/csv_table.h"
#include "common/setups.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "platform/files.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_actions.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;

// Apart from the capture rectangle, which is computed directly, the tests press a button procedure
// in kModeAct and judge it by the files on disk, the recorded dialogs and the button's busy state.
// Requester answers are scripted before the press, since the dialogs open and are answered inside
// that call. A one-row model table takes the place of the regular one, so the buttons reach the
// callbacks below through the row's ops: one builds the run table, the other counts restores. The
// table and the counter are global and are set afresh for each test.
int gRestoredCount = 0;

// Sets only the first cell of both rows and the last cell of the second. With 41 columns each line
// needs 40 commas, so the export test can see that empty cells keep their separators.
int64_t BuildTwoRowTable() {
  ALL_ResetCsvTable(2, 41);
  ALL_SetCsvCell(0, 0, "Step");
  ALL_SetCsvCell(1, 0, "1");
  ALL_SetCsvCell(1, 40, "last");
  CsvTableRows = 2;
  return 0;
}

void CountRestore() { ++gRestoredCount; }

// A model table whose curve tracer has a run to export and counts its control updates.
const FamilyOps kTestOps = {.applyRestoredSetup = CountRestore,
                            .buildRunExportTable = BuildTwoRowTable};
// The row refers to kTestOps by pointer, so both are kept at namespace scope and outlive each
// test.
const ModelRow kTestRows[] = {{.name = "TRX803", .kind = "Curve Tracer", .ops = &kTestOps}};

class ActionsTest : public RibbonTest {
 protected:
  void SetUp() override {
    RibbonTest::SetUp();
    ALL_InstallModelTable(kTestRows);
    gRestoredCount = 0;
    // The tests that name this folder need it to exist. FailedExportsAreReported uses a folder
    // that is not created here to provoke its error.
    ASSERT_TRUE(plat::CreateFolders("results"));
  }
  // The one-row table is replaced before the base fixture shuts down, so that it does not carry
  // over into tests that run later in the same process.
  void TearDown() override {
    ALL_InstallModelTables();
    RibbonTest::TearDown();
  }

  // Null while no dialog has been recorded, because back() on an empty list is undefined. The
  // tests call it again after a press instead of keeping the pointer.
  static const plat::ShownDialog* LastDialog() {
    const auto& shown = plat::ShownDialogs();
    return shown.empty() ? nullptr : &shown.back();
  }
};

TEST_F(ActionsTest, CaptureRectangleGrowsByTheChosenShownAreasWithinTheDisplay) {
  struct Case {
    const char* name;
    const char *sub, *top, *left, *right;
    int64_t subShown;
    CaptureRect expected;
  };
  // Expected values are the bounding box of the graph and the areas that are both chosen and
  // shown. With the sub-graph and top ribbon, x runs 0 to 1400 and y from 0 to 676 + 100 = 776.
  // With both side columns, y runs from 74 to 74 + 826 = 900, hence the height 826. The mixed
  // spellings of yes show that case does not matter.
  const Case cases[] = {
      {"every option No: the graph area", "No", "No", "No", "No", 1, {290, 74, 820, 600}},
      {"sub-graph and top ribbon", "yes", "YES", "No", "No", 1, {0, 0, 1400, 776}},
      {"a chosen area that is hidden is left out", "Yes", "No", "No", "No", 0, {290, 74, 820, 600}},
      {"left and right columns", "No", "No", "Yes", "Yes", 1, {0, 74, 1400, 826}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphLayout = {290, 74, 820, 600, 1};
    SubGraphLayout = {290, 676, 820, 100, c.subShown};
    TopRibbonLayout = {0, 0, 1400, 72, 1};
    LeftRibbonLayout = {0, 74, 288, 826, 1};
    RightRibbonLayout = {1112, 74, 288, 826, 1};
    includeSubGraph = c.sub, pngIncludeTopRibbon = c.top;
    includeLeftRibbon = c.left, includeRightRibbon = c.right;
    const CaptureRect r = ALL_PngCaptureRect(1400, 900);
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
              (std::array{c.expected.x, c.expected.y, c.expected.width, c.expected.height}));
  }
  // Empty and out-of-display rectangles: at least one pixel, inside the display.
  includeSubGraph = pngIncludeTopRibbon = includeLeftRibbon = includeRightRibbon = "No";
  // Width 0 and height -20 both come out as 1, while the position stays.
  GraphLayout = {500, 300, 0, -20, 1};
  CaptureRect r = ALL_PngCaptureRect(1400, 900);
  EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}), (std::array<int64_t, 4>{500, 300, 1, 1}));
  // The right edge 1300 + 500 = 1800 is cut to 1400 and the bottom 800 + 500 = 1300 to 900, which
  // leaves 100 by 100.
  GraphLayout = {1300, 800, 500, 500, 1};
  r = ALL_PngCaptureRect(1400, 900);
  EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}), (std::array<int64_t, 4>{1300, 800, 100, 100}));
}

TEST_F(ActionsTest, PngCaptureWritesTheGraphAreaAsPng) {
  // Composing must come first: it sets the graph's layout and paints the pixels that the capture
  // copies.
  ALL_ComposeMainDisplay();   // this table's curve tracer: the graph at (290, 74), 1110 x 826
  pngFileEnabled = "Yes";
  pngAutoName = "yes";
  pngFileLocation = "results\\";
  pngPrefix = "Shot";
  ALL_RibbonPngButton(0, kModeAct, 0, 0, 0, 0);
  ASSERT_TRUE(plat::FileExists("results/Shot00001.png"));
  ASSERT_EQ(plat::LoadImage(90, "results/Shot00001.png"), 90);
  EXPECT_EQ(plat::ImageWidth(90), 1110);
  EXPECT_EQ(plat::ImageHeight(90), 826);
  // Point (400, 400) of the file is (690, 474) on the display, as the capture starts at (290, 74).
  EXPECT_EQ(PixelOf(90, 400, 400), ribbontest::kGraphBackground);
  EXPECT_TRUE(ALL_RibbonBusy(kBusyPng));
  EXPECT_TRUE(plat::ShownDialogs().empty());

  // Disabled: nothing is written.
  pngFileEnabled = "No";
  ALL_RibbonPngButton(0, kModeAct, 0, 0, 0, 0);
  // Number 00001 is taken by the first capture, so a second file would show up as 00002.
  EXPECT_FALSE(plat::FileExists("results/Shot00002.png"));
}

TEST_F(ActionsTest, FailedExportsAreReported) {
  ALL_ComposeMainDisplay();
  // Automatic names keep the file requester out of the way, so the one dialog expected is the
  // error message.
  pngFileEnabled = csvFileEnabled = "yes";
  pngAutoName = csvAutoName = "yes";
  pngFileLocation = csvFileLocation = "missing\\folder\\";
  pngPrefix = "Shot";
  csvPrefix = "Data";
  struct Case {
    RibbonButtonProcedure* button;
    int64_t busy;
    const char* file;
  };
  for (const Case& c : {Case{ALL_RibbonPngButton, kBusyPng, "missing\\folder\\Shot00001.png"},
                        Case{ALL_RibbonCsvButton, kBusyCsv, "missing\\folder\\Data00001.csv"}}) {
    SCOPED_TRACE(c.file);
    // Without this the second pass could find the first button's error and take it for its own.
    plat::ClearShownDialogs();
    c.button(0, kModeAct, 0, 0, 0, 0);
    ASSERT_NE(LastDialog(), nullptr);
    EXPECT_EQ(LastDialog()->title, "Error");
    EXPECT_EQ(LastDialog()->text, std::string("Failed to save file: ") + c.file);
    EXPECT_FALSE(ALL_RibbonBusy(c.busy));
  }
}

TEST_F(ActionsTest, CsvExportWritesTheModelsRunTable) {
  csvFileEnabled = "Yes";
  csvAutoName = "No";
  plat::ScriptAnswerFile("results/run.txt");   // another extension: ".csv" is added
  // Row 5 lies outside the two-row table. The check for exactly two lines below fails if this cell
  // survives into the export.
  ALL_SetCsvCell(5, 5, "left over");             // what the table held before
  ALL_RibbonCsvButton(0, kModeAct, 0, 0, 0, 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines("results/run.txt.csv", lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Step" + std::string(40, ','));
  EXPECT_EQ(lines[1], "1" + std::string(40, ',') + "last");
  EXPECT_TRUE(ALL_RibbonBusy(kBusyCsv));

  // A cancelled file name writes nothing and keeps the look.
  RibbonButtonState[kBusyCsv] = 0;
  plat::ScriptAnswerFile("");
  ALL_RibbonCsvButton(0, kModeAct, 0, 0, 0, 0);
  // The state was zeroed after the successful export, so a busy look here could come only from the
  // cancelled press.
  EXPECT_FALSE(ALL_RibbonBusy(kBusyCsv));
}

TEST_F(ActionsTest, SetupSavedAndLoadedThroughTheButtons) {
  saveSetupPromptForName = "Yes";
  // KeyOrder is the probe: it is saved as 1, changed to 0 before loading, and must return to 1
  // from the file.
  KeyOrder = 1;
  plat::ScriptAnswerInput("bench A");
  ALL_RibbonSaveSetupButton(0, kModeAct, 0, 0, 0, 0);
  const std::string file = ALL_GetSetupsFolder() + "bench A.json";
  ASSERT_TRUE(plat::FileExists(file));
  EXPECT_TRUE(ALL_RibbonBusy(kBusySaveSetup));
  ASSERT_NE(LastDialog(), nullptr);
  EXPECT_EQ(LastDialog()->title, "Save Setup");
  EXPECT_EQ(LastDialog()->text, "Enter setup name:");
  // A search with rfind from position 0 can match only at the start, so this tests that the
  // suggested name begins with the prefix and an underscore and leaves the rest open.
  EXPECT_EQ(LastDialog()->defaultText.rfind(saveSetupPrefix + "_", 0), 0u);

  KeyOrder = 0;
  plat::ScriptAnswerFile(file);
  ALL_RibbonLoadSetupButton(0, kModeAct, 0, 0, 0, 0);
  EXPECT_EQ(KeyOrder, 1);
  EXPECT_EQ(gRestoredCount, 1);   // the model's controls follow the loaded values
  EXPECT_TRUE(ALL_RibbonBusy(kBusyLoadSetup));
  EXPECT_EQ(LastDialog()->kind, "open");
  EXPECT_EQ(LastDialog()->title, "Load Setup");

  // A cancelled open dialog loads nothing.
  plat::ScriptAnswerFile("");
  ALL_RibbonLoadSetupButton(0, kModeAct, 0, 0, 0, 0);
  // The count is still 1 from the first load; a second restore would make it 2.
  EXPECT_EQ(gRestoredCount, 1);
}

TEST_F(ActionsTest, TypedSetupNameIsAFileNameOnly) {
  saveSetupPromptForName = "yes";
  // A name that reaches out of the setups folder goes to the save dialog instead;
  // the path chosen there is free, and gets ".json".
  plat::ScriptAnswerInput("../../outside");
  // Both answers are queued before the single press, because a rejected name leads on to the save
  // dialog within the same call.
  plat::ScriptAnswerFile("results/Picked");
  ALL_RibbonSaveSetupButton(0, kModeAct, 0, 0, 0, 0);
  EXPECT_FALSE(plat::FileExists("../outside.json"));
  EXPECT_TRUE(plat::FileExists("results/Picked.json"));
  EXPECT_EQ(LastDialog()->kind, "save");

  // An empty answer and then a cancelled dialog save nothing.
  RibbonButtonState[kBusySaveSetup] = 0;
  plat::ScriptAnswerInput("");
  plat::ScriptAnswerFile("");
  ALL_RibbonSaveSetupButton(0, kModeAct, 0, 0, 0, 0);
  EXPECT_FALSE(ALL_RibbonBusy(kBusySaveSetup));

  struct Case {
    const char* name;
    bool plain;
  };
  // Spaces and single dots are accepted. Two dots in a row are refused even inside a name, as in
  // x..y, and so are both kinds of slash, a tab and the empty name.
  for (const Case& c : {Case{"bench A", true}, Case{"v1.2", true}, Case{"", false},
                        Case{"a/b", false}, Case{"a\\b", false}, Case{"..", false},
                        Case{"x..y", false}, Case{"tab\there", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ALL_IsPlainSetupName(c.name), c.plain);
  }
}

TEST_F(ActionsTest, SetupSavedWithoutAQuestionUnderTheDatedName) {
  saveSetupPromptForName = "No";
  saveSetupPrefix = "Setup";
  ALL_RibbonSaveSetupButton(0, kModeAct, 0, 0, 0, 0);
  EXPECT_TRUE(plat::ShownDialogs().empty());
  int dated = 0;
  for (const std::string& name : plat::ListFolder(ALL_GetSetupsFolder(), "Setup_*.json")) {
    // The sample name serves only for its length, 26 characters, so the check does not depend on
    // the clock. Other files that match the pattern but differ in length are not counted.
    dated += name.size() == std::string("Setup_20240131_142500.json").size() ? 1 : 0;
  }
  EXPECT_EQ(dated, 1);
}

}  // namespace
