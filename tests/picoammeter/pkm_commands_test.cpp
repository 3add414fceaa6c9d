// The picoammeters' CSV button: the ribbon's button writes the recorded samples with
// the picoammeter's own export, whatever the shared CSV option says; the panel item
// stays the shared button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/csv_table.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "pkm_fixture.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/title_dialog.h"
#include "picoammeter/pkm_state.h"

namespace {

using pkmtest::PkmTest;

class PkmCsvExportTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    activeInstrument = "PKM600";
    csvFileEnabled = "no";   // the shared export's option; the picoammeters' ignores it
    csvAutoName = "no";
  }

  static void Press(int64_t id) {
    HitAreaUnderMouse = id;
    ALL_HandleHitAreaClick();
  }

  static const plat::ShownDialog* LastDialog() {
    const auto& shown = plat::ShownDialogs();
    return shown.empty() ? nullptr : &shown.back();
  }
};

TEST_F(PkmCsvExportTest, RibbonButtonWritesTheSamplesAndShowsItsBusyLook) {
  ALL_SetCsvCell(3, 3, "left over");   // what the table held before
  plat::ScriptAnswerFile("samples");
  Press(kHitCsv.ribbon);
  EXPECT_EQ(HelpTopic, 14);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines("samples.csv", lines));
  for (const std::string& line : lines) EXPECT_EQ(line.find("left over"), std::string::npos);
  EXPECT_TRUE(ALL_RibbonBusy(kBusyCsv));

  // The panel item is the shared button, which the option keeps from writing.
  RibbonButtonState[kBusyCsv] = 0;
  plat::ScriptAnswerFile("panel");
  Press(kHitCsv.panel);
  EXPECT_FALSE(plat::FileExists("panel.csv"));
  EXPECT_FALSE(ALL_RibbonBusy(kBusyCsv));
}

TEST_F(PkmCsvExportTest, CancelOrFailedWriteLeavesTheButtonAsItWas) {
  plat::ScriptAnswerFile("");
  Press(kHitCsv.ribbon);
  EXPECT_FALSE(ALL_RibbonBusy(kBusyCsv));
  for (const plat::ShownDialog& shown : plat::ShownDialogs()) EXPECT_NE(shown.title, "Error");

  plat::ScriptAnswerFile("missing/folder/samples.csv");
  Press(kHitCsv.ribbon);
  EXPECT_FALSE(ALL_RibbonBusy(kBusyCsv));
  ASSERT_NE(LastDialog(), nullptr);
  EXPECT_EQ(LastDialog()->title, "Error");
  EXPECT_EQ(LastDialog()->text, "Failed to save file: missing/folder/samples.csv");
}

}  // namespace

namespace {

// The GRAPH TITLE strip over the picoammeter's graph opens the graph-title dialog;
// Update changes the title shown, Cancel nothing.
TEST_F(PkmCsvExportTest, TheGraphTitleStripOpensTheTitleDialog) {
  ASSERT_EQ(pkmGraphTitle, "Current vs Time");
  plat::ScriptSetGadgetText(kGraphTitleField, "Leakage of C12");
  plat::ScriptClickGadget(kGraphTitleUpdate);
  Press(kHitGraphTitle);
  EXPECT_EQ(pkmGraphTitle, "Leakage of C12");
  EXPECT_EQ(HelpTopic, 9);
  EXPECT_FALSE(plat::WindowExists(kGraphTitleWindow));

  plat::ScriptSetGadgetText(kGraphTitleField, "Lost");
  plat::ScriptClickGadget(kGraphTitleCancel);
  Press(kHitGraphTitle);
  EXPECT_EQ(pkmGraphTitle, "Leakage of C12");
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
}

}  // namespace
