// The port number in a serial device's friendly name, as the system reports it: any
// bytes as the name. The number is -1 (no "(COM...)"), or one that the digits after
// "(COM" spell, never negative otherwise and never beyond what the reader allows.
// Seeds: names from the Comms page's tests.
#include <cstdlib>
#include <string_view>

#include "settings_window/comms_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const int64_t number = ALL_ComNumberOfName(name);
  const size_t open = name.find("(COM");
  if ((open == std::string_view::npos || name.find(')', open + 4) == std::string_view::npos) != (number == -1)) {
    std::abort();
  }
  if (number < -1 || number > 100000000) std::abort();
  return 0;
}
