// The bench multimeter's reply to "READ?": any bytes parsed as a reading. A reply that
// parses is a finite number within what the fixed layout can say. Seeds: replies of
// the meter simulator and the parser's tests.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "links/dmm_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::optional<double> value = ALL_ParseDmmReply(reply);
  if (value && (!std::isfinite(*value) || std::fabs(*value) >= 1e23)) std::abort();
  return 0;
}
