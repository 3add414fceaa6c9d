// The picoammeter's auto-range, packet by packet.
#include <gtest/gtest.h>

#include <vector>

#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_autorange.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"

namespace {

using pkmtest::PkmTest;

// One decoded packet as auto-range sees it: channel 1's reading in percent of its
// range's full scale, and what marks it overloaded.
struct Packet {
  double percent;
  bool overrange = false;
  const char* overload = "";
};

struct RangeCase {
  const char* name;
  int64_t startRange;
  std::vector<Packet> packets;
  std::vector<int64_t> ranges;  // channel 1's range after each packet
  bool connected = true;
  double up = 101, down = 5;
  bool calibrated = true;   // a calibration of the instrument is in effect
};

TEST_F(PkmTest, AutoRangeMovesAfterConsecutivePackets) {
  const Packet high{101}, low{4}, normal{50};
  const RangeCase cases[] = {
      {"fifth packet at 101 %", 3, {high, high, high, high, high, high}, {3, 3, 3, 3, 4, 4}},
      {"fifth low packet", 3, {low, low, low, low, low}, {3, 3, 3, 3, 2}},
      {"exactly the thresholds count", 3, {{100}, {100}, {100}, {100}, {100}, {50}, {50}, {50}, {50}, {50}},
       {3, 3, 3, 3, 4, 4, 4, 4, 4, 3}, true, 100, 50},
      {"just inside the thresholds never counts", 3, {{99.9}, {99.9}, {99.9}, {99.9}, {99.9}, {50.1}},
       {3, 3, 3, 3, 3, 3}, true, 100, 50},
      {"4 low, 1 normal, 4 low", 3, {low, low, low, low, normal, low, low, low, low}, {3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {"an overload beats a low reading", 3,
       {{1, true}, {1, false, "OL+"}, {1, true}, {1, false, "OL-"}, {1, true}}, {3, 3, 3, 3, 4}},
      {"overload on 2 mA never counts", 7, {{1, true}, {120, true}, {1, true}, {1, true}, {1, true}, low},
       {7, 7, 7, 7, 7, 7}},
      {"low on 200 pA never counts", 0, {low, low, low, low, low, low}, {0, 0, 0, 0, 0, 0}},
      {"disconnected", 3, {high, high, high, high, high}, {3, 3, 3, 3, 3}, false},
      {"before the instrument's calibration", 3, {high, high, high, high, high, low, low, low, low, low},
       {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, true, 101, 5, false},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = "PKM600";
    status_USB = c.connected ? 1 : 0;
    PKM_CalInEffect = c.calibrated ? 1 : 0;
    upThreshold = c.up;
    downThreshold = c.down;
    measurementCount = 5;
    PKM_Ch1RangeIndex = c.startRange;
    PKM_UpdateControls();
    for (size_t k = 0; k < c.packets.size(); ++k) {
      const Packet& p = c.packets[k];
      PKM_Ch1Reading = -p.percent / 100 * kPkmFullScale[PKM_Ch1RangeIndex];  // the sign does not count
      PKM_Ch1Overrange = p.overrange ? 1 : 0;
      PKM_Ch1OverloadText = p.overload;
      PKM_AutoRangePending = 1;
      PKM_AutoRange();
      EXPECT_EQ(PKM_Ch1RangeIndex, c.ranges[k]) << "after packet " << k + 1;
      EXPECT_EQ(PKM_AutoRangePending, 0);
    }
    EXPECT_EQ(PKM_DecoderInputs.ch1Range, PKM_Ch1RangeIndex);  // every change went through the controls
  }
}

TEST_F(PkmTest, AutoRangeActsOncePerPacket) {
  activeInstrument = "PKM600";
  status_USB = 1;
  PKM_CalInEffect = 1;
  PKM_Ch1RangeIndex = 3;
  PKM_UpdateControls();
  PKM_Ch1Reading = 1.1 * kPkmFullScale[3];
  PKM_AutoRangePending = 1;
  for (int pass = 0; pass < 10; ++pass) PKM_AutoRange();
  EXPECT_EQ(PKM_AutoRangeCountCh1, 1);
  EXPECT_EQ(PKM_Ch1RangeIndex, 3);
}

TEST_F(PkmTest, GangedChannelTwoFollowsThenRunsItsOwnRule) {
  activeInstrument = "PKM620";
  status_USB = 1;
  PKM_CalInEffect = 1;
  PKM_GangRange = 1;
  PKM_Ch1RangeIndex = 3;
  PKM_Ch2RangeIndex = 3;
  PKM_UpdateControls();
  PKM_AutoRangeCountCh1 = 4;  // channel 1 moves up at this packet
  PKM_Ch2AutoRangeCount = 4;  // channel 2 would move down at this packet
  PKM_Ch1Reading = 1.5 * kPkmFullScale[3];
  PKM_Ch2Reading = 0;
  PKM_AutoRangePending = 1;
  PKM_AutoRange();
  EXPECT_EQ(PKM_Ch1RangeIndex, 4);
  // Channel 2 took index 4, then its own fifth low packet moved it down from there.
  EXPECT_EQ(PKM_Ch2RangeIndex, 3);
  EXPECT_EQ(PKM_Ch2AutoRangeCount, 0);

  // On a PKM600 channel 2's own rule never runs.
  activeInstrument = "PKM600";
  PKM_AutoRangeCountCh1 = 4;
  PKM_Ch1Reading = 1.5 * kPkmFullScale[4];
  PKM_AutoRangePending = 1;
  PKM_AutoRange();
  EXPECT_EQ(PKM_Ch1RangeIndex, 5);
  EXPECT_EQ(PKM_Ch2RangeIndex, 5);  // the gang copies
  EXPECT_EQ(PKM_Ch2AutoRangeCount, 0);
}

}  // namespace
