// The picoammeter's settings as register-write frames on a pseudo-terminal instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_registers.h"
#include "picoammeter/pkm_state.h"
#include "sim/pty_peer.h"

namespace {

using pkmtest::PkmTest;

using Registers = std::map<int64_t, uint32_t>;  // address -> value expected in a send

// Plays the instrument with a pseudo-terminal peer, lets PKM_SendSettings turn the control globals
// into register writes and compares the decoded frames with expected values. The fixture opens the
// peer and then the serial port, and Send collects one complete set of 32 frames as a map. The
// table runs over a single open link, with some cases sending twice to see which bits last for one
// send only. The final test closes the link and checks that the register image is still derived
// while no frame arrives.
class PkmRegistersTest : public PkmTest {
 protected:
  // The peer has to exist before the port is opened, because it provides the terminal that kCom
  // names.
  void SetUp() override {
    PkmTest::SetUp();
    peer_ = std::make_unique<sim::PtyPeer>(pkmtest::kCom);
    ASSERT_TRUE(peer_->Ok());
    activeInstrument = "PKM600";
    ASSERT_EQ(ALL_OpenComPort(pkmtest::kCom, kServiceBaud), 1);
  }
  // The port is closed while its peer is still there, in the reverse order of the setup.
  void TearDown() override {
    ALL_CloseComPort();
    peer_.reset();
    PkmTest::TearDown();
  }

  // One send: its 32 frames, register 31 first and 0 last, as address -> value.
  Registers Send() {
    // Frames of an earlier send are dropped first; otherwise the wait for 32 could be met by old
    // ones.
    peer_->ClearFrames();
    PKM_SendSettings();
    EXPECT_TRUE(peer_->WaitForFrames(32, testsupport::kWaitLimitMs));
    const std::vector<sim::PeerFrame> frames = peer_->Frames();
    Registers out;
    for (size_t k = 0; k < frames.size(); ++k) {
      EXPECT_TRUE(frames[k].checkOk && frames[k].registerWrite);
      // Position k must hold address 31 - k, so a lost, repeated or swapped frame fails here even
      // if the count is right.
      EXPECT_EQ(frames[k].address, 31 - static_cast<int64_t>(k));
      out[frames[k].address] = frames[k].value;
    }
    EXPECT_EQ(frames.size(), 32u);
    return out;
  }

  std::unique_ptr<sim::PtyPeer> peer_;
};

// The maps are partial: a register that isn't listed isn't checked. An empty second map means the
// case needs no second send.
struct SendCase {
  const char* name;
  std::function<void()> setup;
  Registers first;   // expected values in the send after the setup
  Registers second;  // expected values in the send after that
};

TEST_F(PkmRegistersTest, SettingsBecomeFramesFromRegister31Down) {
  const uint32_t guard = static_cast<uint32_t>(calEraseGuard);
  // A source code is 15000 at 0 V and moves 125 per volt: +10 V gives 16250, +40 V 20000 and -40 V
  // 10000. The sample rate is rounded to an index, so 2.4 acts as 2 and 2.6 as 3. In register 1,
  // 0x10000 is the run bit; an erase adds 0x4000 and a store 0x8000, each for a single send.
  const SendCase cases[] = {
      {"defaults at connect", [] {},
       {{1, 0x10000}, {2, 10000}, {3, 0}, {4, 1}, {5, 16}, {6, 0}, {7, 15000}, {11, 0}, {12, 1}, {14, 0},
        {15, 15000}, {30, 0}, {31, 0}},
       {}},
      {"10 V Positive On",
       [] {
         PKM_SourceVoltageCh1 = 10;
         PKM_SourceOnOffCh1 = "On";
       },
       {{7, 16250}, {15, 15000}}, {}},
      {"10 V Positive Off", [] { PKM_SourceVoltageCh1 = 10; }, {{7, 15000}}, {}},
      {"40 V Negative On, channel 2 shorted",
       [] {
         PKM_SourceVoltageCh2 = 40;
         PKM_Ch2SourcePolarity = "Negative";
         PKM_Ch2SourceOnOff = "On";
         PKM_Ch2ShortOn = 1;
       },
       {{15, 10000}, {14, 1}, {6, 0}}, {}},
      {"calibration mode sends the raw codes",
       [] {
         PKM_SourceOnOffCh1 = "On";
         PKM_SourceVoltageCh1 = 10;
         PKM_CalModeFlag = 1;
         PKM_CalValueA = 123;
         PKM_CalValueB = 456;
       },
       {{7, 123}, {15, 456}}, {}},
      {"rate 2.4", [] { pkmSampleRate = 2.4; }, {{2, 5000}, {5, 14}}, {}},
      {"rate 2.6", [] { pkmSampleRate = 2.6; }, {{2, 10000}, {5, 16}}, {}},
      {"rate 0, ranges 0 and 9",
       [] {
         pkmSampleRate = 0;
         PKM_Ch1RangeIndex = 0;
         PKM_Ch2RangeIndex = 9;
       },
       {{2, 50000}, {5, 18}, {3, 3}, {4, 8}, {11, 3}, {12, 1}}, {}},
      {"output Off clears the run bit only",
       [] {
         PKM_SourceOutputState = "Off";
         PKM_SourceOnOffCh1 = "On";
         PKM_SourceVoltageCh1 = 40;
       },
       {{1, 0}, {7, 20000}}, {}},
      {"reserved bits go out clear, others stay",
       [] { RegisterImage[1] = 0x1000 | 0x2000 | 0x20000 | 0x4 | 0x8000 | 0x4000; },
       {{1, 0x10000 | 0x4}}, {{1, 0x10000 | 0x4}}},
      {"erase once", [] { PKM_EraseCalRequest = 1; }, {{1, 0x14000}, {30, guard}}, {{1, 0x10000}, {30, 0}}},
      {"store once",
       [] {
         PKM_CommandRequest = 1;
         RegisterImage[30] = 100;
         RegisterImage[31] = 0x00020001;
       },
       {{1, 0x18000}, {30, 100}, {31, 0x00020001}}, {{1, 0x10000}, {30, 100}, {31, 0x00020001}}},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    PKM_ResetState();  // the link stays open across the cases
    // The image outlives a send, as the kept 0x4 bit shows, so it is zeroed here to keep one
    // case's bits out of the next.
    std::fill(std::begin(RegisterImage), std::end(RegisterImage), 0);
    c.setup();
    const Registers first = Send();
    for (const auto& [address, value] : c.first) EXPECT_EQ(first.at(address), value) << "register " << address;
    // The first send uses up both requests, whether or not the case made one.
    EXPECT_EQ(PKM_EraseCalRequest, 0);
    EXPECT_EQ(PKM_CommandRequest, 0);
    if (c.second.empty()) continue;
    const Registers second = Send();
    for (const auto& [address, value] : c.second) EXPECT_EQ(second.at(address), value) << "register " << address;
  }
}

TEST_F(PkmRegistersTest, WhileDisconnectedNothingGoesOutButTheRequestsAreUsed) {
  ALL_CloseComPort();
  PKM_EraseCalRequest = 1;
  PKM_CommandRequest = 1;
  pkmSampleRate = 2;
  peer_->ClearFrames();
  PKM_SendSettings();
  EXPECT_EQ(PKM_EraseCalRequest, 0);
  EXPECT_EQ(PKM_CommandRequest, 0);
  // Rate index 2 still gives 14, so the image is brought up to date without a link.
  EXPECT_EQ(RegisterImage[5], 14);
  EXPECT_EQ(RegisterImage[1] & 0x8000, 0);  // a store never waits for the next send
  EXPECT_EQ(RegisterImage[30], 0);
  // Success here is the timeout: not one frame may arrive within 50 ms.
  EXPECT_FALSE(peer_->WaitForFrames(1, 50));

  // A derivation while disconnected sends nothing either.
  InstrumentState = 0;
  PKM_UpdateControls();
  EXPECT_FALSE(peer_->WaitForFrames(1, 50));
}

}  // namespace
