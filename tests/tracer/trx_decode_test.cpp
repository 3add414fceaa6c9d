// The curve tracer's status frames: fields and readings of known frames, the ramp and
// entry counting of the receive arrays and their limits, and the copy into the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "app/globals.h"
#include "core/core_state.h"
#include "links/links_state.h"
#include "tracer/trx_decode.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"

namespace {

using Frame = std::array<uint8_t, 32>;

Frame MakeFrame(uint16_t status, int32_t ic, int32_t vc, int32_t vr, int32_t vb, uint16_t cal = 0) {
  Frame f{};
  auto put32 = [&f](size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (size_t k = 0; k < 4; ++k) f[at + k] = static_cast<uint8_t>(u >> (24 - 8 * k));
  };
  f[0] = static_cast<uint8_t>(status >> 8), f[1] = static_cast<uint8_t>(status);
  f[2] = static_cast<uint8_t>(cal >> 8), f[3] = static_cast<uint8_t>(cal);
  put32(4, ic), put32(8, vc), put32(12, vr), put32(16, vb);
  return f;
}

class TracerDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    TRX_SampleSumCount1 = 5;   // VC
    TRX_SampleSumCount2 = 1;   // VR
    TRX_SampleSumCount3 = 4;   // VB
    TRX_CurrentSampleCount = 5;
    TRX_DecoderVGain = 0.001;
    TRX_DecoderVOffset = 0.5;
    TRX_DecoderVbGain = 0.0001;
    TRX_DecoderRange = 1;
    TRX_DecoderIcGain[1] = 2e-7;
    TRX_DecoderIcOffset[1] = 1e-6;
  }

  // Decodes a frame through PacketBytes, as the service thread hands it over.
  static void Decode(const Frame& f) {
    for (size_t i = 0; i < f.size(); ++i) PacketBytes[i] = f[i];
    PacketValidFlag = 1;
    TRX_DecodeStatusPacket();
  }

  static Frame Ramp(uint16_t runState, int32_t vcCode) { return MakeFrame(runState | 4, 0, vcCode * 5, 0, 0); }
};

TEST_F(TracerDecodeTest, FieldsAndReadingsOfKnownFrames) {
  struct Case {
    const char* what;
    Frame frame;
    double vc, vr, vb, ic;
    int64_t hv, stop;
    const char* state;
  };
  const Case cases[] = {
      {"idle, HV off, all zero", MakeFrame(0x0000, 0, 0, 0, 0), 0.5, 0.5, 0.0, 1e-6, 0, 0, "Idling"},
      {"sums divided as reals, then scaled", MakeFrame(0x0004, 5002, 10003, 7, 1234), 2.5006, 0.507, 0.03085,
       1e-6 + 1000.4 * 2e-7, 1, 0, "Idling"},
      {"VC bytes FF FF FF FE are -2", MakeFrame(0x0001, -5, -2, -1, -4), 0.4996, 0.499, -0.0001, 1e-6 - 2e-7, 0, 0,
       "Pre-ramp"},
      {"0x8026: ramping, HV on, stop code 2, marker", MakeFrame(0x8026, 0, 0, 0, 0), 0.5, 0.5, 0.0, 1e-6, 1, 2,
       "Ramping"},
      {"stop code 15, stopping", MakeFrame(0x00F7, 0, 0, 0, 0), 0.5, 0.5, 0.0, 1e-6, 1, 15, "Stopping"},
      {"largest positive sums", MakeFrame(0x0000, 2147483647, 2147483647, 0, 0), 0.5 + 2147483647 / 5.0 * 0.001,
       0.5, 0.0, 1e-6 + 2147483647 / 5.0 * 2e-7, 0, 0, "Idling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.frame);
    EXPECT_EQ(PacketValidFlag, 0);
    EXPECT_EQ(TRX_NewPacketFlag, 1);
    EXPECT_NEAR(TRX_LiveVC, c.vc, 1e-9);
    EXPECT_NEAR(TRX_LiveVR, c.vr, 1e-9);
    EXPECT_NEAR(TRX_LiveVB, c.vb, 1e-9);
    EXPECT_NEAR(TRX_LiveIC, c.ic, 1e-12);
    EXPECT_EQ(TRX_HvOn, c.hv);
    EXPECT_EQ(TRX_StopCode, c.stop);
    EXPECT_EQ(TRX_DeviceRunState, c.state);
  }
  // The one ramping frame (after the pre-ramp one: ramp 1, entry 0) is stored without
  // its marker bit.
  EXPECT_EQ(TRX_RxStatus[1][0], 0x0026);
}

TEST_F(TracerDecodeTest, ZeroDivisorsBecomeOneAndAnUnknownRangeKeepsTheCurrent) {
  TRX_SampleSumCount1 = 0;
  TRX_CurrentSampleCount = 0;
  Decode(MakeFrame(0, 10, 2000, 0, 0));
  EXPECT_EQ(TRX_SampleSumCount1, 1);
  EXPECT_EQ(TRX_CurrentSampleCount, 1);
  EXPECT_NEAR(TRX_LiveVC, 2.5, 1e-12);
  EXPECT_NEAR(TRX_LiveIC, 1e-6 + 10 * 2e-7, 1e-15);

  const double current = TRX_LiveIC;
  TRX_DecoderRange = 4;
  Decode(MakeFrame(0, 99999, 4000, 0, 0));
  EXPECT_EQ(TRX_LiveIC, current);
  EXPECT_NEAR(TRX_LiveVC, 4.5, 1e-12);  // the voltages still follow
}

TEST_F(TracerDecodeTest, RampsAndEntriesOfARun) {
  TRX_RxStep = TRX_RxEntry = -1;  // as a run start leaves them
  TRX_StepBaseGateActiveCurrent[0] = 1e-5;
  TRX_StepBaseGateActiveVoltage[1] = 2.0;

  Decode(Ramp(kTrxRamping, 100));  // ramping without a pre-ramp: stored at [0][0]
  EXPECT_EQ(TRX_RxStep, -1);
  EXPECT_EQ(TRX_RxEntry, 0);
  EXPECT_NEAR(TRX_RxVC[0][0], 0.6, 1e-12);

  for (uint16_t state : {kTrxPreRamp, kTrxRamping, kTrxRamping, kTrxRamping, kTrxStopping, kTrxIdling,
                         kTrxPreRamp, kTrxPreRamp, kTrxRamping, kTrxRamping}) {
    Decode(Ramp(state, 1000 * (TRX_RxEntry + 2)));
  }
  EXPECT_EQ(TRX_RxStep, 1);
  EXPECT_EQ(TRX_RxEntry, 1);
  EXPECT_EQ(TRX_RxCount[0], 2);  // the first ramp: entries 0, 1, 2 (entry 0 written again)
  EXPECT_EQ(TRX_RxCount[1], 1);
  EXPECT_NE(TRX_RxVC[0][0], 0.6);
  EXPECT_EQ(TRX_RxTIB[0][2], 1e-5);
  EXPECT_EQ(TRX_RxTVB[1][1], 2.0);
  EXPECT_EQ(TRX_RxIR[1][1], 0.0);
  EXPECT_EQ(TRX_RxIB[1][1], 0.0);
  EXPECT_EQ(TRX_RunTruncated, 0);
}

// Samples beyond the arrays are dropped and the run marked, never written over the
// last entry or the last step.
TEST_F(TracerDecodeTest, FullReceiveArraysStopStoring) {
  TRX_RxStep = 0;
  TRX_RxEntry = kTrxLastRxEntry - 1;
  TRX_PrevDeviceRunState = "Ramping";
  Decode(Ramp(kTrxRamping, 7));       // entry 10000, the last slot
  EXPECT_EQ(TRX_RxCount[0], kTrxLastRxEntry);
  const double last = TRX_RxVC[0][kTrxLastRxEntry];
  Decode(Ramp(kTrxRamping, 8));       // entry 10001: dropped
  EXPECT_EQ(TRX_RxVC[0][kTrxLastRxEntry], last);
  EXPECT_EQ(TRX_RxCount[0], kTrxLastRxEntry);
  EXPECT_EQ(TRX_RunTruncated, 1);

  TRX_RunTruncated = 0;
  TRX_RxStep = kTrxLastStep;          // the 26th ramp of a run
  TRX_RxCount[kTrxLastStep] = 3;
  TRX_RxVC[kTrxLastStep][0] = 42.0;
  Decode(Ramp(kTrxPreRamp, 0));
  Decode(Ramp(kTrxRamping, 9));
  EXPECT_EQ(TRX_RxStep, kTrxSteps);
  EXPECT_EQ(TRX_RxVC[kTrxLastStep][0], 42.0);
  EXPECT_EQ(TRX_RxCount[kTrxLastStep], 3);
  EXPECT_EQ(TRX_RunTruncated, 1);
}

TEST_F(TracerDecodeTest, CopyTakesNewEntriesAndTheLastOneAgain) {
  TRX_RxCount[0] = 0;  // only entry 0: nothing to copy yet
  TRX_RxVC[0][0] = 1.0;
  TRX_CopyNewSamplesToRun();
  EXPECT_EQ(TRX_RunCount[0], 0);
  EXPECT_EQ(TRX_RunVC_V[0][0], 0.0);

  TRX_RxCount[3] = 2;
  for (int j = 0; j <= 2; ++j) TRX_RxIC[3][j] = 0.1 * (j + 1);
  TRX_CopyNewSamplesToRun();
  EXPECT_EQ(TRX_RunCount[3], 2);
  EXPECT_EQ(TRX_RunIC_A[3][2], 0.30000000000000004);

  TRX_RxIC[3][2] = 0.35;  // rewritten since the copy
  TRX_RxCount[3] = 4;
  TRX_RxIC[3][4] = 0.5;
  TRX_CopyNewSamplesToRun();
  EXPECT_EQ(TRX_RunCount[3], 4);
  EXPECT_EQ(TRX_RunIC_A[3][2], 0.35);
  EXPECT_EQ(TRX_RunIC_A[3][4], 0.5);
}

// The check word the serial link tests: a hand-computed frame passes, a change of any
// byte (words and check word alike) fails.
TEST(TracerFrameCheck, SumOfTheWordsPlusBiasClosesTheFrame) {
  Frame f = MakeFrame(0x0102, 0x03040506, 0, 0, 0);
  // 0x0102 + 0x0304 + 0x0506 + 0x5555 = 0x5E61
  f[30] = 0x5E, f[31] = 0x61;
  EXPECT_TRUE(TRX_CheckStatusFrame(f.data()));
  for (const size_t at : {size_t{0}, size_t{5}, size_t{29}, size_t{30}, size_t{31}}) {
    Frame bad = f;
    bad[at] ^= 0x01;
    EXPECT_FALSE(TRX_CheckStatusFrame(bad.data())) << "byte " << at;
  }
}

TEST(TracerFrameParse, RejectsWhatIsNotAFrame) {
  const Frame f = MakeFrame(0x1234, 1, 2, 3, 4, 0x4142);
  TrxStatusFrame out;
  EXPECT_FALSE(TRX_ParseStatusFrame(f.data(), 31, &out));
  EXPECT_FALSE(TRX_ParseStatusFrame(nullptr, 32, &out));
  ASSERT_TRUE(TRX_ParseStatusFrame(f.data(), 32, &out));
  EXPECT_EQ(out.status, 0x1234);
  EXPECT_EQ(out.calWord, 0x4142);
  EXPECT_EQ((std::array<int32_t, 4>{out.icSum, out.vcSum, out.vrSum, out.vbSum}),
            (std::array<int32_t, 4>{1, 2, 3, 4}));
}

}  // namespace
