// Placeholders of the picoammeters' procedures that later work builds: each logs
// "not built: NAME" once and returns its failure value.
#include "core/not_built.h"
#include "picoammeter/calibration/pkm_cal_window.h"

int64_t PKM_CalibrationWindow() { return ALL_NotBuilt(__func__, 0); }
