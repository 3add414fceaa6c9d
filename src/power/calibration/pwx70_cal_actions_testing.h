// Test hook of the PWX70 calibration window's actions.
#pragma once

// The TCP port the Connect button dials (the meter's SCPI port 5025 unless a test
// points it at its own simulated meter). Main thread.
void PWX70_SetCalMeterPortForTest(int port);
