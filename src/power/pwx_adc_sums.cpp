// The PWX70's live ADC averaging.
#include "power/pwx_adc_sums.h"

#include <mutex>

#include "power/pwx_state.h"

// Readings gather in two sums and a count until the main thread closes the period and turns them
// into means. One mutex covers the sums, the count and the period start, so a reading falls wholly
// into one period.
void PWX_AddRawAdcReading(double voltageCode, double currentCode) {
  std::lock_guard<std::mutex> hold(PWX_AdcSumMutex);
  PWX_RateAccumulator += voltageCode;
  PWX_AverageSum += currentCode;
  PWX_CurrentAdcCount.fetch_add(1);
}

bool PWX_TakeAdcAverages(int64_t now, int64_t periodMs) {
  std::lock_guard<std::mutex> hold(PWX_AdcSumMutex);
  if (now - PWX_RatePeriodStart < periodMs) return false;
  const int64_t count = PWX_CurrentAdcCount.load();
  // Stored even when 0, which tells a period without readings from one with fresh means.
  PWX_AdcMeansCount = count;
  if (count > 0) {
    PWX_VoltageAdc = PWX_RateAccumulator / static_cast<double>(count);
    PWX_CurrentAdcAverage = PWX_AverageSum / static_cast<double>(count);
  }
  PWX_RateAccumulator = 0.0;
  PWX_AverageSum = 0.0;
  PWX_CurrentAdcCount = 0;
  // Counted from the actual closing time: a 100 ms period closed at 130 is followed by one ending
  // at 230.
  PWX_RatePeriodStart = now;
  return true;
}

int64_t PWX_AdcPeriodEnd(int64_t periodMs) {
  std::lock_guard<std::mutex> hold(PWX_AdcSumMutex);
  return PWX_RatePeriodStart + periodMs;
}

void PWX_RestartAdcAveraging(int64_t now) {
  std::lock_guard<std::mutex> hold(PWX_AdcSumMutex);
  PWX_RateAccumulator = 0.0;
  PWX_AverageSum = 0.0;
  PWX_CurrentAdcCount = 0;
  PWX_RatePeriodStart = now;
  PWX_AdcMeansCount = 0;
}
