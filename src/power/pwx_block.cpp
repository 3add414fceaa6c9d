// Block statistics, frequency measurement and block history.
#include "power/pwx_block.h"

#include <cmath>

#include "power/pwx_state.h"

namespace {

constexpr double kRingLength = static_cast<double>(kPwxRingSamples);
constexpr double kSpanSamplesToHz =
    static_cast<double>(kPwxPeriodsPerMeasurement * kPwxSampleRate);  // 800000 / span = Hz

// One filtered sample: the filter state moves on, the output comes back.
double Filter(double v) {
  const double y = kPwxFilterB0 * v + kPwxFilterB1 * PWX_FilterX1 + kPwxFilterB2 * PWX_FilterX2 -
                   kPwxFilterA1 * PWX_FilterY1 - kPwxFilterA2 * PWX_FilterY2;
  PWX_FilterX2 = PWX_FilterX1;
  PWX_FilterX1 = v;
  PWX_FilterY2 = PWX_FilterY1;
  PWX_FilterY1 = y;
  return y;
}

// A rising crossing at fractional ring position t. The first one after start-up opens
// the first span; every 50th after the opening one closes the span, gives the
// frequency and opens the next.
void CountCrossing(double t) {
  if (PWX_CrossingCount == 0) {
    PWX_CrossingStart = t;
    PWX_CrossingCount = 1;
    return;
  }
  if (PWX_CrossingCount < kPwxPeriodsPerMeasurement) {
    ++PWX_CrossingCount;
    return;
  }
  double span = t - PWX_CrossingStart;
  // The span ran across the ring's end (or exactly once round it).
  if (span <= 0.0) span += kRingLength;
  PWX_CrossingStart = t;
  PWX_CrossingCount = 1;
  PWX_Frequency = kSpanSamplesToHz / span;
}

}  // namespace

int64_t PWX_ProcessBlock(int64_t block) {
  if (block < 0 || block >= kPwxRingBlocks) return 0;
  double vMax = 0.0, vMin = 0.0, iMax = 0.0, iMin = 0.0;
  double vSum = 0.0, iSum = 0.0, v2Sum = 0.0, i2Sum = 0.0, pSum = 0.0;
  const int64_t first = block * PWX_SamplesPerBlock;
  for (int64_t p = first; p < first + PWX_SamplesPerBlock; ++p) {
    const double v = PWX_VoltageSamples[p];
    const double i = PWX_CurrentSamples[p];
    if (v > vMax) vMax = v;
    if (v < vMin) vMin = v;
    if (i > iMax) iMax = i;
    if (i < iMin) iMin = i;
    v2Sum += v * v;
    i2Sum += i * i;
    vSum += v;
    iSum += i;
    pSum += v * i;

    const double y = Filter(v);
    if (y > 0.0 && PWX_FilterPrevOutput < 0.0) {
      CountCrossing(static_cast<double>(p) - y / (y - PWX_FilterPrevOutput));
    }
    PWX_FilterPrevOutput = y;
  }

  constexpr double n = static_cast<double>(PWX_SamplesPerBlock);
  PWX_BlkVoltageMax = vMax;
  PWX_BlkVoltageMin = vMin;
  PWX_BlkCurrentMax = iMax;
  PWX_BlkCurrentMin = iMin;
  PWX_BlkVoltageRms = std::sqrt(v2Sum / n);
  PWX_BlkCurrentRms = std::sqrt(i2Sum / n);
  PWX_BlkVoltageMean = vSum / n;
  PWX_BlkCurrentMean = iSum / n;
  PWX_BlkPowerMean = pSum / n;

  if (PWX_BlockCount < kPwxHistoryBlocks) {
    const int64_t k = PWX_BlockCount;
    PWX_BlockVrms[k] = PWX_BlkVoltageRms;
    PWX_BlockIrms[k] = PWX_BlkCurrentRms;
    PWX_BlockFrequency[k] = PWX_Frequency;
    PWX_BlockPower[k] = PWX_BlkPowerMean;
    PWX_BlockApparentPower[k] = PWX_BlkVoltageRms * PWX_BlkCurrentRms;
    ++PWX_BlockCount;
  }
  return 0;
}
