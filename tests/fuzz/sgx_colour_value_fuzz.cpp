// Colour values of "SGX_settings.txt", which the user may edit by hand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "signature/sgx_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t colour = -7;
  const bool taken = SGX_ParseColourValue(std::string(reinterpret_cast<const char*>(data), size), &colour);
  if (taken ? (colour < 0 || colour > 0xFFFFFF) : colour != -7) std::abort();
  return 0;
}
