// Generator settings -> the registers the instrument receives, and the point scaling.
#include "signature/sgx_generator.h"

#include <map>
#include <string>
#include <vector>

#include "sgx_fixture.h"
#include "signature/calibration/sgx_calibration.h"

namespace {

using sgxtest::Frame;
using sgxtest::SgxTest;
using Registers = std::map<int64_t, int64_t>;

// Drives SGX_SendGeneratorSettings against the fake D2XX device and compares the register frames
// it writes, and the scaling globals it leaves behind, with worked values. Inputs go in through
// the applied settings, the bias globals and RegisterImage; results come back from the bytes the
// fake recorded. SetUp opens the link directly rather than running the connection sequence, so a
// test's first send is also the first generator traffic on the device. The level table must hold
// the wizard's codes before a send, because the expected levels derive from them.
class SgxGeneratorTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
    // before the device is used.
    if (HasFatalFailure()) return;
    fake_.AddDevice(sgxtest::kVid, sgxtest::kPid);
    SGX_OpenFtdi(kSgxOpenBaud);
    ASSERT_EQ(status_USB, 1);
    // The wizard's codes in the level table; bias gain and midpoint as each case says.
    SgxCalibrationValues values;
    // The derivation works on a copy of the current table, so rows it does not set return
    // unchanged when the copy is written back.
    std::copy(std::begin(SgxGeneratorLevelTable), std::end(SgxGeneratorLevelTable), values.levels);
    std::vector<std::string> log;
    SGX_DeriveCalibration(SGX_ParseCalibrationText(sgxtest::kDefaultCalibration), &values, &log);
    std::copy(std::begin(values.levels), std::end(values.levels), SgxGeneratorLevelTable);
  }

  // The frames of one call of SGX_SendGeneratorSettings.
  std::vector<Frame> Send() {
    // The fake's record also holds the bytes of earlier sends, so the frame count before the call
    // marks where its own frames begin.
    const size_t before = WrittenFrames().size();
    SGX_SendGeneratorSettings();
    const std::vector<Frame> all = WrittenFrames();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

// Register 4 is a fifth of the span between the positive and negative codes of the range: at 200
// mV 0.2 x (29550 + 27575) = 11425, at 2000 mV 0.2 x (28945 + 27015) = 11192. Register 5 is the 0
// V code, 1110.
TEST_F(SgxGeneratorTest, AppliedSettingsBecomeRegisters) {
  struct Case {
    const char* what;
    const char* model;
    float amplitude, ohms, hz, bias;
    float biasGain, biasMidpoint;
    Registers sent;          // registers checked in the frames sent
    int64_t scale;           // SGX_SignatureScale afterwards (12345 before)
    int64_t factorA, factorB;   // afterwards (7 and 9 before)
  } cases[] = {
      {"200 mV: low range row", "SGX540", 200, 1000, 50, 0, 1, 0,
       {{1, 0}, {4, 11425}, {5, 1110}, {6, 200}, {8, 1000}, {10, 64}, {11, 20}, {12, 4}, {14, 50}},
       1000, 20, 4},
      {"2000 mV: high range row and bit", "SGX540", 2000, 1000, 50, 0, 1, 0,
       {{1, 0x20}, {4, 11192}, {5, 1110}, {6, 2000}}, 1000, 20, 4},
      {"20000 mV: the fixed top row", "SGX580", 20000, 1000, 50, 0, 1, 0,
       {{1, 0x20}, {4, 65535}, {5, 0}, {6, 20000}}, 1000, 20, 4},
      {"1500 mV is no row: registers 4, 5 and bit 5 as they were", "SGX540", 1500, 1000, 50, 0, 1, 0,
       {{1, 0x20}, {4, 111}, {5, 222}, {6, 1500}}, 1000, 20, 4},
      {"SGX400 has no 50 ohm resistor", "SGX400", 200, 50, 50, 0, 1, 0, {{8, 50}}, 12345, 20, 4},
      {"SGX400 1 kohm", "SGX400", 200, 1000, 50, 0, 1, 0, {{8, 1000}}, 1000, 20, 4},
      {"SGX401A 200 ohm is not offered either", "SGX401A", 200, 200, 50, 0, 1, 0, {{8, 200}}, 12345, 20, 4},
      {"SGX540B 5 kohm", "SGX540B", 200, 5000, 50, 0, 1, 0, {{8, 5000}}, 5000, 20, 4},
      {"SGX580 200 ohm", "SGX580", 200, 200, 50, 0, 1, 0, {{8, 200}}, 200, 20, 4},
      {"1000 Hz", "SGX540", 200, 100, 1000, 0, 1, 0, {{10, 64}, {11, 1}, {12, 80}, {14, 1000}}, 100, 1, 80},
      {"10 Hz", "SGX540", 200, 100, 10, 0, 1, 0, {{11, 100}, {12, 1}, {14, 10}}, 100, 100, 1},
      {"60 Hz is no generator frequency", "SGX540", 200, 100, 60, 0, 1, 0, {{11, 7}, {12, 9}, {14, 60}},
       100, 7, 9},
      {"2.4 V bias without a bias calibration", "SGX540", 200, 100, 50, 2.4f, 1, 0, {{20, 2}, {21, 0}},
       100, 20, 4},
      {"2.4 V bias with the wizard's codes", "SGX540", 200, 100, 50, 2.4f, 1291.55f, 16282.5f,
       {{20, 19382}, {21, 16283}}, 100, 20, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    activeInstrument = c.model;
    SGX_AppliedAmplitude = c.amplitude;
    SGX_AppliedSourceResistance = c.ohms;
    // For an offered frequency, factor A times the frequency is 1000: 20 at 50 Hz, 1 at 1000 Hz,
    // 100 at 10 Hz.
    SGX_AppliedFrequency = c.hz;
    SGX_DcBias = c.bias;
    // Register 20 is bias x gain + midpoint, rounded: 2.4 x 1291.55 + 16282.5 = 19382.22 gives
    // 19382. Register 21 is the midpoint alone, 16282.5 rounded up to 16283.
    DCBIAS_gain = c.biasGain;
    DCBIAS_midpoint = c.biasMidpoint;
    // The 1500 mV case starts with bit 5 set to show that it survives; the others start clear, so
    // the high range has to set it.
    RegisterImage[1] = c.amplitude == 1500 ? 0x20 : 0;
    RegisterImage[4] = 111;
    RegisterImage[5] = 222;
    // Marker values that no offered setting produces: finding them afterwards proves that an
    // unknown resistance or frequency left the globals alone.
    SGX_SignatureScale = 12345;
    SGX_FreqFactorA = 7;
    SGX_FreqFactorB = 9;

    Registers sent;
    for (const Frame& f : Send()) sent[f.address] = f.value;
    for (const auto& [address, value] : c.sent) {
      EXPECT_EQ(sent[address], value) << "register " << address;
    }
    EXPECT_EQ(SGX_SignatureScale, c.scale);
    EXPECT_EQ(SGX_FreqFactorA, c.factorA);
    EXPECT_EQ(SGX_FreqFactorB, c.factorB);
  }
}

// A frame is 8 bytes, so the five writes carry 2, 6, 1, 9 and 8 frames: registers 30-31, 0-5, 6,
// 7-15 and 16-23.
TEST_F(SgxGeneratorTest, TwentySixFramesInOrderAndRequestBitsGoOutOnce) {
  SGX_AppliedAmplitude = 400;
  SGX_AppliedSourceResistance = 10000;
  SGX_AppliedFrequency = 100;
  SGX_SigNumber = 12;
  SGX_ComNumber = 34;
  SGX_GeneratorSetting = 3;
  RegisterImage[30] = 0xAB;
  RegisterImage[9] = 0x99;   // sent as it stands
  // The enable bit, the mode bits 2 and 3, request bits 13..15 and 28..31.
  RegisterImage[1] = 0xF000E00E;

  const std::vector<Frame> frames = Send();
  std::vector<int64_t> order;
  for (const Frame& f : frames) order.push_back(f.address);
  std::vector<int64_t> expected = {30, 31};
  for (int64_t r = 0; r <= 23; ++r) expected.push_back(r);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(fake_.Calls("FT_Write"),
            (std::vector<std::string>{"FT_Write(16)", "FT_Write(48)", "FT_Write(8)", "FT_Write(72)",
                                      "FT_Write(64)"}));
  Registers sent;
  for (const Frame& f : frames) sent[f.address] = f.value;
  EXPECT_EQ(sent[1], 0xF000E002);   // bits 2 and 3 cleared, the rest sent once
  EXPECT_EQ(sent[30], 0xAB);
  EXPECT_EQ(sent[9], 0x99);
  EXPECT_EQ(sent[16], 12);
  EXPECT_EQ(sent[17], 34);
  EXPECT_EQ(sent[22], 3);
  EXPECT_EQ(sent[23], 5);
  EXPECT_EQ(RegisterImage[1], 0x2);   // the request bits are gone from the image

  // Without a link nothing changes, not even the image.
  SGX_CloseFtdi();
  // Drops the close call from the record, so that the final check sees only what the send itself
  // does.
  fake_.ClearCalls();
  RegisterImage[1] = 0xF000E00E;
  SGX_AppliedAmplitude = 2000;
  SGX_AppliedSourceResistance = 100;
  SGX_AppliedFrequency = 1000;
  SGX_SendGeneratorSettings();
  EXPECT_EQ(RegisterImage[1], 0xF000E00E);
  EXPECT_EQ(RegisterImage[6], 400);
  // Still the values of 10 kohm and 100 Hz from the first send; the new settings would have given
  // 100 and 80.
  EXPECT_EQ(SGX_SignatureScale, 10000);
  EXPECT_EQ(SGX_FreqFactorB, 8);
  EXPECT_TRUE(fake_.Calls().empty());
}

}  // namespace
