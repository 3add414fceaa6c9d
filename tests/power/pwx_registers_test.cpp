// The command registers on the wire, and the PWX700 connect sequence.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/settings.h"
#include "links/register_frames.h"
#include "power/pwx_fixture.h"
#include "power/pwx_link.h"
#include "power/pwx_registers.h"
#include "power/pwx_state.h"

namespace {

using pwxtest::PwxTest;
using FrameList = std::vector<std::pair<int64_t, uint32_t>>;

// Register 1 carries this bit in the cases below whose PWX_CommsState is "On". The "Off" case
// expects 0 there instead.
constexpr uint32_t kComms = 0x10000;

// The peer is started before the port is opened, so the open has a far end to reach. The ASSERT
// makes a failed open skip the test body, so no case waits for frames that cannot come.
class PwxRegistersTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    StartPeer();
    activeInstrument = "PWX70";
    ASSERT_EQ(ALL_OpenComPort(pwxtest::kCom, 115200), 1);
  }
};

TEST_F(PwxRegistersTest, CommandAndGainFrames) {
  struct Case {
    const char* name;
    const char* comms;
    int64_t voltageGain, currentGain;
    int64_t imageBits;  // already in register 1 before the send
    FrameList frames;
    int64_t voltageGainAfter;
  };
  // The register 2 values fit 192 + 8 * log2(current gain) + log2(voltage gain). Gains 32 and 4
  // give 192 + 16 + 5 = 213, and 32 and 32 give 192 + 40 + 5 = 237.
  const Case cases[] = {
      {"gains 1 and 1", "On", 1, 1, 0, {{1, kComms}, {2, 192}}, 1},
      {"gains 32 and 4", "On", 32, 4, 0, {{1, kComms}, {2, 213}}, 32},
      {"gains 32 and 32", "Off", 32, 32, 0, {{1, 0}, {2, 237}}, 32},
      {"gain code 3 goes out as 1", "On", 3, 1, 0, {{1, kComms}, {2, 192}}, 1},
      {"bits 0-3 go out once", "On", 1, 1, 0xF, {{1, kComms | 0xF}, {2, 192}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PWX_CommsState = c.comms;
    PWX_VoltageGainCode = c.voltageGain;
    PWX_CurrentGain = c.currentGain;
    RegisterImage[1] = c.imageBits;
    // Frames of the previous case would otherwise satisfy the wait below and end up in the
    // comparison.
    peer_->Port().ClearFrames();
    PWX70_SendCommandRegisters();
    ASSERT_TRUE(peer_->Port().WaitForFrames(2, testsupport::kWaitLimitMs));
    EXPECT_EQ(Writes(), c.frames);
    // An unsupported gain code is corrected in the global itself, not just in the frame: 3 reads
    // back as 1.
    EXPECT_EQ(PWX_VoltageGainCode, c.voltageGainAfter);
    // The low four bits are one-shot. They leave with the frame and are cleared from the image, so
    // the next send does not repeat them.
    EXPECT_EQ(RegisterImage[1] & 0xF, 0);
  }
}

TEST_F(PwxRegistersTest, OneShotRequestsGoOutInExactlyOneFrame) {
  PWX_CommsState = "On";
  PWX_VoltageGainCode = PWX_CurrentGain = 1;
  // Frames are compared as 32-bit values, so the guard word is narrowed in the same way.
  const uint32_t guard = static_cast<uint32_t>(calEraseGuard);
  struct Step {
    const char* name;
    int64_t* request;           // set before the send (nullptr: none)
    int64_t reg30, reg31;       // put into the image before the send
    FrameList frames;
    int64_t reg30After;
  };
  // The steps share one register image and depend on their order: the second sends nothing new and
  // so proves that the erase bit and its guard word went out once. Registers 30 and 31 precede
  // register 1, so the data is there before the bit that acts on it.
  const Step steps[] = {
      {"erase", &PWX_EraseCalRequest, 0, 0, {{30, guard}, {31, 0}, {1, kComms | 0x4000}, {2, 192}}, 0},
      {"after the erase", nullptr, 0, 0, {{1, kComms}, {2, 192}}, 0},
      {"store", &PWX_StoreCalRequest, 0, 0, {{1, kComms | 0x2000}, {2, 192}}, 0},
      {"upload a word", &PWX_CalUploadRequest, 12, 0xABCD, {{30, 12}, {31, 0xABCD}, {1, kComms | 0x8000}, {2, 192}}, 12},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.request != nullptr) *s.request = 1;
    // Zero means "leave the image alone", so whatever the previous step left behind stays visible
    // to this one.
    if (s.reg30 != 0) RegisterImage[30] = s.reg30;
    if (s.reg31 != 0) RegisterImage[31] = s.reg31;
    peer_->Port().ClearFrames();
    PWX70_SendCommandRegisters();
    ASSERT_TRUE(peer_->Port().WaitForFrames(s.frames.size(), testsupport::kWaitLimitMs));
    EXPECT_EQ(Writes(), s.frames);
    if (s.request != nullptr) {
      EXPECT_EQ(*s.request, 0);
    }
    EXPECT_EQ(RegisterImage[1], kComms);  // no request bit left in the image
    // The erase guard is wiped from register 30 after its send, while an uploaded word's index,
    // here 12, stays.
    EXPECT_EQ(RegisterImage[30], s.reg30After);
    EXPECT_EQ(RegisterImage[31], 0);
  }
}

TEST_F(PwxRegistersTest, WithoutALinkRequestsAreConsumedAndNothingIsSent) {
  // With the clock held, the poll time stamped by the send can be compared exactly.
  HoldClock(7000);
  ALL_CloseComPort();
  PWX_CommsState = "On";
  PWX_EraseCalRequest = PWX_StoreCalRequest = PWX_CalUploadRequest = 1;
  peer_->Port().ClearFrames();
  PWX70_SendCommandRegisters();
  EXPECT_EQ(PWX_EraseCalRequest + PWX_StoreCalRequest + PWX_CalUploadRequest, 0);
  EXPECT_EQ(RegisterImage[1], kComms);
  EXPECT_EQ(RegisterImage[2], 192);
  // The erase request was consumed too, so its guard word must not linger for a later connection
  // to send.
  EXPECT_EQ(RegisterImage[30], 0);
  EXPECT_EQ(LastPollTime, 7000);
  EXPECT_FALSE(peer_->Port().WaitForFrames(1, 50));
}

// --- the PWX700 connect sequence

class PwxConnectSequenceTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    activeInstrument = "PWX700";
  }
  // Runs one pass of the sequence and returns the step it leaves behind, so each expectation below
  // is one transition.
  int64_t Step() {
    PWX_RunConnectSequence();
    return PWX_ConnectStep;
  }
};

TEST_F(PwxConnectSequenceTest, WrongPortFailsAndReturnsToIdleAfter2000Ms) {
  HoldClock(1000);
  trx803ComPort = 42;  // nothing there
  PWX_ConnectStep = 1;
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR - USB/COM service unable to start | "
                                              "Check instrument is connected via USB and COM port number is correct."});
  // The limit is exclusive: the failure came at 1000, so at 3000 exactly 2000 ms have passed and
  // step 3 still holds. 3001 releases it.
  now_ = 3000;
  EXPECT_EQ(Step(), 3);
  now_ = 3001;
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Step(), 0);
}

TEST_F(PwxConnectSequenceTest, GoodPortConnectsAndFollowsTheWatchdog) {
  StartPeer();
  HoldClock(1000);
  trx803ComPort = pwxtest::kCom;
  pwxComPort = 99;  // not the PWX700's port
  PWX_ConnectStep = 1;
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(status_USB, 1);
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(Step(), 11);  // waits 250 ms, then comms on
  ASSERT_TRUE(peer_->Port().WaitForFrames(2, testsupport::kWaitLimitMs));
  EXPECT_EQ(Writes().front(), (std::pair<int64_t, uint32_t>{1, kComms}));
  EXPECT_EQ(Step(), 11);

  // Nothing this model reads arrives: the watchdog closes the port after 2000 ms.
  now_ = 3001;
  // The port is closed by the watchdog and not by a call of Step(), so the test polls for it
  // before taking the next step.
  ASSERT_TRUE(WaitFor([] { return status_USB == 0; }));
  EXPECT_EQ(Step(), 0);
}

TEST_F(PwxConnectSequenceTest, ConnectWhileConnectedStopsTheService) {
  StartPeer();
  HoldClock(1000);
  trx803ComPort = pwxtest::kCom;
  PWX_ConnectStep = 1;
  while (PWX_ConnectStep != 11) Step();
  // A stop started at 1000 holds step 101 for the same 2000 ms as a failed connect: still there at
  // 3000, idle at 3001.
  PWX_ConnectStep = 100;  // the Connect action in step 11
  EXPECT_EQ(Step(), 101);
  EXPECT_EQ(status_USB, 0);
  EXPECT_FALSE(UsbComThread.IsRunning());
  EXPECT_TRUE(peer_->Port().WaitForFarEndClosed(testsupport::kWaitLimitMs));
  now_ = 3000;
  EXPECT_EQ(Step(), 101);
  now_ = 3001;
  EXPECT_EQ(Step(), 0);
}

}  // namespace
