// Language files: any bytes as "languages/fuzz.csv", loaded as the translation table
// and looked up both through the table and straight from the file. Seeds: the
// program's own language files.
#include <cstdlib>
#include <string>

#include "common/csv_table.h"
#include "common/translate.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  const std::string path = ALL_LanguageFilePath("Fuzz");
  fuzzsupport::WriteInputFile(path, data, size);

  ALL_LoadLanguageFile(path);
  if (TranslationTableRows != static_cast<int64_t>(TranslationTable.size())) std::abort();
  // Every first cell finds a translation; texts no row holds come back unchanged.
  for (const auto& row : TranslationTable) {
    if (!row.empty()) ALL_Translate(row[0]);
    ALL_TranslateFromFile(row.empty() ? std::string() : row[0], "Fuzz");
  }
  // A text with a line end is in no row's first cell (the reader ends every line
  // there, quotes or not), so no file can hold its translation.
  const std::string absent = "no such\ncaption";
  if (ALL_Translate(absent) != absent) std::abort();
  if (ALL_TranslateFromFile(absent, "Fuzz") != absent) std::abort();
  ALL_TranslateFromFile("Cancel", "Fuzz");
  return 0;
}
