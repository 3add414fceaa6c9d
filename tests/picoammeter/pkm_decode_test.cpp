// The picoammeter packet decoder: fields, codes, the conversion, averaging, rates,
// overrange, the time stamp and the connect step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_decode.h"
#include "picoammeter/pkm_fixture.h"
#include "picoammeter/pkm_state.h"
#include "sim/pty_peer.h"

namespace {

using pkmtest::PkmTest;

// Hands one packet to the decoder as the link's reader does.
void Decode(int32_t ch1, int32_t ch2 = 0, uint16_t status = 0, uint16_t word = 0) {
  // The packet builder takes the status and calibration words first, whereas this helper puts the
  // channels first, so that most tests can leave the words at 0.
  const sim::Bytes packet = sim::MakePkmPacket(status, word, ch1, ch2);
  for (size_t i = 0; i < packet.size(); ++i) PacketBytes[i] = packet[i];
  // The decoder clears this flag when it takes a packet, so it must be set again for each one.
  PacketValidFlag = 1;
  PKM_DecodeStatusPacket();
}

// A calibration where range index `range` of both channels has the given line.
void UseLine(int64_t range, int32_t plusAdc, int32_t minusAdc, double plusI, double minusI) {
  PkmCalibrationRecord record;
  // The record's entries are not in range-index order, so the index has to go through
  // PKM_CalRangeEntry; index 1, for example, is entry Range7. The other entries keep their
  // defaults.
  for (PkmChannelCal& ch : record.Ch) ch.Range[PKM_CalRangeEntry(range)] = {plusAdc, minusAdc, plusI, minusI};
  PKM_StoreCalibration(record);
  PKM_DecoderInputs.ch1Range = range;
  PKM_DecoderInputs.ch2Range = range;
}

// The current lies on the line through the two calibration points. For the 2 nA range the slope is
// 4e-9 A over 8000000 counts, or 5e-16 A per count, so code 1000000 gives 5e-10 A. Raw values are
// 24-bit two's complement: 16777215 is -1.
TEST_F(PkmTest, DecodesCodesAndConvertsThemOnTheActiveRangesLine) {
  struct Case {
    const char* name;
    int64_t adcMode;
    int64_t range;
    int32_t plusAdc, minusAdc;
    double plusI, minusI;
    int32_t raw;
    int64_t code;
    double amps;
  };
  // With equal calibration codes the slope would divide by zero, so the points are taken at codes
  // 1 and 0: the slope is 3e-9 - 1e-9 = 2e-9 A per count, and code 10 gives 1e-9 + 10 x 2e-9 =
  // 2.1e-8 A. All-zero calibration takes the same path and ends at 0.
  const Case cases[] = {
      {"the worked example (2 nA range, entry Range7)", 16, 1, 4000000, -4000000, 2e-9, -2e-9, 1000000, 1000000,
       5e-10},
      {"all bits set", 16, 1, 4000000, -4000000, 2e-9, -2e-9, 16777215, -1, -5e-16},
      {"most negative", 16, 1, 4000000, -4000000, 2e-9, -2e-9, 8388608, -8388608, -4.194304e-9},
      {"most positive", 16, 1, 4000000, -4000000, 2e-9, -2e-9, 8388607, 8388607, 4.1943035e-9},
      {"ADC mode 14 takes codes times 4", 14, 1, 4000000, -4000000, 2e-9, -2e-9, 256, 1024, 5.12e-13},
      {"equal codes use 1 and 0", 16, 7, 5, 5, 3e-9, 1e-9, 10, 10, 2.1e-8},
      {"all-zero calibration reads 0", 16, 0, 0, 0, 0.0, 0.0, 123456, 123456, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset has to come before the row's own inputs, which are set on top of the initial
    // state.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    PKM_DecoderInputs.adcMode = c.adcMode;
    PKM_DecoderInputs.ch1Averaging = 1;
    PKM_DecoderInputs.ch2Averaging = 1;
    UseLine(c.range, c.plusAdc, c.minusAdc, c.plusI, c.minusI);
    Decode(c.raw, c.raw);
    EXPECT_EQ(PacketValidFlag, 0);
    EXPECT_EQ(PKM_Ch1AdcCode, c.code);
    EXPECT_EQ(PKM_Ch2AdcCode, c.code);
    // The tolerance is relative to the expected current, so the row that expects 0 must match
    // exactly.
    EXPECT_NEAR(PKM_Ch1Current, c.amps, std::fabs(c.amps) * 1e-12);
    EXPECT_DOUBLE_EQ(PKM_Ch1Reading, PKM_Ch1Current);
    EXPECT_EQ(PKM_NewSampleFlag, 1);
    EXPECT_EQ(PKM_AutoRangePending, 1);
  }
}

// Bit 0x1000 sets the stream flag and 0x2000 the sync flag; the low bits stay in the status word
// without touching either. Both flags are worked out anew per packet, so the second one drops sync
// again.
TEST_F(PkmTest, StatusBitsAndCalibrationWordComeFromTheFirstFourBytes) {
  Decode(0, 0, 0x3000 | 0x0005, 0xBEEF);
  EXPECT_EQ(PKM_PacketStatusWord, 0x3005);
  EXPECT_EQ(PKM_CalStreamFlag, 1);
  EXPECT_EQ(PKM_CalSyncFlag, 1);
  EXPECT_EQ(PKM_CalDataWord, 0xBEEF);
  Decode(0, 0, 0x1000, 1);
  EXPECT_EQ(PKM_CalSyncFlag, 0);
  EXPECT_EQ(PKM_CalStreamFlag, 1);
}

// The reading is converted from the mean, not from the newest code. The rate is the step from the
// previous mean, in percent of 2^23; the first packet steps from 0.
TEST_F(PkmTest, MeansGrowToTheAveragingCountAndFollowItsChanges) {
  UseLine(7, 1000, -1000, 1e-3, -1e-3);  // 1e-6 A per count
  PKM_DecoderInputs.ch1Averaging = 4;
  struct Step {
    int32_t code;
    int64_t averaging;  // in effect for this packet
    int64_t fill;
    double mean;
    double rate;        // percent of 2^23
  };
  // At 500 the window holds 200 to 500, so the mean is 350, 100 above the last. Averaging 1 cuts
  // the fill to 1; going to 2 then takes in 600 and 700, giving 650.
  const Step steps[] = {
      {100, 4, 1, 100, 100.0 / 8388608 * 100}, {200, 4, 2, 150, 50.0 / 8388608 * 100},
      {300, 4, 3, 200, 50.0 / 8388608 * 100},  {400, 4, 4, 250, 50.0 / 8388608 * 100},
      {500, 4, 4, 350, 100.0 / 8388608 * 100}, {600, 1, 1, 600, 250.0 / 8388608 * 100},
      {700, 2, 2, 650, 50.0 / 8388608 * 100},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    PKM_DecoderInputs.ch1Averaging = s.averaging;
    Decode(s.code);
    EXPECT_EQ(PKM_AverageFillA, s.fill);
    EXPECT_DOUBLE_EQ(PKM_Ch1AveragedAdcCode, s.mean);
    EXPECT_NEAR(PKM_Ch1Reading, s.mean * 1e-6, 1e-15);
    EXPECT_DOUBLE_EQ(PKM_Ch1RateOfChange, s.rate);
  }
}

TEST_F(PkmTest, TheRingIndexAdvancesBeforeTheStoreAndWraps) {
  PKM_DecoderInputs.ch1Averaging = 64;
  for (int32_t k = 1; k <= 64; ++k) Decode(k);
  EXPECT_EQ(PKM_Ch1RingIndex, 0);  // the 64th packet landed in entry 0
  EXPECT_EQ(PKM_Ch1CodeRing[0], 64);
  EXPECT_EQ(PKM_Ch1CodeRing[1], 1);
  EXPECT_DOUBLE_EQ(PKM_Ch1AveragedAdcCode, 32.5);
  // Code 65 overwrites entry 1, which held code 1: the sum goes from 2080 to 2144, and 2144 / 64 =
  // 33.5.
  Decode(65);
  EXPECT_EQ(PKM_Ch1RingIndex, 1);
  EXPECT_DOUBLE_EQ(PKM_Ch1AveragedAdcCode, 33.5);  // the oldest code fell out
}

TEST_F(PkmTest, OverrangeIsAboveOnePointZeroOneFiveTimesFullScale) {
  // A line through (+-2^21, +-X) puts code 2^20 at exactly X / 2 = 1.015 x 2 mA.
  const double atLimit = 1.015 * 2e-3;
  UseLine(7, 1 << 21, -(1 << 21), 2 * atLimit, -2 * atLimit);
  PKM_DecoderInputs.ch1Averaging = 1;
  struct Case {
    int32_t code;
    int64_t overrange;
  };
  // Each sign is tried at the limit and one count beyond it, which pins the comparison as strict
  // and on the magnitude.
  for (const Case c : {Case{1 << 20, 0}, Case{(1 << 20) + 1, 1}, Case{-(1 << 20), 0}, Case{-(1 << 20) - 1, 1}}) {
    SCOPED_TRACE(c.code);
    Decode(c.code, c.code);
    // Checks the test's own arithmetic first: unless the code at the limit converts to exactly
    // that double, the next lines would not be testing the boundary.
    ASSERT_EQ(std::fabs(PKM_Ch1Current) == atLimit, c.overrange == 0);
    EXPECT_EQ(PKM_Ch1Overrange, c.overrange);
    EXPECT_EQ(PKM_Ch2Overrange, c.overrange);
  }
}

TEST_F(PkmTest, OnlyTheFirstPacketOfAConnectionAsksForTheAutomaticStart) {
  struct Case {
    const char* name;
    int64_t state;
    int64_t autoRun;
    int64_t recording;
    int64_t stateAfter;
    int64_t pending;
  };
  // State 11 becomes 1 at the first packet even when a recording or the switched-off option holds
  // back the start. The request is then lost, not postponed, since later packets find state 1.
  // State 0 is left alone.
  const Case cases[] = {
      {"first packet", 11, 1, 0, 1, 1},
      {"already connected", 1, 1, 0, 1, 0},
      {"a recording runs", 11, 1, 1, 1, 0},
      {"auto-run off", 11, 0, 0, 1, 0},
      {"disconnected", 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstrumentState = c.state;
    PKM_DecoderInputs.autoRunOnConnect = c.autoRun;
    PKM_DecoderInputs.isRecording = c.recording;
    // Cleared by hand because the rows share their globals; the request from the first row would
    // otherwise still be standing in the second.
    PKM_AutoRunPending = 0;
    Decode(0);
    EXPECT_EQ(InstrumentState, c.stateAfter);
    EXPECT_EQ(PKM_AutoRunPending, c.pending);
  }
}

TEST_F(PkmTest, TheTimeStampCountsLocalTimeAsUtcFromOneReading) {
  plat::SetLocalTimeSourceForTest([] {
    plat::DateTime t;
    t.year = 2024, t.month = 2, t.day = 29, t.hour = 13, t.minute = 45, t.second = 30, t.millisecond = 123;
    return t;
  });
  // The clock's fields are counted as though they were UTC, with no zone offset, so the expected
  // number holds on a machine in any time zone.
  Decode(0);
  EXPECT_EQ(PKM_PacketTimeMs, 1709214330123);
}

TEST(PkmParse, RejectsPacketsOfTheWrongSizeOrSum) {
  sim::Bytes good = sim::MakePkmPacket(0x1000, 0x1234, -2, 3, 4);
  PkmPacket p;
  ASSERT_TRUE(PKM_ParseStatusPacket(good.data(), good.size(), &p));
  EXPECT_EQ(p.status, 0x1000);
  EXPECT_EQ(p.calWord, 0x1234);
  // The parser hands out the 24 raw bits unsigned, so -2 appears as 0xFFFFFE; giving it a sign is
  // left to the decoding step.
  EXPECT_EQ(p.ch1Raw, 0xFFFFFEu);
  EXPECT_EQ(p.ch2Raw, 3u);
  EXPECT_FALSE(PKM_ParseStatusPacket(good.data(), 15, &p));
  const sim::Bytes bad = sim::Corrupted(good);
  EXPECT_FALSE(PKM_ParseStatusPacket(bad.data(), bad.size(), &p));
}

}  // namespace
