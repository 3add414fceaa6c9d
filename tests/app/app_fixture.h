// Fixture of the program tests: a fresh temporary program folder, scripted windows and
// dialogs, start-up run by the test, and the end of the program and every window it
// left open after each test.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/startup.h"
#include "core/core_state.h"
#include "app/main_loop.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "support/wait.h"

namespace apptest {

class AppTest : public ::testing::Test {
 protected:
  explicit AppTest(bool withAssets = false) : folder_(withAssets) {}

  void SetUp() override {
    // A fault in a test ends it with the sanitizer's report, not a crash box.
    setenv("ZELO_NO_CRASH_BOX", "1", 1);
    testsupport::BeginScriptedUi();
    while (plat::WaitEvent(1) != 0) {
    }
  }

  void TearDown() override {
    ALL_EndProgram();
    for (int64_t w : extraWindows_) plat::CloseWindow(w);
    plat::ClearScript();
    while (plat::WaitEvent(1) != 0) {
    }
    plat::EnableScripting(false);
  }

  // The system settings file with the given model stored.
  static void StoreModel(const std::string& model) {
    testsupport::WriteAll("settings/system_settings.json",
                          R"({"general": {"activeInstrument": ")" + model + R"("}})");
  }

  // Runs main-loop passes until done() holds or the bound has passed; true when it held.
  // Stops early when a pass ends the loop.
  static bool RunPassesUntil(const std::function<bool()>& done,
                             int64_t limitMs = testsupport::kWaitLimitMs) {
    bool ended = false;
    testsupport::StepUntil([&] { return ended || done(); },
                           [&] { ended = ALL_RunMainLoopPass() == 1; }, limitMs);
    return done();
  }

  // Opens a window that TearDown closes.
  int64_t OpenExtraWindow(int64_t number) {
    const int64_t n = plat::OpenWindow(number, 0, 0, 300, 200, "Extra",
                                       plat::kWinTitleBar | plat::kWinCloseBox);
    if (n) extraWindows_.push_back(n);
    return n;
  }

  static plat::Json ReadJson(const std::string& path) {
    plat::Json doc;
    EXPECT_TRUE(plat::LoadJsonFile(path, doc)) << path;
    return doc;
  }

  testsupport::ProgramFolder folder_;

 private:
  std::vector<int64_t> extraWindows_;
};

}  // namespace apptest
