// Names of exported files: CSV exports and PNG captures (prefix + five-digit number,
// or a save dialog) and the curve tracer's numbered run files (four digits).
// The callers write the files themselves. Main thread (the dialogs need it).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Highest number of an export that exists in the folder, the export counters' limit.
inline constexpr int64_t kExportNumberMax = 99999;
// Highest run file number (9999.csv).
inline constexpr int64_t kRunNumberMax = 9999;

// Highest N of a file prefix + N + ".csv" (".png") in the folder; the prefix and the
// extension match whatever their letter case, a rest that is not a number counts 0.
// 0 when there is none or the folder cannot be listed. Any thread.
int64_t ALL_FindHighestCsvNumber(std::string_view folder, std::string_view prefix);
int64_t ALL_FindHighestPngNumber(std::string_view folder, std::string_view prefix);

// prefix + number clamped to 1..99999 in five digits + ".csv" (".png"); no folder.
// Pure.
std::string ALL_MakeCsvFileName(std::string_view prefix, int64_t number);
std::string ALL_MakePngFileName(std::string_view prefix, int64_t number);

// Full path for the next CSV export (PNG capture), or "" when there is none.
// With csvAutoName (pngAutoName) "yes" (any case): advances CsvExportNumber
// (PngNextNumber) and returns csvFileLocation + the export name; when the counter has
// reached 99999 it shows a warning and returns "" rather than overwrite the last
// export. Otherwise asks with the "Select file to save" dialog in the export folder
// and appends ".csv" (".png") unless the chosen name has that extension in any case;
// a cancelled dialog gives "". Main thread.
std::string ALL_ChooseCsvFileName();
std::string ALL_ChoosePngFileName();

// Highest run number among the files of the folder whose name holds ".csv" in any
// case (the name without every ".csv", read as a whole number), at least 1; 1 when
// the folder cannot be listed. Any thread.
int64_t ALL_FindHighestRunNumber(std::string_view folder);

// Run file name: number clamped to 1..9999 in four digits + ".csv" ("0003.csv"). Pure.
std::string ALL_MakeCsvRunFileName(int64_t number);
