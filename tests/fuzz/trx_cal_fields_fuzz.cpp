// The calibration window's field texts on their way into a calibration file: the
// check that refuses anything but 71 numbers within 1024 bytes, the file's bytes, the
// leading integer a DAC field sends, and the upload words of the bytes. The input's
// lines are the fields (a missing one is empty).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string fields[kTrxCalValueCount];
  size_t at = 0;
  for (std::string& f : fields) {
    if (at > text.size()) break;
    const size_t end = text.find('\n', at);
    f = std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? text.size() + 1 : end + 1;
    TRX_LeadingInteger(f);
  }
  std::string refusal;
  const bool ok = TRX_CheckCalibrationTexts(fields, &refusal);
  const std::string bytes = TRX_CalibrationFileBytes(fields);
  if (ok && bytes.size() != static_cast<size_t>(kTrxCalFileBytes)) __builtin_trap();
  if (ok) {
    // What CREATE writes, the loader reads back as the same numbers.
    const std::vector<std::string> lines = TRX_SplitCalibrationText(bytes);
    for (int k = 0; k < kTrxCalValueCount; ++k) {
      if (lines[static_cast<size_t>(k)] != fields[k]) __builtin_trap();
    }
    int64_t image[kTrxCalFileBytes];
    for (int64_t i = 0; i < kTrxCalFileBytes; ++i) image[i] = static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    for (int64_t offset = 0; offset < kTrxCalFileBytes; offset += 4) TRX_UploadWord(image, offset);
  }
  return 0;
}
