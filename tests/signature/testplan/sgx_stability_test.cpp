// Open-circuit and stability check: results, the count, and the bands' edges.
#include "signature/testplan/sgx_stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "signature/sgx_state.h"

namespace {

// A non-flat signature: X a sine of `volts`, Y a cosine of `amps`.
void SetLive(float volts, float amps) {
  for (int64_t i = 1; i <= 64; ++i) {
    SGX_LiveX[i] = static_cast<float>(volts * std::sin(i * 0.1));
    SGX_LiveY[i] = static_cast<float>(amps * std::cos(i * 0.1));
  }
}

class Stability : public ::testing::Test {
 protected:
  void SetUp() override {
    SGX_ResetState();
    SGX_AppliedAmplitude = 1000.0f;   // 1 V full scale
    SGX_SignatureScale = 1000;        // 1 mA full scale
  }
};

TEST_F(Stability, AFlatCurrentIsOpenWhateverX) {
  SetLive(0.8f, 0.0f);
  for (int64_t i = 1; i <= 64; ++i) SGX_LiveY[i] = 0.0004f;
  SGX_StableCount = 5;
  EXPECT_EQ(SGX_CheckOpenAndStable(), 0);
  EXPECT_EQ(SGX_StableCount, 0);
  EXPECT_EQ(SGX_PrevX[3], 0.0f);   // the reference stays
}

TEST_F(Stability, OneSignatureChangesOnceThenCountsStableCycles) {
  SetLive(0.8f, 0.0008f);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 2);
  EXPECT_EQ(SGX_StableCount, 0);
  EXPECT_EQ(SGX_PrevY[5], SGX_LiveY[5]);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 1);
  EXPECT_EQ(SGX_StableCount, 1);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 1);
  EXPECT_EQ(SGX_StableCount, 2);
  // Lifting the probe resets the count but keeps the reference: back on the same node,
  // the signature is stable at once.
  const float before = SGX_LiveY[7];
  for (int64_t i = 1; i <= 64; ++i) SGX_LiveY[i] = 0.0f;
  EXPECT_EQ(SGX_CheckOpenAndStable(), 0);
  EXPECT_EQ(SGX_StableCount, 0);
  EXPECT_EQ(SGX_PrevY[7], before);
  SetLive(0.8f, 0.0008f);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 1);
  EXPECT_EQ(SGX_StableCount, 1);
}

TEST_F(Stability, MovesAtTheEdgeOfTheBand) {
  // "2.00%" of 1 V and 1 mA: X may move 0.02 V and Y 0.00002 A.
  struct Case {
    const char* name;
    float dx, dy;
    int64_t expected;
  } cases[] = {
      {"X by the band", 0.02f, 0.0f, 1},
      {"X beyond", std::nextafter(0.02f, 1.0f), 0.0f, 2},
      {"X back by the band", -0.02f, 0.0f, 1},
      {"X back beyond", -0.0201f, 0.0f, 2},
      {"Y just inside", 0.0f, 0.00002f, 1},
      {"Y beyond", 0.0f, 0.000021f, 2},
      {"Y back beyond", 0.0f, -0.000021f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SGX_StableSignatureDetectThreshold = "2.00%";
    SetLive(0.8f, 0.0008f);
    SGX_LiveX[10] = 0.0f;
    SGX_LiveY[10] = 0.0f;
    SGX_CheckOpenAndStable();   // the reference
    SGX_LiveX[10] = c.dx;
    SGX_LiveY[10] = c.dy;
    EXPECT_EQ(SGX_CheckOpenAndStable(), c.expected);
  }
}

TEST_F(Stability, OpenCircuitBandFollowsItsSetting) {
  // Y spread of +-0.3 % of full scale around its mean: open with a 0.5 % band, not with
  // 0.25 % (also the band of an unknown text).
  struct Case {
    const char* text;
    int64_t expected;
  } cases[] = {{"0.25%", 2}, {"0.50%", 0}, {"1.00%", 0}, {"bogus", 2}, {"", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    SGX_OpenCircuitDetectThreshold = c.text;
    SetLive(0.5f, 0.000003f);
    EXPECT_EQ(SGX_CheckOpenAndStable(), c.expected);
  }
}

TEST(StabilityBands, TextsAndTheirFallbacks) {
  EXPECT_EQ(SGX_OpenCircuitBand("0.25%"), 0.0025);
  EXPECT_EQ(SGX_OpenCircuitBand("0.50%"), 0.005);
  EXPECT_EQ(SGX_OpenCircuitBand("1.00%"), 0.01);
  EXPECT_EQ(SGX_OpenCircuitBand("2.00%"), 0.0025);
  EXPECT_EQ(SGX_StableBand("0.50%"), 0.005);
  EXPECT_EQ(SGX_StableBand("1.00%"), 0.01);
  EXPECT_EQ(SGX_StableBand("2.00%"), 0.02);
  EXPECT_EQ(SGX_StableBand("0.25%"), 0.01);
  EXPECT_EQ(SGX_StableBand("1.0%"), 0.01);
}

TEST(StabilityBands, ZeroAmplitudeMakesBothBandsZero) {
  SGX_ResetState();
  SGX_AppliedAmplitude = 0.0f;
  SetLive(0.5f, 0.0f);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 0);   // every Y equals the mean exactly
  SGX_LiveY[3] = 1e-12f;
  EXPECT_EQ(SGX_CheckOpenAndStable(), 2);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 1);
  SGX_LiveX[4] = std::nextafter(SGX_LiveX[4], 1.0f);
  EXPECT_EQ(SGX_CheckOpenAndStable(), 2);
}

}  // namespace

