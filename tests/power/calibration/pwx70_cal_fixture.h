// Fixture of the PWX70 calibration window's tests: the simulated PWX70 on the link
// (its result lines carry raw codes once a bench is set), a held clock, the main
// window, and a script of the user's steps queued before the window opens.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/core_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "power/calibration/pwx70_cal_ids.h"
#include "power/calibration/pwx70_cal_window.h"
#include "power/pwx_fixture.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace pwxtest {

class Pwx70CalWindowTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    activeInstrument = "PWX70";
    calEraseGuard = 0x1234;
    ASSERT_NE(plat::OpenWindow(kPwx70CalMainWindow, 0, 0, 400, 300, "main", plat::kWinTitleBar), 0);
  }
  void TearDown() override {
    plat::CloseWindow(kPwx70CalMainWindow);
    PwxTest::TearDown();
  }

  // The simulated PWX70 on the link, its frames forgotten.
  void Connect() {
    StartPeer();
    peer_->SetEraseGuard(0x1234);
    ASSERT_EQ(ALL_OpenComPort(kCom, 115200), 1);
    peer_->Port().ClearFrames();
  }

  static void At(std::function<void()> step) { plat::ScriptRunForTest(std::move(step)); }
  static void WaitUntil(std::function<bool()> condition, int64_t limitMs = 10000) {
    plat::ScriptWaitForTest(std::move(condition), limitMs);
  }
  static void Click(int64_t gadget) { plat::ScriptClickGadget(gadget); }
  static void Type(int64_t gadget, const std::string& text) { plat::ScriptSetGadgetText(gadget, text); }
  static void Close() { plat::ScriptCloseWindow(kPwxSettingsWindow); }
  static std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

  // Register 2 values written since the last ClearFrames.
  std::vector<uint32_t> GainBytes() const {
    std::vector<uint32_t> out;
    for (const auto& [address, value] : Writes()) {
      if (address == 2) out.push_back(value);
    }
    return out;
  }
};

// A multimeter reply for a value ("+1.00000000E+01\n").
inline std::string MeterReply(double value) {
  std::string s = plat::FormatScientific(std::fabs(value), 8);
  std::replace(s.begin(), s.end(), 'e', 'E');
  return (value < 0 ? "-" : "+") + s + "\n";
}

}  // namespace pwxtest
