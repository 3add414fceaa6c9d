// The calibration text as the wizard reads it at opening: any text gives thirteen
// values, each an integer or "--", which a file written from them gives back unchanged.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "signature/calibration/sgx_cal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SgxCalTexts values = SGX_ReadCalibrationValues(text);
  for (const std::string& v : values) {
    if (v.empty() || v.find_first_of("\r\n=") != std::string::npos) std::abort();
  }
  SgxCalTexts none;
  none.fill(kSgxNoValue);
  const std::string file = SGX_CalibrationFileText("SGX540", values, none, plat::DateTime{});
  if (SGX_ReadCalibrationValues(file) != values) std::abort();
  return 0;
}
