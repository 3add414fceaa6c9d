// Test hook of the calibration download.
#pragma once
#include <cstdint>
#include <functional>

// Called on the service thread after every download step with the status code; null
// removes it. Tests only; set and removed while no service thread runs.
void PKM_SetDownloadObserverForTest(std::function<void(int64_t status)> observer);
