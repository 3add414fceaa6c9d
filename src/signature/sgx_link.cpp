// The signature analysers' link-change tracker.
#include "signature/sgx_link.h"

#include "links/links_state.h"
#include "signature/sgx_state.h"

int64_t SGX_TrackPortState() {
  const int64_t state = status_USB;
  if (state != SGX_LastPortState) {
    SGX_LastPortState = state;
    SGX_ScopeRedrawFlag = 1;
  }
  return 0;
}

int64_t SGX_EmptyHookA() { return 0; }
