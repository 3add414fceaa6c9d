// The calibration wizard's reading of a multimeter reply: any bytes. A reply that
// parses is a finite number within what the meter's ranges can say. Seeds: the replies
// of the reading tests.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "signature/calibration/sgx_cal_dmm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::optional<double> value = SGX_ParseDmmReply(reply);
  if (value && (!std::isfinite(*value) || std::fabs(*value) >= 1e23)) std::abort();
  return 0;
}
