// The picoammeters' recording of samples.
#pragma once
#include <cstdint>

// Takes the newest decoded sample (PKM_NewSampleFlag) into the running recording and
// keeps the peaks and resistances beside it. Main thread. Returns 0.
int64_t PKM_RecordSample();
