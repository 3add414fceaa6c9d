// Placeholders of the signature analysers' main-window procedures until the signature
// analysers land: each does nothing and returns its failure value.
#include "signature/sgx_main.h"
#include "signature/sgx_ribbon.h"

int64_t SGX_LoadSettings() { return 0; }
int64_t SGX_BuildMenuAndStartComms() { return 0; }
int64_t SGX_Tick() { return 0; }
int64_t SGX_HandleMenuEvent() { return 0; }
int64_t SGX_ComputePanelSizes() { return 0; }
int64_t SGX_RibbonOpenButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
