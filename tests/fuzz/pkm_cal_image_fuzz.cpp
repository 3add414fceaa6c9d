// Fuzz target of the conversion of a downloaded calibration image into its file: the
// input's bytes are the image's words (two bytes each, low byte first), padded with
// zeros to the whole image. Seeds: images built by the simulator for the tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int64_t> slots(kPkmImageSlots, 0);
  for (size_t w = 0; 2 * w + 1 < size && 2 * w < static_cast<size_t>(kPkmImageSlots); ++w) {
    slots[2 * w] = data[2 * w] | (data[2 * w + 1] << 8);
  }
  DeviceIdentity identity;
  const std::string file = PKM_DownloadedCalibrationJson(slots.data(), &identity);
  // What the converter writes, the reader takes.
  PkmCalibrationRecord record;
  DeviceIdentity readBack;
  if (!PKM_ParseCalibrationText(file, &record, &readBack)) __builtin_trap();
  if (readBack.SerialID != identity.SerialID || readBack.CalCertID != identity.CalCertID) __builtin_trap();
  return 0;
}
