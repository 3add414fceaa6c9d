// The signature analysers' main display: the areas they show and the panels that fill
// them (sgx_panels.h, sgx_miniscopes.h, sgx_lists.h). Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"
#include "signature/sgx_lists.h"
#include "signature/sgx_miniscopes.h"
#include "signature/sgx_panels.h"

// Named by the signature analysers' rows: their mode ribbon, the control panel, the
// tools panel, the scopes in the graph area, and the test panels at the right in the
// "Advanced" mode only (the text compared exactly).
extern const DisplayComposition kSgxDisplay;
