// Test hook of the COM-port scan: the device list comes from a test instead of the
// system, so that pages listing ports can be driven with any set of devices.
#pragma once
#include <vector>

#include "platform/comports.h"

// Replaces the system's device list for ALL_ScanComPorts (nullptr: the system's
// again). The source returns false when the list cannot be had. Main thread.
void ALL_SetComPortSourceForTest(bool (*source)(std::vector<plat::ScannedComPort>& ports));
