// The curve tracer's register block, built with the port closed (the image is filled
// and the requests consumed, nothing is sent): timing sets, limit and level codes,
// the control word's requests and one-shot bits, the idle block, the pulse toggles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_state.h"

namespace {

// Checks how step settings and calibration become numbers in RegisterImage. The register tests
// write slot 0 of the TRX_Step arrays and the calibration globals, call
// TRX_SendSweepConfiguration(0) and read the image back. The image survives from one send to the
// next, and some tests depend on that: they send more than once to see which codes and control
// bits are kept. The idle block goes through its own function, and the pulse toggles are tested on
// the two pulse lengths alone.
class TracerConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // A plain calibration: 1000 codes per volt, 5e7 codes per ampere (range 0),
    // 1e4 DAC codes per volt, 1e10 DAC codes per ampere (base range 0).
    TRX_CalVcLimitGain = 1000.0;
    TRX_IcCodeRange0Gain = 5e7;
    TRX_CalIdleVoltGain = TRX_CalActiveVoltGain = 1e4;
    TRX_CalIdleCurrent0Gain = TRX_CalActiveCurrent0Gain = 1e10;
    TRX_SweepSampleRate = 50.0;
    // With the gains above, 5 V gives code 5000 and 1 mA gives 50000, the limit codes expected in
    // registers 13 and 15.
    TRX_StepCollectorMaxVoltage[0] = 5.0;
    TRX_StepCollectorMaxCurrent[0] = 0.001;
    TRX_StepBaseGateOutputMode[0] = "I";
    TRX_StepBaseGateClampMode[0] = "ClampOnIdle";
    TRX_StepExtra3[0] = 1.0;
    TRX_StepExtra4[0] = 10.0;
  }

  static int64_t Bit(int64_t n) { return (RegisterImage[1] >> n) & 1; }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(TracerConfigTest, RegistersOfOneStep) {
  struct Reg {
    int64_t address, value;
  };
  struct Case {
    const char* what;
    void (*set)();
    std::vector<Reg> want;
  };
  // The lower limit is stored as 4294967295 minus the code, so 5 V gives 4294962295 in register 12
  // and 5000 in register 13. With gain 1e7 the code would be 5e7 and stops at 8388607, whose lower
  // form is 0xFF800000. An offset of -0.3 gets the bias first: 4294967294.7 rounds to 4294967295,
  // where rounding first would give 0. At 5 Hz register 2 holds the 10 Hz value, 2344, while
  // registers 3 and 5 still follow 5 Hz.
  const Case cases[] = {
      {"80 us base pulse, continuous collector",
       [] { TRX_StepBaseGatePulseLength[0] = 8e-05; },
       {{7, 102}, {9, 103}, {11, 104}, {18, 103}, {21, 102}, {22, 98}, {4, 104}, {29, 103}}},
      {"both continuous: 300 us set, base pulse registers off",
       [] {},
       {{7, 107}, {11, 108}, {18, 65535}, {19, 1}, {22, 98}, {27, 104}, {28, 96}}},
      {"collector pulse of 300 us", [] { TRX_StepCollectorPulseLength[0] = 0.0003; }, {{22, 104}, {18, 65535}}},
      {"50 Hz", [] {}, {{2, 469}, {3, 50}, {5, 500}}},
      {"5 Hz: the period register stops at 10 Hz, the others do not",
       [] { TRX_SweepSampleRate = 5.0; },
       {{2, 2344}, {3, 5}, {5, 50}}},
      {"+5 V", [] {}, {{12, 4294967295 - 5000}, {13, 5000}, {25, 0}}},
      {"-5 V: the same limits, negative polarity",
       [] { TRX_StepCollectorMaxVoltage[0] = -5.0; },
       {{12, 4294967295 - 5000}, {13, 5000}, {25, 1}}},
      {"limits stop at 8388607 each way", [] { TRX_CalVcLimitGain = 1e7; }, {{12, 0xFF800000}, {13, 8388607}}},
      {"-0.3 biased before rounding (half away from zero)",
       [] { TRX_CalVcLimitGain = 0.0, TRX_CalVcLimitOffset = -0.3; },
       {{12, 4294967295}, {13, 4294967295}}},
      {"a calibration that is not a number gives code 0",
       [] { TRX_CalVcLimitGain = kNaN, TRX_CalActiveCurrent0Gain = kNaN; },
       {{12, 0}, {13, 0}, {17, 0}}},
      {"collector current limits, range 0", [] {}, {{14, 4294967295 - 50000}, {15, 50000}}},
      {"base current levels stay signed in their slots",
       [] { TRX_StepBaseGateOffsetCurrent[0] = -1e-5, TRX_StepBaseGateActiveCurrent[0] = 2.5e-6; },
       {{16, -100000}, {17, 25000}, {24, 0}, {26, 1}}},
      {"a huge level saturates", [] { TRX_StepBaseGateActiveCurrent[0] = 1e9; }, {{17, 2147483647}}},
      {"voltage mode uses the volt pairs",
       [] {
         TRX_StepBaseGateOutputMode[0] = "V";
         TRX_StepBaseGateOffsetVoltage[0] = 0.5, TRX_StepBaseGateActiveVoltage[0] = -1.25;
       },
       {{16, 5000}, {17, -12500}, {26, 0}}},
      {"only \"V\" itself is voltage mode",
       [] {
         TRX_StepBaseGateOutputMode[0] = "v";
         // 1e-6 A at 1e10 codes per ampere gives the expected 10000, so the current pair was used.
         TRX_StepBaseGateActiveCurrent[0] = 1e-6;
       },
       {{17, 10000}, {26, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Called by hand to undo the previous row, whose gains or rates would otherwise carry over.
    SetUp();
    c.set();
    TRX_SendSweepConfiguration(0);
    for (const Reg& r : c.want) EXPECT_EQ(RegisterImage[r.address], r.value) << "register " << r.address;
  }
}

TEST_F(TracerConfigTest, CurrentLimitsOfAnUnknownRangeKeepTheLastCodes) {
  TRX_SendSweepConfiguration(0);
  TRX_CollectorRange = 7;
  // In range 0 this would give 100000, so a 50000 afterwards can only be the code left by the
  // first send.
  TRX_StepCollectorMaxCurrent[0] = 0.002;
  TRX_SendSweepConfiguration(0);
  EXPECT_EQ(RegisterImage[15], 50000);
  EXPECT_EQ(RegisterImage[14], 4294967295 - 50000);
}

TEST_F(TracerConfigTest, ControlWordRequestsAndOneShotBits) {
  TRX_StepBaseGatePulseLength[0] = 8e-05;
  TRX_StepCollectorPulseLength[0] = 0.0003;
  TRX_RunStopRequest = "Idle";
  TRX_StartStopRequest = "start";
  TRX_HvOnOff = "ON";
  TRX_ControlBit13Request = 1;
  TRX_CalEraseRequest = 1;
  TRX_CalUploadFlag = 1;
  RegisterImage[1] = 0x63;  // bits 0, 1, 5, 6 from before
  TRX_SendSweepConfiguration(0);
  EXPECT_EQ(TRX_RunStopRequest, "Idle");  // neither run nor stop: kept, bits 0 and 1 clear
  EXPECT_EQ(TRX_StartStopRequest, "");
  EXPECT_EQ(TRX_ControlBit13Request, 0);
  EXPECT_EQ(TRX_CalEraseRequest, 0);
  EXPECT_EQ(TRX_CalUploadFlag, 0);
  // After the send: bits 0-3 and 15 cleared, 13 and 14 kept until the next block.
  EXPECT_EQ(RegisterImage[1], (1 << 7) | (1 << 10) | (1 << 11) | (1 << 13) | (1 << 14) | (1 << 16));
  EXPECT_EQ(RegisterImage[30], 0);  // the erase guard does not stay behind

  TRX_StepBaseGateClampMode[0] = "ForceOn";  // bit 10 of the clamp on idle stays
  TRX_HvOnOff = "Standby";                   // neither on nor off: bit 16 unchanged
  RegisterImage[30] = 123;                   // an upload offset stays
  TRX_SendSweepConfiguration(0);
  // ForceOn sets bit 8 and clears bit 9 without touching bit 10. Bits 13 and 14 drop because the
  // first send consumed their requests.
  EXPECT_EQ((std::vector<int64_t>{Bit(8), Bit(9), Bit(10), Bit(13), Bit(14), Bit(16)}),
            (std::vector<int64_t>{1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(RegisterImage[30], 123);

  TRX_StepBaseGateClampMode[0] = "ForceOff";
  TRX_HvOnOff = "off";
  TRX_SendSweepConfiguration(0);
  EXPECT_EQ((std::vector<int64_t>{Bit(8), Bit(9), Bit(10), Bit(16)}), (std::vector<int64_t>{0, 1, 1, 0}));
  // An unknown clamp mode clears all three clamp bits, unlike an unknown HV word, which leaves bit
  // 16 as it was.
  TRX_StepBaseGateClampMode[0] = "something";
  TRX_SendSweepConfiguration(0);
  EXPECT_EQ((std::vector<int64_t>{Bit(8), Bit(9), Bit(10)}), (std::vector<int64_t>{0, 0, 0}));
}

TEST_F(TracerConfigTest, IdleBlockLimitsTheSampleRateSetting) {
  struct Case {
    double setting, limited;
  };
  // The range is 10 to 100 Hz, and a rate that is not a number ends at 10.
  for (const Case& c : {Case{150.0, 100.0}, Case{5.0, 10.0}, Case{50.0, 50.0}, Case{kNaN, 10.0}}) {
    SetUp();
    sampleRate = c.setting;
    TRX_SendIdleConfiguration();
    // The limited rate is written back to the setting itself as well as to the sweep's rate.
    EXPECT_EQ(sampleRate, c.limited);
    EXPECT_EQ(TRX_SweepSampleRate, c.limited);
  }
  EXPECT_EQ(TRX_RunStopRequest, "");  // consumed by the block
  EXPECT_EQ(TRX_HvOnOff, "On");
  // The idle block overwrites slot 0 of the step arrays: the 5 V from SetUp is gone, so a step
  // kept there does not outlive an idle block.
  EXPECT_EQ(TRX_StepCollectorMaxVoltage[0], 30.0);
  EXPECT_EQ(RegisterImage[22], 104);
}

TEST_F(TracerConfigTest, PulseLengthButtonsCycle) {
  struct Case {
    double pulse, partner, pulseAfter, partnerAfter;
  };
  // Columns are the pressed button's pulse and the other generator's, before and after. A pulsed
  // partner takes the new length when that is 80 or 300 us; a change to continuous affects the
  // pressed button's generator alone.
  const Case cases[] = {
      {0.0, 0.0003, 8e-05, 8e-05},       // continuous -> 80 us; a 300 us partner follows
      {0.0, 0.0, 8e-05, 0.0},            // a continuous partner stays
      {8e-05, 8e-05, 0.0003, 0.0003},    // 80 us -> 300 us
      {0.0003, 0.0003, 0.0, 0.0003},     // 300 us -> continuous, partner unchanged
      {7.2e-05, 0.0, 0.0, 0.0},          // exactly 72 us counts as "other"
  };
  for (const Case& c : cases) {
    collectorSupplyPulseLength = c.pulse, stepGeneratorPulseLength = c.partner;
    TRX_ToggleCollectorPulse();
    EXPECT_EQ(collectorSupplyPulseLength, c.pulseAfter) << c.pulse << " / " << c.partner;
    EXPECT_EQ(stepGeneratorPulseLength, c.partnerAfter) << c.pulse << " / " << c.partner;
    // The same row with the roles swapped. Both lengths are set again because the first toggle may
    // have changed them.
    stepGeneratorPulseLength = c.pulse, collectorSupplyPulseLength = c.partner;
    TRX_ToggleBasePulse();
    EXPECT_EQ(stepGeneratorPulseLength, c.pulseAfter);
    EXPECT_EQ(collectorSupplyPulseLength, c.partnerAfter);
  }
}

}  // namespace
