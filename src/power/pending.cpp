// Placeholders of the power analysers' procedures that other subsystems call, until
// the power analysers land: each does nothing and returns its failure value.
#include "power/pwx_link.h"

int64_t PWX70_ReadSerialJsonLines() { return 0; }
int64_t PWX70_WriteDisconnectReport(const std::string&) { return 0; }
int64_t PWX70_SendCommandRegisters() { return 0; }

#include "power/calibration/pwx_cal_file.h"
#include "power/pwx_graph.h"
#include "power/pwx_tick.h"

int64_t PWX_Tick() { return 0; }
int64_t PWX70_WritePerfLogLine() { return 0; }
int64_t PWX_InitValueTable() { return 0; }
int64_t PWX_DrawGraph() { return 0; }
int64_t PWX70_LoadCalibrationFile(std::string_view) { return 0; }
