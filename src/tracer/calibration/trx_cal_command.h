// The calibration window's command sender: the calibration globals (trx_state.h)
// become the curve tracer's 32-register block, built with the same parts as the sweep
// configuration (timing set, request bits, signed codes, decoder inputs).
//
//   control word (register 1), besides the request bits of every block:
//     bits 5, 6, 7   base drive: "ForceActive" 5, "ForceIdle" 6, "Pulsed" 7,
//                    "Continuous" none
//     bits 8, 9, 10  clamp: "ForceOn" 8, "ForceOff" 9, "ClampOnIdle" 10, "ClampOff" none
//     bit 11         collector "Pulsed"
//   A drive, clamp or pulse text outside its list leaves its bits as they are.
//   registers 2 period of TRX_CalRate (ticks of 42.6667 us), 3 and 5 the period
//   counts, 12..15 the limit codes (signed), 16 and 17 the Offset and Active DAC codes,
//   18 and 19 65535 and 1 for "Continuous" drive, 22 register 10 + 1 for a pulsed
//   collector, 23 .. 26 ranges, polarity and output as in every block.
#pragma once
#include <cstdint>

// Period of register 2 for a rate in Hz, rounded half away from zero (469 at 50 Hz,
// 2344 at 10 Hz). Pure.
int64_t TRX_CalPeriodTicks(double rateHz);

// Builds the block from the calibration globals and writes it, all in one hold of
// CommsMutex (image, decoder inputs and write together); consumes the requests it
// carries. Without a link nothing is sent, yet the image is updated and the requests
// are consumed. Main thread. Returns 0.
int64_t TRX_SendCalibrationCommand();
