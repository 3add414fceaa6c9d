// Test support: the fixture base of tests that talk to a simulated serial instrument.
// A fresh program folder, the program's globals at their initial values, headless
// dialogs, a clock the test can hold, and the instrument (`Peer`, one of tests/sim's,
// started by the test) in peer_. Every test ends with the service thread ended, the
// port closed, the program's own clock back and the instrument gone. It runs the
// program's initialisation pass, so its tests link the whole program.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/ui.h"
#include "support/held_clock.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "support/wait.h"

namespace testsupport {

template <typename Peer>
class SerialPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    BeginScriptedUi();
  }

  void TearDown() override {
    ALL_EndUsbComService();
    ALL_CloseComPort();
    now_.Release();
    peer_.reset();
    EndScriptedUi();
  }

  // From now on the program's clock reads now_, which only the test moves.
  void HoldClock(int64_t startMs) { now_.Hold(startMs); }

  template <typename Condition>
  static bool WaitFor(Condition condition, int64_t limitMs = kWaitLimitMs) {
    return testsupport::WaitFor(condition, limitMs);
  }

  // The dialogs shown so far, as "title | text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title + " | " + d.text);
    return out;
  }

  ProgramFolder folder_;  // first: the instrument registers its port in it
  std::unique_ptr<Peer> peer_;
  HeldClock now_;
};

}  // namespace testsupport
