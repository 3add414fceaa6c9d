// The initialisation pass over every folder's state.
#include "app/globals.h"

#include "app/model_switch.h"
#include "app/model_table.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "settings_window/settings_state.h"
#include "signature/sgx_state.h"
#include "tracer/trx_state.h"

bool ALL_InitialiseGlobals() {
  // First: the resets below and everything after them may ask for a model's row.
  ALL_InstallModelTables();
  ALL_RegisterUpwardCalls();

  ALL_ResetCoreState();
  ALL_ResetSettings();
  ALL_ResetLinkState();
  ALL_ResetGraphState();
  ALL_ResetRibbonState();
  ALL_ResetCommonState();
  TRX_ResetState();
  PKM_ResetState();
  PWX_ResetState();
  SGX_ResetState();
  ALL_ResetSettingsWindowState();
  // The Settings window reaches the model change of the shell through these.
  ALL_InstallModelSwitch({ALL_StopServiceForInstrumentChange, ALL_SwitchInstrument});

  // CommsMutex, FtdiMutex and SGX_DataMutex need no creation step: std::mutex objects
  // exist from before this pass and are never destroyed while the program runs.
  return ALL_AllocateCommsBuffers();
}
