// The serial link without its thread: the open, the poll's timing, the watchdog, the
// packet reader's framing and the vanished port, each step called as the service
// thread calls it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "links/links_serial_fixture.h"
#include "support/program_folder.h"
#include "picoammeter/pkm_link.h"
#include "tracer/trx_link.h"
#include "tracer/trx_state.h"

namespace {

using linktest::kBaud;
using linktest::kCom;
using linktest::SerialLinkTest;

// One read step as the service thread runs it.
void ReadStep(const LinkProfile& profile) {
  std::lock_guard<std::mutex> hold(CommsMutex);
  ALL_ReadComPacket(profile);
}

sim::Bytes TrxPacket(int k) {
  return sim::MakeTrxPacket(static_cast<uint16_t>(0x0100 + k), static_cast<uint16_t>(0xA000 + k), -k, k * 1000,
                            7, 0x12345678);
}

sim::Bytes PkmPacket(int k) { return sim::MakePkmPacket(0x1000, static_cast<uint16_t>(k), -k, 0x7FFFFF, 3); }

std::vector<uint8_t> PacketBytesAsBytes(size_t size) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(PacketBytes[i]));
  return out;
}

TEST_F(SerialLinkTest, OpenStampsTheClockAndAFailedOpenIsReported) {
  HoldClock(5000);
  Connect("TRX803", false);
  EXPECT_EQ(status_USB, 1);
  EXPECT_EQ(LastPollTime, 5000);
  EXPECT_EQ(LastGoodPacketTime, 5000);
  EXPECT_TRUE(peer_->FarEndOpen());
  EXPECT_TRUE(Boxes().empty());

  // A number nobody registered: reported, link down, and a connect starts no thread.
  EXPECT_EQ(ALL_ConnectComPort(240, kBaud), 0);
  EXPECT_EQ(status_USB, 0);
  EXPECT_FALSE(UsbComThread.Started());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "ERROR - USB/COM service unable to start | Check instrument is connected via "
                         "USB and COM port number is correct."}));
}

TEST_F(SerialLinkTest, PollGoesOutEvery250MsOfTheClock) {
  struct Step {
    int64_t at;
    int64_t polls;
  };
  HoldClock(10000);
  activeInstrument = "PWX70";  // also keeps the keep-alive diagnostics
  ASSERT_EQ(ALL_OpenComPort(kCom, kBaud), 1);
  const Step steps[] = {{10000, 0}, {10249, 0}, {10300, 1}, {10549, 1}, {10550, 2}, {11000, 3}};
  for (const Step& s : steps) {
    now_ = s.at;
    ALL_PollInstrument(250);
    ASSERT_TRUE(WaitFor([&] { return peer_->PollCount() >= s.polls; })) << "at " << s.at;
    EXPECT_EQ(peer_->PollCount(), s.polls) << "at " << s.at;
  }
  EXPECT_EQ(LastPollTime, 11000);
  EXPECT_EQ(KeepAlivesSent, 3);
  EXPECT_EQ(PWX_KeepAliveGap, 450);  // the longest gap: 10550 -> 11000

  status_USB = 0;  // link down: nothing sent, nothing stamped
  now_ = 20000;
  ALL_PollInstrument(250);
  EXPECT_EQ(LastPollTime, 11000);
}

TEST_F(SerialLinkTest, WatchdogTripsOnlyAfterMoreThan2000Ms) {
  struct Case {
    const char* model;
    int64_t silentMs;
    bool trips;
  };
  const Case cases[] = {
      {"TRX803", 2000, false}, {"TRX803", 2001, true}, {"PWX70", 2000, false}, {"PWX70", 2001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " silent for " + std::to_string(c.silentMs) + " ms");
    HoldClock(1000);
    Connect(c.model, false);
    ALL_NoteValidPacket();   // the instrument answered at 1000
    ServiceStopFlag = 0;
    InstrumentState = 2;
    TRX_HvOn = 1;
    DisconnectReason.clear();
    now_ = 1000 + c.silentMs;
    {
      std::lock_guard<std::mutex> hold(CommsMutex);
      ALL_CheckPacketTimeout();
    }
    EXPECT_EQ(status_USB, c.trips ? 0 : 1);
    EXPECT_EQ(ALL_IsComPortOpen(), !c.trips);
    EXPECT_EQ(ServiceStopFlag, c.trips ? 1 : 0);
    EXPECT_EQ(InstrumentState, c.trips ? 0 : 2);
    // The curve tracer's profile clears its high-voltage flag on a drop.
    const bool tracer = std::string(c.model) == "TRX803";
    EXPECT_EQ(TRX_HvOn, c.trips && tracer ? 0 : 1);
    EXPECT_EQ(DisconnectReason, c.trips ? "TIMEOUT: no valid packet for >2000ms" : "");
    ALL_CloseComPort();
  }
}

// A stream that starts one byte late: two bad packets per one-byte shift bring the
// reads back into step, the shifting read takes one byte more.
TEST_F(SerialLinkTest, ReaderFallsBackIntoStepAfterAOneByteMisalignment) {
  struct Case {
    std::string model;
    const LinkProfile* profile;
    int size;
    sim::Bytes (*packet)(int);
  };
  const Case cases[] = {{"TRX803", &kTrxLinkProfile, 32, TrxPacket},
                        {"PKM600", &kPkmLinkProfile, 16, PkmPacket}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Connect(c.model, false);
    PacketSkipBytes = 0;
    BadPacketCount = 0;
    RxByteCount = 0;
    NewPacketFlag = 0;
    sim::Bytes stream = {0xEE};  // the stray byte
    for (int k = 0; k < 5; ++k) {
      const sim::Bytes p = c.packet(k);
      stream.insert(stream.end(), p.begin(), p.end());
    }
    ASSERT_TRUE(peer_->Send(stream));
    ASSERT_TRUE(WaitQueued(static_cast<int64_t>(stream.size())));

    const int64_t readSizes[] = {c.size, c.size, c.size + 1, c.size};
    const bool goods[] = {false, false, false, true};
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
      PacketValidFlag = 0;
      ReadStep(*c.profile);
      total += readSizes[i];
      EXPECT_EQ(RxByteCount, total) << "read " << i + 1;
      EXPECT_EQ(PacketValidFlag, goods[i] ? 1 : 0) << "read " << i + 1;
    }
    // The fourth read is packet 3 whole: the stray byte, 2 x 32 (or 16) and the
    // dropped byte have gone before it.
    EXPECT_EQ(PacketBytesAsBytes(static_cast<size_t>(c.size)), c.packet(3));
    EXPECT_EQ(NewPacketFlag, c.profile->raisesNewPacketFlag ? 1 : 0);
    EXPECT_EQ(PacketSkipBytes, 0);
    EXPECT_EQ(BadPacketCount, 1);  // a good packet does not reset the count
    ALL_CloseComPort();
  }
}

TEST_F(SerialLinkTest, ABadPicoammeterPacketIsNotDecoded) {
  Connect("PKM600", false);
  ASSERT_TRUE(peer_->Send(sim::Corrupted(PkmPacket(1))));
  ASSERT_TRUE(WaitQueued(16));
  ReadStep(kPkmLinkProfile);
  EXPECT_EQ(PacketValidFlag, 0);
  EXPECT_EQ(NewPacketFlag, 0);
  EXPECT_EQ(BadPacketCount, 1);
  EXPECT_EQ(PacketSkipBytes, 0);
}

// The read takes only what is queued: with a shift owed and no byte after the packet
// yet, it reads the packet now and keeps the shift for the next read.
TEST_F(SerialLinkTest, ReaderNeverWaitsForTheSkippedByte) {
  HoldClock(3000);
  Connect("TRX803", false);
  PacketSkipBytes = 1;
  ASSERT_TRUE(peer_->Send(TrxPacket(1)));
  ASSERT_TRUE(WaitQueued(32));
  now_ = 3500;
  const auto before = std::chrono::steady_clock::now();
  ReadStep(kTrxLinkProfile);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  EXPECT_EQ(PacketValidFlag, 1);
  EXPECT_EQ(LastGoodPacketTime, 3500);
  EXPECT_EQ(RxByteCount, 32);
  EXPECT_EQ(PacketSkipBytes, 1);

  // The owed byte is dropped behind the next packet, and the stream is in step after.
  sim::Bytes next = TrxPacket(2);
  next.push_back(0xEE);
  const sim::Bytes third = TrxPacket(3);
  next.insert(next.end(), third.begin(), third.end());
  ASSERT_TRUE(peer_->Send(next));
  ASSERT_TRUE(WaitQueued(65));
  PacketValidFlag = 0;
  ReadStep(kTrxLinkProfile);
  EXPECT_EQ(PacketValidFlag, 1);
  EXPECT_EQ(RxByteCount, 32 + 33);
  EXPECT_EQ(PacketSkipBytes, 0);
  PacketValidFlag = 0;
  ReadStep(kTrxLinkProfile);
  EXPECT_EQ(PacketValidFlag, 1);
  EXPECT_EQ(PacketBytesAsBytes(32), third);
}

// Lines of the log that hold text.
size_t LogLines(const std::string& text) {
  const std::string log = testsupport::ReadAll("log.txt");
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// Every serial family alike: a port that vanishes under a connected link (the curve
// tracer idle with the high voltage off or on, a picoammeter, the power analyser)
// ends the link as the watchdog does, in one service pass, with one log line naming
// the model, the port and the reason; the silent link likewise on its time-out. An
// instrument that only fell silent may still listen: the curve tracer is told to stop
// its high voltage and sweep, the picoammeter to stop driving its sources.
TEST_F(SerialLinkTest, ALostLinkEndsTheSameWayForEveryFamily) {
  constexpr uint32_t kTrxHvLive = (1u << 16) | (1u << 2) | (1u << 0);  // HV on, HV start, run
  constexpr uint32_t kTrxHvStopped = (1u << 3) | (1u << 1);            // HV stop, sweep stop
  constexpr uint32_t kPkmRun = 0x10000;
  const struct {
    const char* model;
    const LinkProfile* profile;   // nullptr: no packet reader
    int64_t state;                // a connected state of the family
    bool vanish;                  // else the instrument falls silent
    uint32_t liveWord;            // register 1 as last sent
    uint32_t stopSet, stopClear;  // register 1 sent on the loss; none when both are 0
  } cases[] = {
      {"TRX803", &kTrxLinkProfile, 2, true, kTrxHvLive, 0, 0},
      {"TRX803", &kTrxLinkProfile, 3, true, kTrxHvLive, 0, 0},
      {"PKM600", &kPkmLinkProfile, 1, true, kPkmRun, 0, 0},
      {"PWX70", nullptr, 1, true, 0, 0, 0},
      {"TRX803", &kTrxLinkProfile, 3, false, kTrxHvLive, kTrxHvStopped, kTrxHvLive},
      {"PKM600", &kPkmLinkProfile, 1, false, kPkmRun, 0, kPkmRun},
      {"PWX70", nullptr, 1, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " in state " + std::to_string(c.state) +
                 (c.vanish ? ", port vanished" : ", silent"));
    peer_.reset();  // the old peer unregisters COM7 before the new one registers it
    peer_ = std::make_unique<sim::PtyPeer>(kCom);
    ASSERT_TRUE(peer_->Ok());
    HoldClock(1000);
    Connect(c.model, false);
    ServiceStopFlag = 0;
    InstrumentState = c.state;
    TRX_HvOn = c.state == 3 ? 1 : 0;
    DisconnectReason.clear();
    RegisterImage[1] = c.liveWord;
    const std::string reason = c.vanish ? "SERIAL PORT VANISHED: " : "TIMEOUT: no valid packet for >2000ms";
    const std::string line = std::string(c.model) + ": link on COM7 lost: " + reason;
    const size_t logged = LogLines(line);
    if (c.vanish) {
      peer_->Vanish();
    } else {
      ALL_NoteValidPacket();   // it answered, then fell silent
      now_ = 1000 + 2001;
    }
    {
      // One pass of the service thread.
      std::lock_guard<std::mutex> hold(CommsMutex);
      ALL_CheckPacketTimeout();
      if (c.profile != nullptr) ALL_ReadComPacket(*c.profile);
    }
    EXPECT_EQ(status_USB, 0);
    EXPECT_EQ(InstrumentState, 0);
    EXPECT_EQ(ServiceStopFlag, 1);
    EXPECT_EQ(TRX_HvOn, 0);
    EXPECT_EQ(DisconnectReason.rfind(reason, 0), 0u) << DisconnectReason;
    EXPECT_FALSE(ALL_IsComPortOpen());
    EXPECT_EQ(LogLines(line), logged + 1) << testsupport::ReadAll("log.txt");
    EXPECT_EQ(LinkLossKind, c.vanish ? kLinkLossPortGone : kLinkLossTimeout);
    if (c.stopSet != 0 || c.stopClear != 0) {
      // One block, register 31 down to 0, as every block is sent.
      ASSERT_TRUE(peer_->WaitForFrames(32, 2000));
      EXPECT_EQ(peer_->FrameCount(), 32u);
      const std::vector<int64_t> addresses = Addresses();
      ASSERT_EQ(addresses.size(), 32u);
      EXPECT_EQ(addresses.front(), 31);
      EXPECT_EQ(addresses.back(), 0);
      EXPECT_EQ(peer_->Register(1) & c.stopSet, c.stopSet);
      EXPECT_EQ(peer_->Register(1) & c.stopClear, 0u);
    } else {
      EXPECT_EQ(peer_->FrameCount(), 0u);
    }
  }

  // A Connect that no instrument answers (nothing on the port, or the wrong port) says
  // so in the log and for the comms readout; the next open forgets it.
  for (const char* model : {"TRX803", "PKM600", "PWX70"}) {
    SCOPED_TRACE(std::string(model) + " never answered");
    peer_.reset();
    peer_ = std::make_unique<sim::PtyPeer>(kCom);
    ASSERT_TRUE(peer_->Ok());
    HoldClock(1000);
    Connect(model, false);
    InstrumentState = 1;
    now_ = 1000 + 2001;
    const std::string line = std::string(model) + ": link on COM7 lost: NO ANSWER: ";
    const size_t logged = LogLines(line);
    {
      std::lock_guard<std::mutex> hold(CommsMutex);
      ALL_CheckPacketTimeout();
    }
    EXPECT_EQ(InstrumentState, 0);
    EXPECT_EQ(LinkLossKind, kLinkLossNoAnswer);
    EXPECT_EQ(LogLines(line), logged + 1) << testsupport::ReadAll("log.txt");
    ALL_CloseComPort();
    ASSERT_EQ(ALL_OpenComPort(kCom, kBaud), 1);
    EXPECT_EQ(LinkLossKind, kLinkLossNone);
    ALL_CloseComPort();
  }

  // The reader alone (its pass may come first) ends the link the same way.
  peer_.reset();
  peer_ = std::make_unique<sim::PtyPeer>(kCom);
  ASSERT_TRUE(peer_->Ok());
  Connect("TRX803", false);
  InstrumentState = 2;
  ServiceStopFlag = 0;
  peer_->Vanish();
  ReadStep(kTrxLinkProfile);
  EXPECT_EQ(InstrumentState, 0);
  EXPECT_EQ(ServiceStopFlag, 1);
  EXPECT_EQ(DisconnectReason.rfind("SERIAL PORT VANISHED: ", 0), 0u) << DisconnectReason;
}

}  // namespace
