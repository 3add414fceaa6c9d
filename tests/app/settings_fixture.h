// Fixture of the Settings window tests: the program started on a stored settings file,
// the window run by scripted steps until the script closes it, and look-ups of the
// window's gadgets and of the stored settings.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app_fixture.h"
#include "common/settings_layout.h"
#include "core/core_state.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "platform/ui_testing.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_testing.h"

namespace apptest {

class SettingsTest : public AppTest {
 public:
  // The first gadget of the open window's dynamic numbers from `from` on whose text is
  // `text`; 0 when none.
  static int64_t FindByText(const std::string& text, int64_t from = plat::kFirstDynamicNumber) {
    for (int64_t g = from; g < plat::kFirstDynamicNumber + 4000; ++g) {
      if (plat::GadgetExists(g) && plat::GetGadgetText(g) == text) return g;
    }
    return 0;
  }

 protected:
  // Stores the settings file with the model and the extra members of "general"
  // (a JSON fragment such as R"("language": "German")") and the extra sections, then
  // starts the program.
  void Start(const std::string& model, const std::string& general = "",
             const std::string& sections = "") {
    testsupport::WriteAll("settings/system_settings.json",
                          R"({"general": {"activeInstrument": ")" + model + "\"" +
                              (general.empty() ? "" : ", " + general) + "}" +
                              (sections.empty() ? "" : ", " + sections) + "}");
    ASSERT_EQ(ALL_StartProgram(), 1);
    ASSERT_EQ(activeInstrument, model);
    plat::ClearShownDialogs();   // what start-up showed (a missing calibration file)
  }

  // Runs the window until the script closes it; a close step at the end guards against
  // a script that forgets to (queued only when the steps before it have run, so that it
  // comes after the steps they queue). What is left of the script is dropped afterwards.
  static void RunWindow(int64_t context = 0) {
    plat::ScriptRunForTest([] { plat::ScriptCloseWindow(kSettingsWindow); });
    TRX_SettingsWindow(context);
    plat::ClearScript();
  }

  // Shows a tab, so that the user can reach its page's gadgets.
  static void ShowTab(int64_t tab) {
    plat::ScriptRunForTest([tab] { plat::SetGadgetState(ALL_SettingsTabPanelForTest(), tab); });
  }

  // A step that runs `check` inside the open window.
  static void Inspect(std::function<void()> check) { plat::ScriptRunForTest(std::move(check)); }

  static std::string StoredMember(const std::string& section, const std::string& member) {
    const plat::Json doc = ReadJson("settings/system_settings.json");
    if (!doc.contains(section) || !doc[section].contains(member)) return "(missing)";
    const plat::Json& value = doc[section][member];
    return value.is_string() ? value.get<std::string>() : value.dump();
  }

  static std::string SettingsFile() { return testsupport::ReadAll("settings/system_settings.json"); }
};

}  // namespace apptest
