// The curve tracer's calibration text: the line splitting and number reading that the
// file loader and the download share, the coefficients computed from whatever numbers
// come out, and a register block built from those coefficients with the port closed
// (codes from extreme or absurd calibrations must stay defined).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = ALL_InitialiseGlobals();
  if (!ready) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = TRX_SplitCalibrationText(text);
  for (int64_t k = 0; k < kTrxCalValues; ++k) {
    const std::string line = static_cast<size_t>(k) < lines.size() ? lines[static_cast<size_t>(k)] : "";
    TRX_IsCalibrationNumber(line);
    TRX_CalLineValues[k] = TRX_CalibrationLineValue(line);
  }
  TRX_ComputeCalibrationCoefficients();
  TRX_StepCollectorMaxVoltage[0] = 30.0;
  TRX_StepCollectorMaxCurrent[0] = 0.01;
  TRX_StepBaseGateActiveCurrent[0] = 1e-5;
  TRX_StepBaseGateOutputMode[0] = size % 2 == 0 ? "I" : "V";
  TRX_CollectorRange = static_cast<int64_t>(size % 4);
  TRX_BaseCurrentRange = static_cast<int64_t>((size / 4) % 4);
  TRX_SendSweepConfiguration(0);
  return 0;
}
