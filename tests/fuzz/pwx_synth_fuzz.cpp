// Fuzz target: lines of the synthetic-signal table "synth.csv".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "power/pwx_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    PwxSynthRow row;
    std::string why;
    if (PWX_ParseSynthLine(line, &row, &why)) {
      // A used line always lands inside the table.
      if (row.index < kPwxSynthFirstIndex || row.index > kPwxSynthLastIndex) std::abort();
    } else if (why.empty()) {
      std::abort();  // every skipped line says why
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return 0;
}
