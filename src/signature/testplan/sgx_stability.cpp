// Open-circuit and stability check of the live signature.
#include "signature/testplan/sgx_stability.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/number_text.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_records.h"

namespace {

// A double stored as single precision (round to nearest; beyond the range an infinity,
// never the undefined out-of-range cast).
inline float Single(double value) {
  return std::fabs(value) <= static_cast<double>(FLT_MAX) ? static_cast<float>(value) : ALL_ToSingle(value);
}

struct Band {
  std::string_view text;
  double fraction;
};

constexpr Band kOpenCircuitBands[] = {{"0.25%", 0.0025}, {"0.50%", 0.005}, {"1.00%", 0.01}};
constexpr Band kStableBands[] = {{"0.50%", 0.005}, {"1.00%", 0.01}, {"2.00%", 0.02}};

template <size_t N>
double Lookup(const Band (&bands)[N], std::string_view text, double otherwise) {
  for (const Band& band : bands) {
    if (band.text == text) return band.fraction;
  }
  return otherwise;
}

// Limit of a band around a value, single precision as stored.
float Above(float value, float band) { return Single(static_cast<double>(value) + band); }
float Below(float value, float band) { return Single(static_cast<double>(value) - band); }

}  // namespace

double SGX_OpenCircuitBand(std::string_view text) { return Lookup(kOpenCircuitBands, text, 0.0025); }

double SGX_StableBand(std::string_view text) { return Lookup(kStableBands, text, 0.01); }

int64_t SGX_CheckOpenAndStable() {
  const int64_t n = std::clamp<int64_t>(SGX_PointCount, 0, kMaxPlanPoints);
  const float fullVolts = Single(static_cast<double>(SGX_AppliedAmplitude) / 1000.0);
  const float fullAmps = SGX_SignatureScale == 0
                             ? std::copysign(INFINITY, fullVolts)
                             : Single(static_cast<double>(fullVolts) / static_cast<double>(SGX_SignatureScale));

  // Open circuit: no current leaves the band around its own mean.
  double sum = 0.0;
  for (int64_t i = 1; i <= n; ++i) sum += SGX_LiveY[i];
  const float mean = n == 0 ? 0.0f : Single(sum / static_cast<double>(n));
  const float openBand = Single(SGX_OpenCircuitBand(SGX_OpenCircuitDetectThreshold) * fullAmps);
  const float upper = Above(mean, openBand);
  const float lower = Below(mean, openBand);
  bool spread = false;
  for (int64_t i = 1; i <= n && !spread; ++i) spread = SGX_LiveY[i] > upper || SGX_LiveY[i] < lower;
  if (!spread) {
    SGX_StableCount = 0;
    return 0;
  }
  ++SGX_StableCount;

  // Stability: every point within the band around the same point of the reference.
  const double stable = SGX_StableBand(SGX_StableSignatureDetectThreshold);
  const float bandX = Single(stable * fullVolts);
  const float bandY = Single(stable * fullAmps);
  for (int64_t i = 1; i <= n; ++i) {
    const float x = SGX_LiveX[i];
    const float y = SGX_LiveY[i];
    if (x > Above(SGX_PrevX[i], bandX) || x < Below(SGX_PrevX[i], bandX) || y > Above(SGX_PrevY[i], bandY) ||
        y < Below(SGX_PrevY[i], bandY)) {
      std::copy(SGX_LiveX, SGX_LiveX + kSignaturePoints, SGX_PrevX);
      std::copy(SGX_LiveY, SGX_LiveY + kSignaturePoints, SGX_PrevY);
      SGX_StableCount = 0;
      return 2;
    }
  }
  return 1;
}
