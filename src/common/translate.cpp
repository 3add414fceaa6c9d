// Translation of captions.
#include "common/translate.h"

#include <algorithm>

#include "common/csv_table.h"
#include "common/ui_text.h"
#include "core/text.h"
#include "platform/files.h"

// Looks captions up in one of two ways: in a table copied from the shared CSV cells, so that later
// CSV reads leave it alone, or by scanning a named file afresh. Loading replaces only the table;
// the captions prepared in UiText keep their old words until ALL_TranslateUiTexts runs again.
std::vector<std::vector<std::string>> TranslationTable;
int64_t TranslationTableRows;

std::string ALL_LanguageFilePath(std::string_view languageName) {
  return "languages/" + ALL_LowerCase(languageName) + ".csv";
}

int ALL_LoadLanguageFile(std::string_view path) {
  ALL_ReadCsvTable(path, ",");
  // The whole table is replaced: rows of an earlier, longer language do not linger.
  TranslationTable.assign(CsvTable.begin(), CsvTable.begin() + CsvTableRows);
  TranslationTableRows = CsvTableRows;
  return 0;
}

std::string ALL_Translate(std::string_view english) {
  // Bounded by the table too, in case the counter and the cells disagree.
  const int64_t rows =
      std::min<int64_t>(TranslationTableRows, static_cast<int64_t>(TranslationTable.size()));
  for (int64_t r = 0; r < rows; ++r) {
    const auto& cells = TranslationTable[static_cast<size_t>(r)];
    if (cells.empty() || cells[0] != english) continue;
    // A matching row without a second cell gives an empty text, not the English one.
    return cells.size() > 1 ? cells[1] : std::string();
  }
  return std::string(english);
}

std::string ALL_TranslateFromFile(std::string_view english, std::string_view languageName) {
  std::string bytes;
  if (!plat::ReadFile(ALL_LanguageFilePath(languageName), bytes)) return std::string(english);
  for (const std::string& line : plat::SplitLines(bytes)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    // The line "Stop,Halt" has its comma at 4 and gives "Halt"; an English text that itself holds
    // a comma can never match.
    if (std::string_view(line).substr(0, comma) != english) continue;
    std::string translation = line.substr(comma + 1);
    return translation.empty() ? std::string(english) : translation;
  }
  return std::string(english);
}

void ALL_ResetTranslation() {
  TranslationTable.clear();
  TranslationTableRows = 0;
  // Leaves the captions empty, not English, until ALL_TranslateUiTexts fills them.
  UiText = UiTextRecord{};
}
