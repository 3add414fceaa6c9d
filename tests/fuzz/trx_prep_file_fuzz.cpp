// The fixture's resistor file "prep.txt" as the factory panel's "Prep" reads it: five
// lines for five fields, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tracer/calibration/trx_cal_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const std::string& line : TRX_PrepFileLines(text)) {
    // A line is a piece of the file without its line end.
    if (line.find('\n') != std::string::npos) __builtin_trap();
    total += line.size();
  }
  if (total > size) __builtin_trap();
  return 0;
}
