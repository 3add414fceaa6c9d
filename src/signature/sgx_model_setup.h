// The signature analysers' part of the per-model set-up: their own ribbon buttons.
#pragma once

// Builds Run/Stop and Pause, hides the retired id 514, the curve tracer's buttons and
// the cursor, key and Bit Step buttons, shows the comms readout, builds the Open
// button and asks for a redraw of scopes and panels. Main thread.
void SGX_BuildModelRibbon();
