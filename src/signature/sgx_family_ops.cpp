// The analog signature analysers' operation table.
#include "signature/sgx_family_ops.h"

#include "ribbon/compose.h"
#include "ribbon/setup_instrument.h"
#include "signature/calibration/sgx_cal_window.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_main.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_model_setup.h"
#include "signature/sgx_session_files.h"
#include "signature/sgx_settings.h"

namespace {

// Binds the signature analysers to the program through kSgxFamilyOps, a table of functions for
// start, periodic work, drawing, sessions and shutdown. Startup sets up the instrument and loads
// the settings before the menu and comms are started, so both begin with the loaded values.
void Startup() {
  ALL_SetupInstrument();
  SGX_LoadSettings();
  SGX_BuildMenuAndStartComms();
}

void Redraw() {
  // The sizes are computed before the display is composed, so that the panels are drawn with the
  // current ones.
  SGX_ComputePanelSizes();
  ALL_ComposeMainDisplay();
}

int64_t HandleMenu() { return SGX_HandleMenuEvent(); }
void StopLink() { SGX_StopLinkForModelChange(); }
void Shutdown() { SGX_StopMenuAndComms(); }

}  // namespace

// The initialisers must keep the member order of FamilyOps.
const FamilyOps kSgxFamilyOps = {
    .startup = Startup,
    .periodic = SGX_Tick,
    .nextPassDue = SGX_NextPassDue,
    .redraw = Redraw,
    .buildRibbon = SGX_BuildModelRibbon,
    .menuEvent = HandleMenu,
    .endThreads = SGX_EndCommsThread,
    .loadSession = ALL_LoadSessionJson,
    .stopLink = StopLink,
    .shutdown = Shutdown,
    .calibrationWindow = SGX_CalibrationWindow,
};
