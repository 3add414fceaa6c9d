// The run browser and the reader of stored run records: opens the run numbered
// TRX_SampleRunNumber (kept within the runs that exist), reads its record back into the
// run arrays, the plan set and the run's metadata, and restores the graph title, graph
// type, step source and test configuration that belong to it. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Reads the record at the path into the run arrays (by column position, not by
// header), the plan set and the metadata. Every step count starts at 0; a file that
// cannot be opened leaves the run empty and everything else as it was. A line whose
// step lies outside 0..24 or whose entry lies outside 0..32000 is skipped. Main thread.
// Returns 0.
int64_t TRX_ReadSampleRunCsv(std::string_view path);

// Splits one record line into CsvFields: cells 0..50 are emptied first, cells 51..100
// keep what they held; a cell that starts with a double quote runs to the next single
// double quote ("" inside it stands for one), an unclosed one to the end of the line;
// cells beyond 100 are dropped. Main thread. Returns 0.
int64_t TRX_SplitCsvLine(std::string_view line);

// The step source of a stored run: the graph type's step quantity adapted to the output
// of the run's first step ("V": ib->vb, ic->vc, ir->vr, tib->tvb; "I" the other way;
// compared in lower case, the output exactly). Pure.
std::string TRX_AdaptStepSource(std::string_view stepSource, std::string_view output);

// Clamps TRX_SampleRunNumber to 1 .. the number of run files in "sampleruns_TRX/",
// reads that run's CSV record and shows it. Main thread. Returns 0.
int64_t TRX_OpenSampleRun();
