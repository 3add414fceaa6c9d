// Register-write and command frames: their bytes, and ranges of the register image
// sent over the serial link as the instrument receives them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <atomic>
#include <numeric>
#include <thread>

#include "links/links_serial_fixture.h"
#include "links/register_frames.h"
#include "support/program_folder.h"

namespace {

using linktest::SerialLinkTest;
using Frame = std::array<uint8_t, 8>;

TEST(RegisterFrames, BytesOfKnownFrames) {
  struct Case {
    const char* what;
    bool command;
    int64_t addressOrWord;
    int64_t value;
    Frame want;
  };
  const Case cases[] = {
      {"register 1 := 0x10", false, 1, 0x10, {0x80, 0x01, 0x00, 0x00, 0x00, 0x10, 0xD5, 0x66}},
      {"register 2 := 0x12345678", false, 2, 0x12345678, {0x80, 0x02, 0x12, 0x34, 0x56, 0x78, 0x3E, 0x03}},
      {"register 31 := 0xFFFFFFFF, sum cut to 16 bits", false, 31, 0xFFFFFFFF,
       {0x80, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xD5, 0x72}},
      {"register 16 := -1, truncating split", false, 16, -1, {0x80, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xD6, 0x64}},
      {"register 16 := -300, truncating split", false, 16, -300, {0x80, 0x10, 0x00, 0x00, 0xFF, 0xD4, 0xD5, 0x39}},
      {"highest address keeps its flag", false, 0x7FFF, 0, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x55, 0x54}},
      {"poll (command word 0)", true, 0, 0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x55}},
      {"command word 0x0102", true, 0x0102, 0, {0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x56, 0x57}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame got{};
    if (c.command) {
      ALL_BuildCommandFrame(c.addressOrWord, got.data());
    } else {
      ALL_BuildRegisterFrame(c.addressOrWord, c.value, got.data());
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST(RegisterFrames, MaskBits) {
  struct Case {
    int64_t word, bit, value, want;
  };
  const Case cases[] = {
      {0, 4, 1, 16},          {0x1F, 4, 0, 0x0F},         {5, 2, 7, 5},  {5, 32, 1, 5},
      {5, -1, 1, 5},          {0, 31, 1, 0x80000000LL},   {0xFFFFFFFFLL, 31, 0, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ALL_SetMaskBit(c.word, c.bit, c.value), c.want)
        << "word " << c.word << " bit " << c.bit << " value " << c.value;
  }
}

// Distinct 32-bit values, so that a frame carrying the wrong slot shows.
int64_t SlotValue(int64_t address) { return (address * 2654435761LL + 17) & 0xFFFFFFFFLL; }

TEST_F(SerialLinkTest, RangesGoOutInOrderAndAreCapped) {
  Connect("TRX803", false);
  for (int64_t a = 0; a < 2100; ++a) RegisterImage[a] = SlotValue(a);

  auto range = [](int64_t from, int64_t to) {  // inclusive, either direction
    std::vector<int64_t> out;
    for (int64_t a = from;; a += (to >= from ? 1 : -1)) {
      out.push_back(a);
      if (a == to) break;
    }
    return out;
  };
  struct Case {
    int64_t first, count;
    std::vector<int64_t> want;
  };
  const Case cases[] = {
      {0, -32, range(31, 0)},       // the families' whole block: 31 first, 0 last
      {1, 1, {1}},
      {5, 3, {5, 6, 7}},
      {0, 3000, range(0, 2047)},    // capped at 2048 frames
      {0, -3000, range(2047, 0)},
      {10, -2049, range(2057, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("first " + std::to_string(c.first) + " count " + std::to_string(c.count));
    peer_->ClearFrames();
    TxByteCount = 0;
    ALL_WriteRegisters(c.first, c.count, 1);
    ASSERT_TRUE(peer_->WaitForFrames(c.want.size(), testsupport::kWaitLimitMs));
    EXPECT_EQ(Addresses(), c.want);
    EXPECT_EQ(peer_->BadFrameCount(), 0);
    EXPECT_EQ(TxByteCount, 8 * static_cast<int64_t>(c.want.size()));
    for (int64_t a : c.want) EXPECT_EQ(peer_->Register(a), SlotValue(a)) << "register " << a;
  }
}

TEST_F(SerialLinkTest, NothingGoesOutWhileTheLinkIsDownOrTheCountIsZero) {
  Connect("TRX803", false);
  TxByteCount = 0;
  ALL_WriteRegisters(0, 0, 1);  // no frame, and the counter stays
  EXPECT_EQ(TxByteCount, 0);

  status_USB = 0;  // port still open, link flag down: nothing at all
  ALL_WriteRegisters(0, -32, 1);
  ALL_SendCommandFrame(0, 1);
  EXPECT_EQ(TxByteCount, 0);

  status_USB = 1;
  ALL_CloseComPort();
  status_USB = 1;  // flag still up on a closed port: nothing written, bytes counted
  ALL_WriteRegisters(0, -32, 1);
  EXPECT_EQ(TxByteCount, 256);

  EXPECT_TRUE(peer_->WaitForDrained(testsupport::kWaitLimitMs));
  EXPECT_EQ(peer_->FrameCount(), 0u);
}

// Several threads send at once (the service thread's poll, a family's register block,
// a sender without the lock): every frame must arrive whole and every block in one
// piece, and a close in the middle must not tear a frame.
TEST_F(SerialLinkTest, ConcurrentSendersNeverInterleaveFrames) {
  Connect("TRX803", false);
  for (int64_t a = 0; a < 32; ++a) RegisterImage[a] = SlotValue(a);
  constexpr int kBlocks = 60, kPolls = 300;

  std::thread blocks([] {
    for (int i = 0; i < kBlocks; ++i) ALL_WriteRegisters(0, -32, 1);
  });
  std::thread polls([] {
    for (int i = 0; i < kPolls; ++i) ALL_SendCommandFrame(0, 1);
  });
  blocks.join();
  polls.join();
  ASSERT_TRUE(peer_->WaitForFrames(kBlocks * 32 + kPolls, testsupport::kWaitLimitMs));
  EXPECT_EQ(peer_->BadFrameCount(), 0);
  EXPECT_EQ(peer_->PollCount(), kPolls);

  // Register frames come as uninterrupted runs 31 .. 0.
  int64_t expected = 31;
  for (const sim::PeerFrame& f : peer_->Frames()) {
    if (!f.registerWrite) {
      EXPECT_EQ(expected, 31) << "a poll landed inside a register block";
      continue;
    }
    EXPECT_EQ(f.address, expected);
    expected = expected == 0 ? 31 : expected - 1;
  }

  // A close from another thread while blocks are being written.
  peer_->ClearFrames();
  std::atomic<bool> stop{false};
  std::thread writer([&stop] {
    while (!stop) ALL_WriteRegisters(0, -32, 1);
  });
  ASSERT_TRUE(peer_->WaitForFrames(64, testsupport::kWaitLimitMs));
  ALL_CloseComPort();
  stop = true;
  writer.join();
  ASSERT_TRUE(peer_->WaitForDrained(testsupport::kWaitLimitMs));
  // The pseudo-terminal hands bytes on from a kernel worker, which a loaded machine may
  // run late: the rest of a frame can follow after the port looked drained. A torn frame
  // stays torn.
  EXPECT_TRUE(WaitFor([this] { return peer_->PartialBytes() == 0; })) << "a frame was torn";
  EXPECT_EQ(peer_->BadFrameCount(), 0);
  // Every block that went out came as a run 31, 30, ... (a device too slow for a
  // whole block may cut it, but only between two frames).
  int64_t previous = 0;
  for (const sim::PeerFrame& f : peer_->Frames()) {
    EXPECT_TRUE(f.address == 31 || f.address == previous - 1) << f.address << " after " << previous;
    previous = f.address;
  }
}

}  // namespace

namespace {

int64_t RefusingWrite(const uint8_t*, int64_t) { return 0; }
const RegisterTransport kRefusingTransport{"refusing port", true, RefusingWrite};

// A write that does not go through is logged under the procedure that sent it: the
// poll frame under the command frame's sender, register frames under theirs.
TEST_F(SerialLinkTest, AFailedWriteNamesItsSender) {
  const struct {
    const char* sender;
    std::function<void()> send;
  } cases[] = {
      {"ALL_SendCommandFrame", [] { ALL_SendCommandFrame(kPollCommandWord, 1); }},
      {"ALL_WriteRegisters", [] { ALL_WriteRegisters(0, -32, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    status_USB = 1;
    ActiveTransport = &kRefusingTransport;
    c.send();
    ActiveTransport = nullptr;
    status_USB = 0;
    const std::string log = testsupport::ReadAll("log.txt");
    EXPECT_NE(log.find("Error ('" + std::string(c.sender) + "') - 0 of "), std::string::npos) << log;
  }
}

}  // namespace
