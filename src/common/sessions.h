// The active model's list of saved session files.
#pragma once
#include <cstdint>

// Creates "sessions\" and "sessions\" + model + "\" when missing, lists the model
// folder's "*.json" files into SessionFileList as full paths (at most 10000), sorted
// ascending, and makes the last one current (index 0 when none). Main thread.
// Returns 0.
int64_t ALL_ScanSessionFiles();
