// Fuzz target of the PWX700 calibration file reader ("PWX_cal.txt"): the input is the
// file's text. The trim code must stay a 24-bit code. Seeds: the files of the tests.
#include <cstdlib>
#include <string_view>

#include "power/calibration/pwx_cal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Pwx700Calibration cal = PWX700_ParseCalibrationText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (cal.trimCode < 0 || cal.trimCode > 16777215) std::abort();
  return 0;
}
