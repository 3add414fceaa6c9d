// The curve tracer's part of the per-model set-up: its data files and controls, and
// its own ribbon buttons.
#pragma once

// Loads the calibration text named by CalibrationFileName and computes the
// coefficients, loads the test configurations, opens the last sample run and applies
// the control values. Main thread.
void TRX_LoadModelData();

// Builds Run/Stop, the high-voltage button and the sixteen device-type buttons with
// their initial shown flags. Main thread.
void TRX_BuildModelRibbon();
