// The calibration window's factory panel and step sequencer, still to be built (their
// placeholders are in pending.cpp). Main thread, inside the window's loop.
#pragma once
#include <cstdint>

// One pass of the autocalibration sequencer: the control or action it triggers in
// this pass, 0 for none.
int64_t TRX_RunCalSequenceStep();

// Builds the factory panel's controls in window `window` from row top `top` down.
// Returns 0.
int64_t TRX_BuildFactoryPanel(int64_t window, int top);

// The factory panel's actions for the pass's event gadget (0 = none). Returns 0.
int64_t TRX_HandleFactoryPanel(int64_t gadget);
