// Fuzz target of the picoammeter calibration file reader: the input is the file's
// text. Seeds: the window and instrument forms of the tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PkmCalibrationRecord record;
  DeviceIdentity identity;
  PKM_ParseCalibrationText(std::string_view(reinterpret_cast<const char*>(data), size), &record, &identity);
  return 0;
}
