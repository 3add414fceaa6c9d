// The shared CSV reader: any bytes as a file read into the CSV table with one of the
// separators the program uses, then written back and read again, which must give the
// same cells. Seeds: language files, test configurations and exports.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/csv_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  // The first byte chooses the separator; the whole input is the file.
  static const char* const kSeparators[] = {",", ";", "\t"};
  const std::string separator = kSeparators[size > 0 ? data[0] % 3 : 0];
  fuzzsupport::WriteInputFile("table.csv", data, size);

  ALL_ReadCsvTable("table.csv", separator);
  // The table holds what the file holds: no line makes more cells than its bytes and
  // one, whatever the widest line (short lines are not padded out to it).
  size_t cells = 0;
  for (const auto& row : CsvTable) cells += row.size();
  if (cells > size + CsvTable.size()) std::abort();
  if (CsvTableRows != static_cast<int64_t>(CsvTable.size()) || CsvTableColumns < 1) std::abort();

  const std::vector<std::vector<std::string>> first = CsvTable;
  const int64_t rows = CsvTableRows;
  const int64_t columns = CsvTableColumns;
  if (ALL_WriteCsvTable("copy.csv", separator, rows, columns) != 0) std::abort();
  ALL_ReadCsvTable("copy.csv", separator);
  if (CsvTableRows != rows) std::abort();
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t c = 0; c < columns; ++c) {
      const auto& before = first[static_cast<size_t>(r)];
      const std::string& was = c < static_cast<int64_t>(before.size()) ? before[static_cast<size_t>(c)] : std::string();
      if (ALL_CsvCell(r, c) != was) std::abort();
    }
  }
  return 0;
}
