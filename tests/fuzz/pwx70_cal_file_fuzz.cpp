// Fuzz target of the PWX70 calibration file reader: the input is the file's text; what
// it gives is built into the device record and written back as a file, which must
// read again. Seeds: the files of the tests.
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/common_state.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx_cal_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Pwx70CalRecord record{};
  DeviceIdentity identity;
  if (!PWX70_ParseCalibrationText(std::string_view(reinterpret_cast<const char*>(data), size), &record,
                                  &identity)) {
    return 0;
  }
  static int64_t slots[kPwxRecordSlots];
  PWX70_BuildRecord(record, identity, slots);
  for (const int64_t w : slots) {
    if (w < 0 || w > 0xFFFF) std::abort();
  }
  Pwx70CalRecord back{};
  if (!PWX70_ParseCalibrationText(PWX70_CalibrationJson(record, identity, "2026-01-01"), &back, &identity)) {
    std::abort();
  }
  return 0;
}
