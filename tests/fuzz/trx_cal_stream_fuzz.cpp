// The calibration stream inside the curve tracer's status frames: three bytes a word
// (the marker in bit 0 of the first, then the word low byte first) fed to the
// receiver through all its states, copies, comparisons and the split into lines.
#include <cstddef>
#include <cstdint>

#include "app/globals.h"
#include "core/core_state.h"
#include "tracer/calibration/trx_cal_download.h"
#include "tracer/trx_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = ALL_InitialiseGlobals();
  if (!ready) return 0;
  TRX_CalReceiveState = 0;
  TRX_CalRetryCount = 0;
  for (size_t at = 0; at + 3 <= size; at += 3) {
    TRX_ReceiveCalibrationWord(data[at] & 1, data[at + 1] | (data[at + 2] << 8));
  }
  return 0;
}
