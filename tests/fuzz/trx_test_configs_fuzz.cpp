// "settings/TestConfigurations.csv" as the curve tracer reads it: the lines split into
// cells by the shared CSV rules, the rows stored by their graph-type keys, and a
// graph type (from the first byte) applied in both output modes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/csv_table.h"
#include "app/globals.h"
#include "core/core_state.h"
#include "tracer/trx_state.h"
#include "tracer/trx_test_configs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = ALL_InitialiseGlobals();
  if (!ready || size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::vector<std::string>> rows;
  int64_t columns = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    CsvLineCells cells = ALL_SplitCsvLine(text.substr(start, end - start), ',');
    if (cells.endedCells + 1 > columns) columns = cells.endedCells + 1;
    for (const std::string& cell : cells.cells) TRX_ParseGraphTypeKey(cell);
    rows.push_back(std::move(cells.cells));
    start = end + 1;
  }
  TRX_StoreTestConfigRows(rows, static_cast<int64_t>(rows.size()), columns);
  const int64_t type = static_cast<int64_t>(data[0]) * 5;
  for (const char* mode : {"I", "V"}) {
    outputMode = mode;
    TRX_ApplyTestConfiguration(type);
  }
  return 0;
}
