// The curve tracer's run records: a finished sweep stored as a comma-separated file of
// 41 columns, "sampleruns_TRX/" + four-digit number + ".csv", beside its experiment
// file; the preparation of a run's per-step settings at its start; and the same table
// built on demand for the ribbon's CSV export. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Folder of the run records (no separator at the end) and the number of columns.
inline constexpr const char* kTrxRunFolder = "sampleruns_TRX";
inline constexpr int64_t kTrxRecordColumns = 41;

// Header texts of the 41 columns, in column order.
extern const std::array<std::string_view, kTrxRecordColumns> kTrxRecordHeader;

// Fills the per-step settings of steps 0 .. stepGeneratorSteps (live and plan sets),
// TRX_RunTotalSteps, TRX_SweepSampleRate and the run's graph type, title, step source
// and metadata from the control values. Main thread, CommsMutex held (the sweep's run
// start). Returns 0.
int64_t TRX_PrepareRunSteps();

// Writes the finished run as the next free record in "sampleruns_TRX/" (made when
// missing), its copy in csvFileLocation when csvFileEnabled is "yes", and its
// experiment file. Never replaces a stored run: with run 9999 taken it refuses the
// record with a message (the experiment file is still written). A failed write is
// reported. Sets TRX_SampleRunNumber (and raises TRX_RunNumber) to the number written.
// Main thread, without CommsMutex. Returns 1 when the record was written, else 0.
int64_t TRX_SaveSampleRun();

// Fills the shared CSV table with the export table of the run arrays (all 25 steps,
// TotalSteps 24, no per-step settings, the run's date and time, no experiment id) and
// sets CsvTableRows (header included) and CsvTableColumns (41). Writes nothing. Main
// thread. Returns 0.
int64_t TRX_BuildRunExportTable();

// --- pieces of the record, for the writer, the export table and their tests.

// What a data row carries besides its sample.
struct TrxRowExtras {
  bool stepSettings = false;   // columns 13..25 (entry 0 of a step, record only)
  bool runMetadata = false;    // columns 26..37 (first data row)
  int64_t totalSteps = 0;      // column 1
  std::string date, time;      // columns 29 and 30
  std::string experimentId;    // column 37
};

// The 41 cell texts of the data row of sample [step][entry] of the run arrays (both
// within the arrays). Pure apart from reading the run state.
std::vector<std::string> TRX_RunRecordCells(int64_t step, int64_t entry, const TrxRowExtras& extras);

// One line of cells as written to the file: cells quoted as the shared CSV table
// quotes them, joined by commas, ended by CR LF. Pure.
std::string TRX_JoinRecordLine(const std::vector<std::string>& cells);

// The next free run number of the folder: one more than the highest run file in it, 1
// when it holds none; kRunNumberMax + 1 when 9999 is taken. Any thread.
int64_t TRX_NextFreeRunNumber(std::string_view folder);
