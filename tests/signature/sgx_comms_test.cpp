// The comms thread: packets read and checked, the time-out, the probe for a returning
// device, and the thread itself against the instrument the fake plays.
#include "signature/sgx_comms.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sgx_fixture.h"
#include "signature/calibration/sgx_calibration.h"
#include "signature/sgx_generator.h"
#include "signature/sgx_link.h"
#include "signature/sgx_packet.h"
#include "support/wait.h"

namespace {

using sgxtest::SgxTest;

// A packet of 520 zero bytes with some bytes set (offset, value).
std::string Packet(std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
  std::string p(kSgxPacketBytes, '\0');
  for (const auto& [at, value] : bytes) p[at] = static_cast<char>(value);
  return p;
}

TEST(SgxPacket, ShortInputIsNoPacket) {
  const std::string bytes(kSgxPacketBytes - 1, '\0');
  SgxPacket packet{};
  packet.check = 77;
  EXPECT_FALSE(SGX_ParseSignaturePacket(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &packet));
  EXPECT_EQ(packet.check, 77);
}

// Empties the driver's queue of the open device.
void DropQueued() {
  uint32_t queued = 0, sending = 0, events = 0;
  plat::FT_GetStatus(FtdiHandle.load(), &queued, &sending, &events);
  std::string drop(queued, '\0');
  uint32_t got = 0;
  if (queued > 0) plat::FT_Read(FtdiHandle.load(), drop.data(), queued, &got);
}

TEST_F(SgxTest, PacketsAreReadWholeAndChecked) {
  // Header words 1, 2, 3 and 64 zero points sum to 6.
  const std::string headerOnly = Packet({{1, 1}, {3, 2}, {5, 3}, {519, 6}});
  struct Case {
    const char* what;
    std::string queued;
    int64_t newPacket;       // NewPacketFlag afterwards
    int32_t x1, y1, y64;     // raw points 1 and 64 afterwards
    uint32_t left;           // bytes still queued
    bool stamped;            // SGX_LastGoodTime took the clock
  } cases[] = {
      {"header words 1, 2, 3 give the check word 6", headerOnly, 1, 0, 0, 0, 0, true},
      {"X = 65538 adds 1 + 2", Packet({{1, 1}, {3, 2}, {5, 3}, {7, 1}, {9, 2}, {519, 9}}), 1, 65538,
       0, 0, 0, true},
      {"negative and last points", Packet({{6, 0xFF}, {7, 0xFF}, {8, 0xFF}, {9, 0xFE}, {517, 5},
                                           {518, 0}, {519, 2}}),
       1, -2, 0, 5, 0, true},
      {"a check word with the frames' seed is bad", Packet({{1, 1}, {3, 2}, {5, 3}, {518, 0x55}, {519, 0x5B}}),
       0, 0, 0, 0, 0, false},
      {"off by one: points kept, no time stamp", Packet({{13, 7}, {518, 0}, {519, 8}}), 0, 0, 7, 0, 0,
       false},
      {"1039 bytes: one packet read, 519 stay", headerOnly + std::string(519, '\x11'), 1, 0, 0, 0, 519, true},
      {"three at once: the last decides (bad)", headerOnly + headerOnly + Packet({{519, 1}}), 0, 0, 0, 0,
       0, true},
      {"three at once: the last decides (good)", Packet({{519, 1}}) + Packet({{519, 2}}) + headerOnly, 1,
       0, 0, 0, 0, true},
      {"a partial packet stays queued", std::string(519, '\x22'), 0, 0, 0, 0, 519, false},
  };
  fake_.AddDevice(sgxtest::kVid, sgxtest::kPid);
  SGX_OpenFtdi(kSgxOpenBaud);
  ASSERT_EQ(status_USB, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropQueued();
    NewPacketFlag = 0;
    SGX_RawX[1] = SGX_RawY[1] = SGX_RawY[64] = 123;
    SGX_LastGoodTime = 1;
    RxByteCount = 0;
    fake_.QueueRead(c.queued);

    SGX_ReceiveSignaturePackets();

    uint32_t queued = 0, sending = 0, events = 0;
    EXPECT_EQ(NewPacketFlag, c.newPacket);
    const bool readOne = c.queued.size() >= kSgxPacketBytes;
    EXPECT_EQ(SGX_RawX[1], readOne ? c.x1 : 123);
    EXPECT_EQ(SGX_RawY[1], readOne ? c.y1 : 123);
    EXPECT_EQ(SGX_RawY[64], readOne ? c.y64 : 123);
    EXPECT_EQ(SGX_LastGoodTime, c.stamped ? sgxtest::kStartMs : 1);
    EXPECT_EQ(RxByteCount, static_cast<int64_t>(c.queued.size() / kSgxPacketBytes * kSgxPacketBytes));
    plat::FT_GetStatus(FtdiHandle.load(), &queued, &sending, &events);
    EXPECT_EQ(queued, c.left);
  }
  EXPECT_EQ(SGX_UsbErrorText, "USB error: $0002");   // the last bad packet's check word

  // A failed read is logged and leaves the rest queued.
  DropQueued();
  fake_.QueueRead(headerOnly);
  fake_.Fail("FT_Read", 4);
  SGX_ReceiveSignaturePackets();
  EXPECT_TRUE(Logged("FT_Read failed: ftStatus=4 bytes=0"));
  SGX_ReceiveSignaturePackets();
  EXPECT_EQ(NewPacketFlag, 1);
}

// Connects the instrument the fake plays, with the clock held at kStartMs.
class SgxLinkTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    if (HasFatalFailure()) return;
    PlugInstrument();
    SGX_CommsHold = 1;
    SGX_StartConnection();
    ASSERT_EQ(status_USB, 1);
  }

  // Passes of the comms thread, one per millisecond of the clock, for ms milliseconds.
  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; ++t) {
      Advance(1);
      SGX_RunCommsPassForTest();
    }
  }

  int64_t Probes() const { return static_cast<int64_t>(fake_.Calls("FT_CreateDeviceInfoList").size()); }
};

TEST_F(SgxLinkTest, GoodPacketsKeepTheLinkAndEveryFaultEndsInATimeOut) {
  struct Case {
    const char* what;
    void (*fault)(sim::FakeD2xx&);
  } cases[] = {
      {"bad check words alone", [](sim::FakeD2xx& f) { f.SetFault(sim::SgxFault::BadCheck, 1000); }},
      {"a lost byte puts every later packet out of step",
       [](sim::FakeD2xx& f) { f.SetFault(sim::SgxFault::ByteSlip); }},
      {"silence", [](sim::FakeD2xx& f) { f.SetFault(sim::SgxFault::Silence); }},
      {"unplugged", [](sim::FakeD2xx& f) { f.Plug(false); }},
  };
  // Two seconds of polls with answers: the link stays up.
  Run(2000);
  EXPECT_EQ(status_USB, 1);
  EXPECT_GE(fake_.PacketsSent(), 8);
  EXPECT_EQ(NewPacketFlag, 1);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (status_USB != 1) {
      fake_.Plug(true);
      fake_.SetFault(sim::SgxFault::Silence, 0);
      fake_.SetFault(sim::SgxFault::BadCheck, 0);
      SGX_StartConnection();
      ASSERT_EQ(status_USB, 1);
    }
    std::remove("log.txt");
    Run(300);   // a good packet first, then the fault
    c.fault(fake_);
    const int64_t lastGood = SGX_LastGoodTime;
    while (Clock() <= lastGood + kSgxLinkTimeoutMs) {
      ASSERT_EQ(status_USB, 1) << "dropped early at " << Clock() - lastGood << " ms";
      Run(1);
    }
    // The pass that sees more than 1500 ms drops the link; the user still wants it.
    EXPECT_EQ(status_USB, 0);
    EXPECT_FALSE(fake_.DeviceOpen());
    EXPECT_TRUE(Logged("USB connection timeout: no good data for 1.5s, disconnecting"));
    EXPECT_EQ(SGX_PanelRedrawFlag, 1);
    EXPECT_EQ(SGX_CommsHold, 1);
  }
}

TEST_F(SgxLinkTest, ProbeLooksForTheDeviceEveryThreeSecondsUntilItIsBack) {
  fake_.ClearCalls();
  fake_.SetFault(sim::SgxFault::Silence);
  fake_.Plug(false);
  Run(1501);
  ASSERT_EQ(status_USB, 0);
  // The first probe follows the time-out at once and finds nothing.
  EXPECT_EQ(Probes(), 1);
  fake_.Plug(true);
  const int64_t firstProbe = SGX_ReconnectProbeTime - kSgxProbeIntervalMs;
  while (Clock() < firstProbe + kSgxProbeIntervalMs) Run(1);
  EXPECT_EQ(Probes(), 1);
  EXPECT_EQ(SGX_CommsThreadState, 0);
  Run(1);   // past the due time
  EXPECT_EQ(Probes(), 2);
  EXPECT_EQ(SGX_CommsThreadState, 1);
  EXPECT_TRUE(Logged("Auto-reconnect: USB device detected, requesting reconnection"));
  // The request stops the probing; the link comes back only with Connect.
  Run(10000);
  EXPECT_EQ(Probes(), 2);
  EXPECT_EQ(status_USB, 0);
  SGX_CommsCommandFlag = 1;
  SGX_StartConnection();
  EXPECT_EQ(status_USB, 1);
}

TEST_F(SgxLinkTest, UserDisconnectStopsTheProbing) {
  // As the Disconnect command does it: the hold first, then the close.
  SGX_CommsHold = 0;
  SGX_StopConnection();
  fake_.ClearCalls();
  Run(10000);
  EXPECT_EQ(Probes(), 0);
  EXPECT_EQ(SGX_CommsThreadState, 0);
  EXPECT_FALSE(Logged("USB connection timeout: no good data for 1.5s, disconnecting"));
}

TEST_F(SgxLinkTest, ThreadHandsScaledSignaturesToTheMainThreadAndEndsOnTheQuitPath) {
  // A 1 kohm resistor behind the 1 kohm source resistor, driven at 200 mV, 50 Hz.
  fake_.SetDevice(sim::SgxDevice::Resistor, 1000);
  SGX_AppliedSourceResistance = 1000;
  SGX_AppliedFrequency = 50;
  SGX_SendGeneratorSettings();
  ASSERT_EQ(SGX_StartCommsThread(), 1);
  ASSERT_TRUE(SGX_CommsWorker.IsRunning());

  // The clock is held: the thread polls once (its last poll is long past) and reads
  // the answer.
  const bool arrived = testsupport::WaitFor([] {
    std::lock_guard<std::mutex> lock(SGX_DataMutex);
    if (NewPacketFlag != 1) return false;
    NewPacketFlag = 0;
    SGX_ScaleSignaturePoints();
    return true;
  });
  ASSERT_TRUE(arrived);
  // Point 17 is the sine's peak: 0.2 V over 2 kohm, half of it across the device.
  EXPECT_NEAR(SGX_LiveX[17], 0.1, 1e-3);
  EXPECT_NEAR(SGX_LiveY[17], 0.0001, 1e-6);
  for (int i = 1; i <= 64; ++i) {
    EXPECT_NEAR(SGX_LiveX[i], 1000 * SGX_LiveY[i], 2e-3) << "point " << i;
  }

  SGX_EndCommsThread();
  EXPECT_FALSE(SGX_CommsWorker.IsRunning());
  EXPECT_EQ(SGX_CommsThreadFlag, 1);
}

}  // namespace
