// Fuzz target: the row reader of session files against the JSON library's whole-
// document parser. Any input is accepted by both or refused by both, with the same
// head and the same rows.
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "support/json_rows_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  fuzzsupport::ClearScratchFolder();
  const std::string path = "rows.json";
  fuzzsupport::WriteInputFile(path, data, size);
  const std::string difference = testsupport::RowReaderDifference(path);
  if (!difference.empty()) {
    std::fprintf(stderr, "row reader differs: %s\n", difference.c_str());
    __builtin_trap();
  }
  return 0;
}
