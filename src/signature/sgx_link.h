// The signature analysers' view of their link: the tracker that notices a change of
// the link state and the empty hook of the control refresh.
#pragma once
#include <cstdint>

// Copies status_USB into SGX_LastPortState when they differ and then sets
// SGX_ScopeRedrawFlag, so the scopes are redrawn once per link change. Main thread.
int64_t SGX_TrackPortState();

// Hook of the signature analysers' control refresh; does nothing. Returns 0.
int64_t SGX_EmptyHookA();
