// The signature analysers' main-window work: the settings load, the menu with the comms
// start (sgx_settings.h, sgx_menu.h), the periodic procedure, the view layout, the
// panel sizes and the automatic run's switch.
#pragma once
#include <cstdint>

#include "signature/sgx_menu.h"
#include "signature/sgx_settings.h"
#include "signature/sgx_state.h"

// Once per main-loop pass for the signature analysers: layout on ResizePendingFlag,
// mouse, connect and disconnect, indicators, capture and test sequencing, comparison
// and scope redraw requests. Main thread. Returns 0.
int64_t SGX_Tick();

// Computes the scope and panel sizes from the window size (at least 100 pixels) and
// flags a change. Main thread. Returns 0.
int64_t SGX_ComputePanelSizes();

// Lays out the panes of the chosen display view in the main window. Main thread.
// Returns 0.
int64_t SGX_ComputeViewLayout();

// Starts or stops the automatic test run. Main thread. Returns 0.
int64_t SGX_ToggleAutoRun();
