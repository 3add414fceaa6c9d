// The run-time model switch: title and manual per model, the last setup of the new
// model, and a switch through a signature analyser that leaves no comms thread or
// menu behind.
#include <gtest/gtest.h>

#include <string>

#include "app/model_switch.h"
#include "app_fixture.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "platform/ui_menus.h"
#include "platform/ui_testing.h"
#include "ribbon/ribbon_state.h"
#include "common/settings_layout.h"
#include "settings_window/settings_state.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_testing.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_state.h"
#include "sim/fake_d2xx_control.h"

namespace {

using apptest::AppTest;

TEST_F(AppTest, SwitchSetsTitleAndManualOfTheNewModel) {
  StoreModel("TRX803");
  ASSERT_EQ(ALL_StartProgram(), 1);
  struct Case {
    const char* model;
    const char* tail;   // after "ZELO " + version
    const char* help;
  };
  // In this order: a model that leaves the manual unchanged keeps the one before it.
  const Case cases[] = {
      {"PKM600", " by Korvalen - PKM600 Source Picoammeter", "help/PKM600_manual.md"},
      {"TCX210", " by Korvalen - TCX210", "help/PKM600_manual.md"},
      {"PKM620", " by Korvalen - PKM620 Dual Source Picoammeter", "help/PKM620_manual.md"},
      {"PWX700", " by Korvalen - PWX700 Power Analyser", "help/PKM620_manual.md"},
      {"TRX803", " by Korvalen - TRX803 Curve Tracer", "help/TRX803_manual.md"},
      {"PKM810", " by Korvalen - PKM810", "help/TRX803_manual.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    activeInstrument = c.model;
    ALL_SwitchInstrument();
    EXPECT_EQ(MainWindowTitle, "ZELO " + ProgramVersion + c.tail);
    EXPECT_EQ(plat::WindowTitle(kMainWindow), MainWindowTitle);
    EXPECT_EQ(HelpMarkdownFile, c.help);
    EXPECT_EQ(activeInstrument, c.model);
  }
}

// Key X (id 586) is hidden by every set-up; a restored setup shows it.
TEST_F(AppTest, SwitchRestoresTheLastSetupOnlyWhenSavedForTheNewModel) {
  StoreModel("PKM600");
  ASSERT_EQ(ALL_StartProgram(), 1);
  const std::pair<const char*, int64_t> cases[] = {{"TRX803", 1}, {"PKM600", 0}};
  for (const auto& [savedFor, keyX] : cases) {
    SCOPED_TRACE(savedFor);
    testsupport::WriteAll("setups/TRX803/lastsave.json",
                          std::string(R"({"instrument": ")") + savedFor + R"(", "smorgasbord": {"KeyX": 1}})");
    activeInstrument = "TRX803";
    ALL_SwitchInstrument();
    EXPECT_EQ(RibbonShown[586], keyX);
  }
}

TEST_F(AppTest, SwitchThroughASignatureAnalyserLeavesNoThreadOrMenuBehind) {
  sim::FakeD2xx fake;
  ASSERT_TRUE(fake.ok());
  testsupport::WriteAll("developermode.txt", "");
  StoreModel("TRX803");
  ASSERT_EQ(ALL_StartProgram(), 1);

  // Chosen on the Instrument page; the switch runs when the window closes.
  auto choose = [](int64_t button) {
    // The model buttons are reachable once the Instrument tab is shown.
    plat::ScriptRunForTest([] { plat::SetGadgetState(ALL_SettingsTabPanelForTest(), 1); });
    plat::ScriptRunForTest([button] {
      plat::ScriptClickGadget(button);
      plat::ScriptCloseWindow(kSettingsWindow);
    });
    TRX_SettingsWindow(0);
    plat::ClearScript();
  };

  choose(100);
  EXPECT_EQ(activeInstrument, "SGX500");
  EXPECT_TRUE(SGX_CommsWorker.IsRunning());
  EXPECT_TRUE(plat::MenuExists(kSgxMenu));
  EXPECT_EQ(ALL_StartedModelRow()->name, std::string("SGX500"));

  // Another signature analyser: the old thread ended before the new one started.
  choose(101);
  EXPECT_EQ(activeInstrument, "SGX540");
  EXPECT_TRUE(SGX_CommsWorker.IsRunning());
  EXPECT_TRUE(plat::MenuExists(kSgxMenu));

  choose(95);
  EXPECT_EQ(activeInstrument, "TRX803");
  EXPECT_FALSE(SGX_CommsWorker.IsRunning());
  EXPECT_FALSE(plat::MenuExists(kSgxMenu));
  EXPECT_EQ(status_USB, 0);
  EXPECT_EQ(plat::WindowInnerWidth(kMainWindow) > 0, true);
}

}  // namespace
