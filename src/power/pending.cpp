// Placeholders of the power analysers' calibration procedures that later work builds
// (the calibration files and windows): each logs "not built: NAME" once and returns
// its failure value.
#include "core/not_built.h"
#include "power/calibration/pwx_cal_file.h"

int64_t PWX70_LoadCalibrationFile(std::string_view) { return ALL_NotBuilt(__func__, 0); }
int64_t PWX700_LoadCalibrationFile(std::string_view) { return ALL_NotBuilt(__func__, 0); }

#include "power/calibration/pwx_cal_windows.h"

int64_t PWX700_OpenSettingsWindow() { return ALL_NotBuilt(__func__, 0); }
int64_t PWX700_OpenCalibrationWindow() { return ALL_NotBuilt(__func__, 0); }
int64_t PWX70_CalibrationWindow() { return ALL_NotBuilt(__func__, 0); }
