// The picoammeters' CSV export: every recorded sample as one row of 11 (PKM600) or
// 18 (PKM620) columns, the same columns as the streamed CSV files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The header texts of the model's columns. Pure.
std::vector<std::string> PKM_CsvHeader(bool dual);

// The cells of sample i of the record: the recorded values of the sample, the source,
// null and averaging settings in force now. Main thread.
std::vector<std::string> PKM_CsvRow(int64_t i, bool dual);

// Writes the header and every sample of the record (at most 1,000,000 rows), row by
// row, to the file with "," and CR LF, replacing it atomically. 1 when written; 0 when
// not, reported ("Failed to save file: " + path). Main thread.
int64_t PKM_WriteCsvFile(std::string_view path);
