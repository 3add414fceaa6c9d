// Recorder state of the recording models (picoammeters, power analyser, signature
// analysers), shared by the ribbon's recording commands and the families' recorders.
// Main thread only.
#pragma once
#include <cstdint>

extern int64_t IsRecording;          // 1 while a recording runs (also while paused)
extern int64_t SessionSampleCount;   // samples recorded so far in the current recording
