// Placeholders of the signature analysers' main-window procedures until they land:
// each logs "not built: NAME" once and returns 0.
#include "core/not_built.h"
#include "signature/sgx_main.h"
#include "signature/sgx_ribbon.h"

int64_t SGX_Tick() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_ComputePanelSizes() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_ComputeViewLayout() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_ToggleAutoRun() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_RibbonOpenButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}

#include "signature/sgx_commands.h"

int64_t SGX_HandlePanelCommand(int64_t) { return ALL_NotBuilt(__func__, 0); }
#include "signature/sgx_display.h"

int64_t SGX_DrawModeRibbon(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
int64_t SGX_DrawControlPanel(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
int64_t SGX_DrawToolsPanel(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
int64_t SGX_DrawMiniScopes(int64_t) { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_DrawTestPanels(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
