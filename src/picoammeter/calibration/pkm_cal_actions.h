// What the picoammeter calibration window's buttons and fields do: the source DAC rows
// (Set, Read DMM, AutoAdjust, the adjust buttons), the ADC range rows (range, Read
// DMM, "I=V/R", calibrate), LOAD, CREATE, ERASE and STORE, and the multimeter's
// Connect and Measure.
//
// Nothing here makes a calibration from invalid input: a failed or non-finite
// multimeter reading writes no field, "I=V/R" without a usable resistance writes
// nothing, CREATE writes no file while a field it saves is not a number, and STORE
// sends nothing without a working file or with a source code that does not fit its
// word. Each refusal is reported.
#pragma once
#include <cstdint>

// Acts on one gadget event of window 3000 (0 or an unknown number: nothing). Every
// action runs to its end before the call returns; a multimeter reading blocks about a
// second, an erase 500 ms. Main thread. Returns 0.
int64_t PKM_HandleCalibrationWindowEvent(int64_t gadget);

// The working file of the active model: "PKM600_cal.JSON" or "PKM620_cal.JSON".
const char* PKM_CalWorkingFile();
