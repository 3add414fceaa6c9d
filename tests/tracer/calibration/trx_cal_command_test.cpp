// The calibration command sender on the simulated instrument: what each setting puts
// on the wire, the requests that travel in one block only, and no link.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/settings.h"
#include "tracer/calibration/trx_cal_fixture.h"
#include "tracer/calibration/trx_cal_command.h"
#include "tracer/trx_state.h"

namespace trxtest {
namespace {

using CalCommandTest = CalWindowTest;

// The cases share the program's global settings and run in table order, so a value set in one case
// stays in force for the later ones unless they change it.
TEST_F(CalCommandTest, EachSettingOnTheWire) {
  ConnectSim();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void(const Block&)> check;
  };
  // In the two rate cases a fifth of the rate gives about five times the count in register 2: 469
  // at 50 and 2344 at 10.
  const Case cases[] = {
      {"rate 50", [] { TRX_CalRate = 50.0; }, [](const Block& b) { EXPECT_EQ(b[2], 469u); }},
      {"rate 10", [] { TRX_CalRate = 10.0; }, [](const Block& b) { EXPECT_EQ(b[2], 2344u); }},
      {"codes -1, -8388607, 0, 8388607",
       [] {
         TRX_CalDacCode = -1;
         TRX_CalLimitCode = -8388607;
         TRX_DacCodeScratch = 0;
         TRX_CollectorCurrentLimitPosCode = 8388607;
       },
       [](const Block& b) {
         // A negative code travels as 4294967295 plus the code, one below its two's complement: -1
         // gives 4294967294 and -8388607 gives 4286578688. Zero and positive codes travel
         // unchanged.
         EXPECT_EQ(b[12], 4294967294u);
         EXPECT_EQ(b[13], 4286578688u);
         EXPECT_EQ(b[14], 0u);
         EXPECT_EQ(b[15], 8388607u);
       }},
      {"ForceActive, ForceOff, DAC codes",
       [] {
         TRX_CalBaseDriveMode = "ForceActive";
         TRX_CalClampMode = "ForceOff";
         TRX_CalDacCode1 = 5810;
         TRX_CalDacCode2 = 650;
       },
       [](const Block& b) {
         for (int bit : {5, 9}) EXPECT_TRUE(Bit(b[1], bit)) << bit;
         for (int bit : {6, 7, 8, 10}) EXPECT_FALSE(Bit(b[1], bit)) << bit;
         // The two codes cross over: TRX_CalDacCode1 lands in register 17 and TRX_CalDacCode2 in
         // register 16.
         EXPECT_EQ(b[17], 5810u);
         EXPECT_EQ(b[16], 650u);
         EXPECT_EQ(b[18], 108u);
         EXPECT_EQ(b[19], 100u);
       }},
      {"Continuous, ClampOff",
       [] {
         TRX_CalBaseDriveMode = "Continuous";
         TRX_CalClampMode = "ClampOff";
       },
       [](const Block& b) {
         // Bits 5 and 9 were set by the case before, so this also proves that a known text clears
         // the bits of the former mode.
         for (int bit = 5; bit <= 10; ++bit) EXPECT_FALSE(Bit(b[1], bit)) << bit;
         EXPECT_EQ(b[18], 65535u);
         EXPECT_EQ(b[19], 1u);
       }},
      {"unknown texts keep their bits",
       [] {
         TRX_CalBaseDriveMode = "ForceIdle";
         TRX_CalClampMode = "ClampOnIdle";
         // This send puts bits 6 and 10 into the registers first. The texts set after it match no
         // mode, "forceactive" because of its case, so the checked send must leave both bits as
         // they were.
         TRX_SendCalibrationCommand();
         TRX_CalBaseDriveMode = "forceactive";
         TRX_CalClampMode = "Clamp";
       },
       [](const Block& b) {
         EXPECT_TRUE(Bit(b[1], 6));
         EXPECT_TRUE(Bit(b[1], 10));
         EXPECT_FALSE(Bit(b[1], 5));
       }},
      {"pulsed collector, ranges, polarity, current output",
       [] {
         TRX_CalPulseMode = "Pulsed";
         TRX_CollectorRange = 2;
         TRX_BaseCurrentRange = 1;
         collectorSupplyPolarity = "Negative";
         outputMode = "I";
         TRX_CalPeriodCount = 10;
         TRX_CalPeriodCountB = 100;
       },
       [](const Block& b) {
         EXPECT_TRUE(Bit(b[1], 11));
         EXPECT_EQ(b[22], 104u);
         EXPECT_EQ(b[23], 2u);
         EXPECT_EQ(b[24], 1u);
         EXPECT_EQ(b[25], 1u);
         EXPECT_EQ(b[26], 1u);
         EXPECT_EQ(b[3], 10u);
         EXPECT_EQ(b[5], 100u);
         // Pairs of register number and expected value. The number is streamed because one loop
         // checks twelve registers.
         const uint32_t timing[][2] = {{4, 108}, {6, 100}, {7, 107}, {8, 92}, {9, 108}, {10, 103}, {11, 108},
                                       {20, 100}, {21, 107}, {27, 104}, {28, 96}, {29, 103}};
         for (const auto& [reg, value] : timing) EXPECT_EQ(b[reg], value) << "register " << reg;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // Cleared after the setter and before the send, so that the wait below is not met by a block
    // of an earlier case.
    peer_->Peer().ClearFrames();
    TRX_SendCalibrationCommand();
    ASSERT_TRUE(WaitForBlocks(1));
    c.check(BlocksSent().back());
  }
  // The decoder scales the readings of this block's timing and collector range.
  EXPECT_EQ(TRX_SampleSumCount1, 5);
  EXPECT_EQ(TRX_SampleSumCount3, 5);
  EXPECT_EQ(TRX_CurrentSampleCount, 5);
  // The last case chose collector range 2, so this check depends on that case staying last.
  EXPECT_EQ(TRX_DecoderRange, 2);
}

TEST_F(CalCommandTest, RequestsTravelInOneBlock) {
  ConnectSim();
  TRX_HvOnOff = "On";
  TRX_RunStopRequest = "Run";
  TRX_StartStopRequest = "Start";
  TRX_CalEraseRequest = 1;
  TRX_CalUploadFlag = 1;
  // Four sends: the first carries the requests, the second shows them gone, and the last two run
  // with the text "Idle".
  TRX_SendCalibrationCommand();
  TRX_SendCalibrationCommand();
  TRX_RunStopRequest = "Idle";
  TRX_SendCalibrationCommand();
  TRX_SendCalibrationCommand();
  ASSERT_TRUE(WaitForBlocks(4));
  const std::vector<Block> blocks = BlocksSent();
  const uint32_t guard = static_cast<uint32_t>(trxCalEraseGuard);
  for (int bit : {0, 2, 14, 15, 16}) EXPECT_TRUE(Bit(blocks[0][1], bit)) << bit;
  EXPECT_EQ(blocks[0][30], guard);
  // Bit 16 follows the high-voltage setting and stays in every block, while the request bits and
  // the erase guard in register 30 are gone after the first. "Idle" sets none of bits 0 to 3.
  for (size_t k = 1; k < 4; ++k) {
    SCOPED_TRACE(k);
    for (int bit : {0, 1, 2, 3, 14, 15}) EXPECT_FALSE(Bit(blocks[k][1], bit)) << bit;
    EXPECT_TRUE(Bit(blocks[k][1], 16));
    EXPECT_EQ(blocks[k][30], 0u);
  }
  EXPECT_EQ(TRX_RunStopRequest, "Idle");   // kept: it is a state, not a request
  EXPECT_EQ(TRX_StartStopRequest, "");
  // Four blocks were taken but only one erase happened, because the later blocks repeat neither
  // the request nor the guard.
  EXPECT_EQ(peer_->Erases(), 1);

  TRX_HvOnOff = "Off";
  peer_->Peer().ClearFrames();
  TRX_SendCalibrationCommand();
  ASSERT_TRUE(WaitForBlocks(1));
  EXPECT_FALSE(Bit(BlocksSent()[0][1], 16));
  EXPECT_TRUE(WaitFor([&] { return !peer_->HvOn(); }));
}

TEST_F(CalCommandTest, WithoutLinkNothingIsSentAndRequestsAreConsumed) {
  // The link is opened and then taken down again, the service before its port, so the send meets a
  // link that was lost.
  ConnectSim();
  ALL_EndUsbComService();
  ALL_CloseComPort();
  ASSERT_EQ(status_USB, 0);
  peer_->Peer().ClearFrames();
  TRX_RunStopRequest = "Run";
  TRX_CalEraseRequest = 1;
  TRX_CalUploadFlag = 1;
  TRX_CalDacCode1 = 1234;
  TRX_SendCalibrationCommand();
  // Requests are dropped even though no block carried them, so a run, erase or upload asked for
  // without a link cannot start later by itself.
  EXPECT_EQ(TRX_RunStopRequest, "");
  EXPECT_EQ(TRX_CalEraseRequest, 0);
  EXPECT_EQ(TRX_CalUploadFlag, 0);
  // Settings, unlike requests, still reach the register image without a link: code 1234 is kept in
  // register 17.
  EXPECT_EQ(RegisterImage[17], 1234);
  EXPECT_FALSE(Bit(static_cast<uint32_t>(RegisterImage[1]), 0));
  EXPECT_FALSE(Bit(static_cast<uint32_t>(RegisterImage[1]), 15));
  EXPECT_EQ(RegisterImage[30], 0);   // the guard does not wait for the next link
  // The absence of a block can only be shown by waiting, so a stray one gets 50 ms to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(BlocksSent().empty());
}

}  // namespace
}  // namespace trxtest
