// The signature analysers' main-window work: the settings load, the menu with the comms
// start (sgx_settings.h, sgx_menu.h), the periodic procedure (sgx_tick.h), the view
// layout and panel sizes (sgx_layout.h) and the automatic sequences (sgx_sequences.h).
#pragma once
#include <cstdint>

#include "signature/sgx_layout.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_sequences.h"
#include "signature/sgx_settings.h"
#include "signature/sgx_state.h"
#include "signature/sgx_tick.h"
