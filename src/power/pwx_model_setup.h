// What the shell needs of the power analysers besides their periodic procedure: the
// PWX70's own ribbon buttons, the settings window's claim on a close request and the
// switch of the main loop's timing statistics.
#pragma once

// Builds Run/Stop and Pause, hides the curve tracer's buttons and the PNG, CSV,
// setup, cursor, key and Bit Step buttons, and shows the comms readout. Main thread.
void PWX_BuildModelRibbon();

// A close request of the main window while the settings window 2362 is open closes
// that window instead (PWX_CloseWindowRequest 1, handled by PWX_Tick): true then.
// Main thread.
bool PWX_TakeCloseRequest();

// True while the main loop collects its pass and redraw timings (PWX_TimingStatsFlag).
bool PWX_TimingStatsOn();
