// Fixture of the dispatcher tests: every global at its initial value, scripted
// dialogs, and presses handed to the dispatcher the way the mouse handling does.
// Probe rows record what the dispatcher asks of a model's hooks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"
#include "app/model_table.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "graph/graph_state.h"
#include "platform/ui.h"
#include "ribbon/dispatch.h"
#include "support/scripted_ui.h"

namespace dispatchtest {

// What the probe row's hooks were asked.
struct ProbeLog {
  std::vector<int64_t> settingsContexts;   // one entry per opened Settings window
  std::vector<int64_t> familyIds;          // ids offered to the family
  int64_t advancedCalls = 0;
  int64_t runStopCalls = 0;
  int64_t csvExports = 0;
  int64_t highVoltageRequests = 0;
};
inline ProbeLog Probe;

inline int64_t ProbeSettings(int64_t context) {
  Probe.settingsContexts.push_back(context);
  return 0;
}
inline int64_t ProbeFamily(int64_t id) {
  Probe.familyIds.push_back(id);
  return 1;
}
inline int64_t ProbeAdvanced() {
  ++Probe.advancedCalls;
  return 0;
}
inline int64_t ProbeCsv() {
  ++Probe.csvExports;
  return 0;
}
inline int64_t ProbeHighVoltage() {
  ++Probe.highVoltageRequests;
  return 0;
}
inline int64_t ProbeRunStop() {
  ++Probe.runStopCalls;
  return 0;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    ASSERT_TRUE(ALL_InitialiseGlobals());
    Probe = ProbeLog{};
  }

  void TearDown() override {
    ALL_InstallModelTables();
    ALL_RegisterUpwardCalls();
    testsupport::EndScriptedUi();
  }

  // Makes a one-row table of a model named "PROBE" with the profile, the probe's
  // Settings window and the session loader, and makes it the active model.
  void UseProbe(const CommandProfile& profile,
                int64_t (*loadSession)(std::string_view) = nullptr) {
    profile_ = profile;
    probeOps_ = FamilyOps{.loadSession = loadSession};
    probeRow_[0] = ModelRow{.name = "PROBE", .ops = &probeOps_, .commands = &profile_};
    ALL_InstallModelTable(probeRow_);
    ALL_RegisterSettingsWindow(ProbeSettings);
    activeInstrument = "PROBE";
  }

  // One press on the id; doubleClick marks the press of a double click.
  static void Press(int64_t id, bool doubleClick = false) {
    HitAreaUnderMouse = id;
    MouseDoubleClickFlag = doubleClick ? 1 : 0;
    ALL_HandleHitAreaClick();
    MouseDoubleClickFlag = 0;
  }

 private:
  CommandProfile profile_;
  FamilyOps probeOps_;
  ModelRow probeRow_[1];
};

}  // namespace dispatchtest
