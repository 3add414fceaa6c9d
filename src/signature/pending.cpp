// Placeholders of the signature analysers' main-window procedures until they land:
// each does nothing and returns 0.
#include "signature/sgx_main.h"
#include "signature/sgx_ribbon.h"

int64_t SGX_Tick() { return 0; }
int64_t SGX_ComputePanelSizes() { return 0; }
int64_t SGX_ComputeViewLayout() { return 0; }
int64_t SGX_ToggleAutoRun() { return 0; }
int64_t SGX_RibbonOpenButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }

#include "signature/sgx_commands.h"

int64_t SGX_HandlePanelCommand(int64_t) { return 0; }
