// The language files the program ships: one per language button, each naming itself,
// without an empty translation, and translating only texts the program shows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/csv_table.h"
#include "common/translate.h"
#include "core/text.h"
#include "settings_window/language_page.h"
#include "support/program_folder.h"

namespace {

// The cells of a language file; false when it cannot be read or is empty.
bool ReadRows(const std::string& language, std::vector<std::vector<std::string>>& rows) {
  ALL_ReadCsvTable(ALL_LanguageFilePath(language), ",");
  rows.assign(CsvTable.begin(), CsvTable.begin() + CsvTableRows);
  return !rows.empty();
}

TEST(LanguageFiles, EveryButtonHasAFileThatNamesItselfAndTranslatesOnlyProgramTexts) {
  testsupport::ProgramFolder folder(true);
  std::vector<std::vector<std::string>> rows;
  ASSERT_TRUE(ReadRows("English", rows));
  std::set<std::string> english;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0], row[1]);
    EXPECT_TRUE(english.insert(row[0]).second) << "twice: " << row[0];
  }
  for (const char* caption : {"Settings", "Language", "Select new language", "Update + Save", "Idling, HV is ON"}) {
    EXPECT_TRUE(english.count(caption)) << caption;
  }

  for (const LanguageButton& button : ALL_LanguageButtons()) {
    SCOPED_TRACE(button.name);
    ASSERT_TRUE(ReadRows(button.name, rows));
    std::set<std::string> keys;
    for (const auto& row : rows) {
      ASSERT_GE(row.size(), 2u);
      EXPECT_FALSE(row[1].empty()) << row[0];
      EXPECT_TRUE(keys.insert(row[0]).second) << "twice: " << row[0];
      if (row[0] != button.name) {
        EXPECT_TRUE(english.count(row[0])) << "not a program text: " << row[0];
      }
    }
    // Its own name, as the Language page reads it for the button.
    const std::string own = ALL_TranslateFromFile(button.name, button.name);
    EXPECT_TRUE(own != button.name || std::string(button.name) == "English" ||
                std::string(button.name) == "Tagalog");
  }

  // German translates every caption the program shows (codes and cursor names stay).
  ASSERT_TRUE(ReadRows("German", rows));
  std::set<std::string> german;
  for (const auto& row : rows) german.insert(row[0]);
  for (const std::string& text : english) {
    const bool untranslated = text == "English" || text.rfind("CODE#", 0) == 0 || text == "XA" ||
                              text == "XB" || text == "YA" || text == "YB";
    EXPECT_EQ(german.count(text) == 1, !untranslated) << text;
  }
}

}  // namespace
