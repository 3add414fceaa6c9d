// The signature analysers' command profile. Their display has no shared Connect
// button; Settings and Help open at the first page.
#include "signature/sgx_commands.h"

#include "signature/sgx_session_files.h"
#include "signature/sgx_state.h"

namespace {

// After Advanced: the scope area moved, so the scopes are drawn again.
int64_t RequestScopeRedraw() {
  SGX_ScopeRedrawFlag = 1;
  return 0;
}

}  // namespace

const CommandProfile kSgxCommandProfile{
    .familyCommand = SGX_HandlePanelCommand,
    .callsConnectButton = false,
    .afterAdvanced = RequestScopeRedraw,
    .saveExperiment = ALL_SaveExperimentJson,
    .saveSession = ALL_SaveSessionJson,
};
