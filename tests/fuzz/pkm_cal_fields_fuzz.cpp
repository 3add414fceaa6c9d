// Fuzz target of the picoammeter calibration window's typed fields: the input's lines
// are the texts of the window's fields (gadget 3000 + k takes line k, cyclically); the
// field checks, the number readers and the window form written from them, which the
// calibration file reader must take back. Seeds: field texts of the tests.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_save.h"
#include "picoammeter/calibration/pkm_cal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = input.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(input.substr(start, nl - start));
  }
  lines.push_back(input.substr(start));
  for (const std::string& line : lines) {
    PKM_CalLeadingInteger(line);
    PKM_CalLeadingReal(line);
    for (const bool integer : {true, false}) {
      const auto value = PKM_CalFieldNumber(line, integer);
      if (value && !std::isfinite(*value)) __builtin_trap();
    }
  }
  const PkmCalFieldText field = [&](int64_t gadget) {
    return lines[static_cast<size_t>(gadget - 3000) % lines.size()];
  };
  for (const bool two : {false, true}) {
    std::string refusal;
    const bool valid = PKM_CheckCalibrationFields(field, two, &refusal);
    if (!valid && refusal.empty()) __builtin_trap();
    const std::string json = PKM_WindowCalibrationJson(field, two);
    PkmCalibrationRecord record;
    DeviceIdentity identity;
    if (!PKM_ParseCalibrationText(json, &record, &identity)) __builtin_trap();
    if (valid && !std::isfinite(record.Ch[0].Range[7].MinusI)) __builtin_trap();
  }
  return 0;
}
