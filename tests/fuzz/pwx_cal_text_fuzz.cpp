// Fuzz target: the point lines of "PWX_cal.txt" as the settings window's Load takes
// them apart by position. Both texts are pieces of the line.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "power/pwx_settings_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : plat::SplitLines(text)) {
    std::string dmm, adc;
    PWX_SplitCalLine(line, 'V', &dmm, &adc);
    if (dmm.size() + adc.size() > line.size()) std::abort();
    if (line.find(dmm) == std::string::npos || line.find(adc) == std::string::npos) std::abort();
  }
  return 0;
}
