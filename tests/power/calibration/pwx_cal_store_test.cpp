// The PWX70's device record: its layout, and its store, commit and erase on the
// simulated instrument.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "power/calibration/pwx_cal_record.h"
#include "power/calibration/pwx_cal_state.h"
#include "power/pwx_fixture.h"
#include "power/pwx_state.h"

namespace {

using pwxtest::PwxTest;

// Checks how a PWX70 calibration record is laid out in 16-bit words and how those words reach a
// simulated instrument. A record and an identity are built into slots, which the store then sends
// two words at a time as the clock handed to each step advances, with a commit after the last
// pair. The image, the progress counter and the register image are globals shared with the code
// under test, so the image must be built before a store starts. The peer's log of register writes
// shows the order on the wire.
Pwx70CalRecord SampleRecord() {
  Pwx70CalRecord r{};
  for (int i = 0; i < 6; ++i) {
    r.Voltage.PlusAdc[i] = 30000 + i;
    r.Voltage.MinusAdc[i] = -30000 - i;
    r.Voltage.Plus[i] = 10.0 * (i + 1);
    r.Voltage.Minus[i] = -10.0 * (i + 1);
    r.Current.PlusAdc[i] = 20000 + i;
    r.Current.MinusAdc[i] = -20000 - i;
    r.Current.Plus[i] = 0.25 * (i + 1);
    r.Current.Minus[i] = std::numeric_limits<double>::quiet_NaN();
  }
  // As a 32-bit number -2 is 0xFFFFFFFE, so its two words differ and a swapped word order would
  // show.
  r.Voltage.PlusAdc[0] = -2;
  return r;
}

TEST(Pwx70CalRecordLayout, WordsOfEachValueAndTheIdentity) {
  // Filled with 9, so every 0 expected below must really have been written.
  std::vector<int64_t> slots(kPwxRecordSlots, 9);
  PWX70_BuildRecord(SampleRecord(), DeviceIdentity{"SN-1", "PWX70", "2", "ABCD2345", ""}, slots.data());
  EXPECT_EQ(slots[0], 65534) << "Range1x +ADC -2, low word";
  EXPECT_EQ(slots[1], 65535);
  EXPECT_EQ(slots[2], static_cast<int64_t>(static_cast<uint32_t>(-30000) & 0xFFFF));
  // +V 10.0 = 0x4024000000000000, least significant word first.
  EXPECT_EQ(slots[4], 0);
  EXPECT_EQ(slots[7], 0x4024);
  // A range takes 12 words: two codes of 2 words and two doubles of 4. Six ranges make 72, where
  // the current block begins.
  EXPECT_EQ(slots[12], 30001) << "Range2x";
  EXPECT_EQ(slots[72], 20000) << "current block";
  EXPECT_EQ(slots[72 + 8 + 3] & 0x7FF0, 0x7FF0) << "an unset -I is a NaN";
  for (int s = 144; s < 200; ++s) ASSERT_EQ(slots[s], 0) << s;
  // The identity text starts at slot 200 with two characters a word, the first in the low byte.
  EXPECT_EQ(slots[200], 'D' | ('e' << 8));
  EXPECT_EQ(slots[201], 'v' | ('I' << 8));
  for (int s = 256; s < kPwxRecordSlots; ++s) ASSERT_EQ(slots[s], 0) << s;

  // 110 characters at most: word 254 holds characters 109 and 110, word 255 is 0.
  const DeviceIdentity longId{std::string(100, 'S'), "PWX70", "2", "ABCD2345", ""};
  PWX70_BuildRecord(SampleRecord(), longId, slots.data());
  EXPECT_EQ(slots[254], 'S' | ('S' << 8));
  EXPECT_EQ(slots[255], 0);
}

// The simulated PWX70 on the link, its frames forgotten.
class PwxStoreTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    StartPeer();
    activeInstrument = "PWX70";
    calEraseGuard = 0x1234;
    peer_->SetEraseGuard(0x1234);
    ASSERT_EQ(ALL_OpenComPort(pwxtest::kCom, 115200), 1);
    // Opening the port may leave frames in the log; the tests index their writes from 0.
    peer_->Port().ClearFrames();
  }
};

TEST_F(PwxStoreTest, TheRecordGoesOutPairByPairAndIsCommittedAfterTheLast) {
  PWX70_BuildRecord(SampleRecord(), DeviceIdentity{"SN-1", "PWX70", "2", "ABCD2345", ""}, PWX70_CalRecordImage);
  PWX70_StartCalStore(1000);
  EXPECT_EQ(PWX70_CalStoreStep(1125), 0) << "125 ms is not more than 125 ms";
  int64_t now = 1126;
  int steps = 0;
  while (CalWritePending == 1 && steps < 200) {
    ASSERT_EQ(PWX70_CalStoreStep(now), 1);
    // The wait counts from the last step, not from the start of the store.
    EXPECT_EQ(PWX70_CalStoreStep(now + 125), 0);
    ++steps;
    now += 126;
  }
  EXPECT_EQ(steps, 128);
  EXPECT_EQ(CalStoreProgress, 512);
  // The peer receives on its own time, so the log is read only after the commit has arrived.
  ASSERT_TRUE(WaitFor([&] { return peer_->Commits() == 1; }));

  // Per step 30, 31, 1 (bit 15), 2; then the commit 30 = 508, 31 = 0, 1 (bit 13), 2.
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), 4u * 129);
  EXPECT_EQ(writes[0], (std::pair<int64_t, uint32_t>{30, 0}));
  EXPECT_EQ(writes[1], (std::pair<int64_t, uint32_t>{31, 65534u + 65536u * 65535u}));
  EXPECT_EQ(writes[2].first, 1);
  // The mask keeps bits 15, 14 and 13, so this also proves that neither erase nor commit is set
  // with the store bit.
  EXPECT_EQ(writes[2].second & 0xE000u, 0x8000u);
  EXPECT_EQ(writes[4 * 127], (std::pair<int64_t, uint32_t>{30, 508}));
  const auto commit = std::vector(writes.end() - 4, writes.end());
  EXPECT_EQ(commit[0], (std::pair<int64_t, uint32_t>{30, 508}));
  EXPECT_EQ(commit[1], (std::pair<int64_t, uint32_t>{31, 0}));
  EXPECT_EQ(commit[2].second & 0xE000u, 0x2000u);
  EXPECT_EQ(commit[3].first, 2);

  EXPECT_EQ(peer_->PairsAtLastCommit(), 128);
  const std::vector<uint16_t> kept = peer_->Record();
  for (int w = 0; w < kPwxRecordWords; ++w) ASSERT_EQ(kept[w], PWX70_CalRecordImage[w]) << w;
}

TEST_F(PwxStoreTest, AnAbandonedStoreIsNeverCommittedAndAnEraseCarriesTheGuardOnce) {
  PWX70_StartCalStore(0);
  // Progress rises by 4 a step, so 40 means ten pairs and 40 register writes; the erase therefore
  // begins at write 40.
  for (int64_t now = 200; CalStoreProgress < 40; now += 200) PWX70_CalStoreStep(now);
  PWX70_AbandonCalStore();
  // A time far past the interval shows that the store has ended and is not just waiting.
  EXPECT_EQ(PWX70_CalStoreStep(int64_t{1000000000}), 0);
  ASSERT_TRUE(WaitFor([&] { return peer_->PairsStored() == 10; }));
  EXPECT_EQ(peer_->Commits(), 0);

  PWX70_EraseDeviceCalibration();
  PWX70_SendCalCommand();
  ASSERT_TRUE(WaitFor([&] { return peer_->Erases() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return Writes().size() >= 40 + 4 + 2; }));
  const auto writes = Writes();
  const auto erase = std::vector(writes.begin() + 40, writes.begin() + 44);
  EXPECT_EQ(erase[0], (std::pair<int64_t, uint32_t>{30, 0x1234}));
  EXPECT_EQ(erase[2].second & 0x4000u, 0x4000u);
  EXPECT_EQ(RegisterImage[30], 0) << "the guard is taken back";
  EXPECT_EQ(writes.back().first, 2);
  // The command sent after the erase has the erase bit clear again, so the erase is not repeated.
  EXPECT_EQ(writes[writes.size() - 2].second & 0x4000u, 0u);
  EXPECT_EQ(peer_->Staged(), std::vector<uint16_t>(256, 0));
}

}  // namespace
