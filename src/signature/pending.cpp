// Placeholders of the signature analysers' procedures that later work builds: each
// logs "not built: NAME" once and returns its failure value.
#include "core/not_built.h"
#include "signature/calibration/sgx_cal_window.h"

int64_t SGX_CalibrationWindow() { return ALL_NotBuilt(__func__, 0); }
