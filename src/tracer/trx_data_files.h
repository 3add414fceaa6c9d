// The curve tracer's data files read by the per-model set-up: its calibration text,
// the test configurations and the stored sample runs.
#pragma once
#include <cstdint>
#include <string_view>

// Reads a calibration text file (trx_cal_file.h) into TRX_CalFileLines and the
// numbers of lines 0..70 into TRX_CalLineValues; a file that cannot be read leaves
// every line empty and every value 0, is logged and shown ("Cannot find calibration
// file"). Computes nothing. Main thread. Returns 0.
int64_t TRX_LoadCalibrationFile(std::string_view file);

// Recomputes every gain/offset pair and the five resistances from TRX_CalLineValues.
// Main thread. Returns 0.
int64_t TRX_ComputeCalibrationCoefficients();

// Reads "settings/TestConfigurations.csv" into the test-configuration table
// (TRX_StoreTestConfigRows); a missing file gives an empty table, without a message.
// Main thread. Returns 0.
int64_t TRX_LoadTestConfigurations();

// Clamps TRX_SampleRunNumber to 1 .. the number of run files in "sampleruns_TRX/",
// reads that run's CSV record and shows it. Main thread. Returns 0.
int64_t TRX_OpenSampleRun();
