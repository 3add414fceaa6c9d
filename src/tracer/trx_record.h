// The curve tracer's run records: the preparation of a run's per-step settings and the
// saving of a finished run.
#pragma once
#include <cstdint>

// Fills the per-step settings of steps 0 .. stepGeneratorSteps, TRX_RunTotalSteps,
// TRX_SweepSampleRate and the run's metadata from the control values. Main thread,
// CommsMutex held (the sweep's run start). Returns 0.
int64_t TRX_PrepareRunSteps();

// Writes the finished run as the next record in "sampleruns_TRX/" and its experiment
// file. Main thread, without CommsMutex. Returns 0.
int64_t TRX_SaveSampleRun();
