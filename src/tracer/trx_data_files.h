// The curve tracer's data files read by the per-model set-up: its calibration text,
// the test configurations and the stored sample runs.
#pragma once
#include <cstdint>
#include <string_view>

// Reads the calibration text file into the calibration lines; reports a missing file
// itself. Main thread. Returns 0.
int64_t TRX_LoadCalibrationFile(std::string_view file);

// Turns the calibration lines into gain and offset pairs. Main thread. Returns 0.
int64_t TRX_ComputeCalibrationCoefficients();

// Reads "settings/TestConfigurations.csv" into the test-configuration table. Main
// thread. Returns 0.
int64_t TRX_LoadTestConfigurations();

// Clamps TRX_SampleRunNumber to 1 .. the number of run files in "sampleruns_TRX/",
// reads that run's CSV record and shows it. Main thread. Returns 0.
int64_t TRX_OpenSampleRun();
