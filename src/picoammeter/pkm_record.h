// The picoammeters' recording of samples.
#pragma once
#include <cstdint>

// Takes the newest decoded sample (PKM_NewSampleFlag) into the running recording and
// keeps the peaks and resistances beside it. Main thread. Returns 0.
int64_t PKM_RecordSample();

// Fills the shared CSV table (common/csv_table.h) with a header row and one row per
// recorded sample (at most 31,999 rows) and sets CsvTableRows and CsvTableColumns.
// Main thread. Returns 0.
int64_t PKM_BuildCsvTable();
