// Fixture of the calibration window's tests: the picoammeter fixture with either the
// simulated instrument connected through the periodic procedure (its service thread
// decoding every packet), or a link that only says it is up (no port: nothing is
// sent, the test sets the decoded values itself). A window is driven by a script
// queued before it opens, whose steps run once it has been built.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_window.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "ribbon/ribbon_state.h"

namespace pkmtest {

using Block = std::array<uint32_t, 32>;

class PkmCalWindowTest : public PkmTest {
 protected:
  void SetUp() override {
    PkmTest::SetUp();
    activeInstrument = "PKM600";
    autoRunOnConnect = 0;
    modeChanOne = 0;   // auto-range would send settings of its own
    modeChanTwo = 0;
  }
  void TearDown() override {
    status_USB = 0;
    PkmTest::TearDown();
  }

  // The simulated instrument of the active model connected and streaming (packets
  // `speed` times faster than their period); the connect's frames forgotten.
  void ConnectSim(double speed = 100) {
    StartSim();
    peer_->SetTimeScale(speed);
    ConnectRequestFlag = 1;
    if (activeInstrument == "PKM620") {
      PKM620_Tick();
    } else {
      PKM600_Tick();
    }
    ASSERT_EQ(status_USB, 1);
    ASSERT_TRUE(WaitFor([&] { return peer_->PacketsSent() > 0; }));
    peer_->Peer().ClearFrames();
  }

  // The link up without an instrument.
  static void FakeLink() { status_USB = 1; }

  // A step of the script (a check, or work of the test) at this point.
  static void At(std::function<void()> step) { plat::ScriptRunForTest(std::move(step)); }
  // Holds the script until the condition holds (false after limitMs: a failure).
  static void WaitUntil(std::function<bool()> condition, int64_t limitMs = 10000) {
    plat::ScriptWaitForTest(std::move(condition), limitMs);
  }
  static void Click(int64_t gadget) { plat::ScriptClickGadget(gadget); }
  static void Type(int64_t gadget, const std::string& text) { plat::ScriptSetGadgetText(gadget, text); }
  static void Close() { plat::ScriptCloseWindow(kPkmCalWindow); }
  static std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

  // The register blocks that reached the instrument since the last ClearFrames, in
  // order (a block is complete when register 0 is written).
  std::vector<Block> BlocksSent() const {
    return peer_->Peer().RegisterBlocks();
  }
};

}  // namespace pkmtest
