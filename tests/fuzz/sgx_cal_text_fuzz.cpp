// The calibration text that the instrument keeps in its EEPROM ("SGX_cal.txt"): any
// text, read and turned into gains, offsets and the level table.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "signature/calibration/sgx_calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SgxCalibrationValues values;
  std::vector<std::string> log;
  SGX_DeriveCalibration(SGX_ParseCalibrationText(text), &values, &log);
  // Whatever the text, the gains in use are within their limits.
  if (!(values.adc0Gain > 0 && values.adc0Gain <= kSgxMaxAdcGain)) std::abort();
  if (!(values.adc1Gain > 0 && values.adc1Gain <= kSgxMaxAdcGain)) std::abort();
  if (!(values.biasGain > 0 && values.biasGain <= kSgxMaxBiasGain)) std::abort();
  if (log.empty()) std::abort();
  return 0;
}
