// Curve-tracer status frames: the parser, the scaler and the decoder that stores the
// readings, the ramp counters and the receive arrays, then the copy into the run.
// The first four bytes set where the ramp and entry counters start (so that the ends
// of the receive arrays are reached); the rest is taken 32 bytes a frame.
#include <cstddef>
#include <cstdint>

#include "app/globals.h"
#include "core/core_state.h"
#include "tracer/trx_decode.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = ALL_InitialiseGlobals();
  if (!ready || size < 4) return 0;
  TRX_RxStep = static_cast<int64_t>(data[0] % 28) - 1;
  TRX_RxEntry = static_cast<int64_t>(((data[1] << 8) | data[2]) % 10010) - 1;
  TRX_DecoderRange = static_cast<int64_t>(data[3] % 6) - 1;
  TRX_SampleSumCount1 = data[3] & 7;
  TRX_CurrentSampleCount = (data[3] >> 3) & 7;
  TRX_DecoderVGain = 0.001;
  TRX_DecoderIcGain[0] = 2e-8;
  for (size_t at = 4; at + kTrxFrameBytes <= size; at += kTrxFrameBytes) {
    TrxStatusFrame frame;
    if (TRX_ParseStatusFrame(data + at, kTrxFrameBytes, &frame)) TRX_ScaleReadings(frame, TrxScaling{});
    TRX_DecodeStatusFrame(data + at, kTrxFrameBytes);
  }
  TRX_CopyNewSamplesToRun();
  return 0;
}
