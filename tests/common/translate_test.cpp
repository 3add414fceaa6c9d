// Translation: the table lookup, the direct file lookup and the caption record.
#include "common/translate.h"

#include <gtest/gtest.h>

#include "common/csv_table.h"
#include "common/ui_text.h"
#include "support/program_folder.h"

namespace {

class Translation : public ::testing::Test {
 protected:
  void SetUp() override { ALL_ResetTranslation(); }
  void TearDown() override { ALL_ResetTranslation(); }
  testsupport::ProgramFolder folder_;
};

TEST_F(Translation, TableLookupAndFileLookupDiffer) {
  testsupport::WriteAll("languages/dutch.csv",
                        "Connect,Verbinden\r\n"
                        "Run,\r\n"                       // empty translation
                        "Connect,Tweede\r\n"             // the first row decides
                        "\"Save, then quit\",Opslaan\r\n"  // quoted key with a comma
                        "Help,\"Hulp, help\"\r\n"
                        "English,Engels\r\n");
  ALL_LoadLanguageFile(ALL_LanguageFilePath("Dutch"));
  EXPECT_EQ(TranslationTableRows, 6);

  struct Case {
    const char* english;
    const char* table;  // ALL_Translate
    const char* file;   // ALL_TranslateFromFile(english, "Dutch")
  };
  const Case cases[] = {
      {"Connect", "Verbinden", "Verbinden"},
      {"connect", "connect", "connect"},  // case-sensitive
      {"Run", "", "Run"},                 // empty: the table gives "", the file the English
      {"Save, then quit", "Opslaan", "Save, then quit"},  // only the table unquotes
      {"Help", "Hulp, help", "\"Hulp, help\""},         // the file keeps the raw rest
      {"Nowhere", "Nowhere", "Nowhere"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ALL_Translate(c.english), c.table) << c.english;
    EXPECT_EQ(ALL_TranslateFromFile(c.english, "Dutch"), c.file) << c.english;
  }
  // The file lookup works whatever language is loaded; a missing file gives the English.
  EXPECT_EQ(ALL_TranslateFromFile("English", "DUTCH"), "Engels");
  EXPECT_EQ(ALL_TranslateFromFile("English", "klingon"), "English");
}

TEST_F(Translation, LoadsReplaceTheTableAndOtherCsvReadsDoNotDisturbIt) {
  std::string big, small;
  for (int r = 0; r < 500; ++r) big += "k" + std::to_string(r) + ",big" + std::to_string(r) + "\r\n";
  for (int r = 0; r < 300; ++r) small += "k" + std::to_string(r) + ",small" + std::to_string(r) + "\r\n";
  testsupport::WriteAll("languages/big.csv", big);
  testsupport::WriteAll("languages/small.csv", small);
  ALL_LoadLanguageFile("languages/big.csv");
  EXPECT_EQ(ALL_Translate("k450"), "big450");
  ALL_LoadLanguageFile("languages/small.csv");
  EXPECT_EQ(TranslationTableRows, 300);
  EXPECT_EQ(ALL_Translate("k299"), "small299");
  EXPECT_EQ(ALL_Translate("k450"), "k450");  // rows of the earlier language are gone

  // Reading another CSV file into the shared table keeps the translations.
  testsupport::WriteAll("settings/TestConfigurations.csv", "k1,other\r\n");
  ALL_ReadCsvTable("settings/TestConfigurations.csv", ",");
  EXPECT_EQ(ALL_Translate("k1"), "small1");

  // A language file that cannot be read leaves an empty table: English everywhere.
  ALL_LoadLanguageFile("languages/missing.csv");
  EXPECT_EQ(TranslationTableRows, 0);
  EXPECT_EQ(ALL_Translate("k1"), "k1");
}

TEST_F(Translation, CaptionRecord) {
  EXPECT_TRUE(UiText.Step.empty());  // empty until the first translation
  ALL_TranslateUiTexts();
  EXPECT_EQ(UiText.MaxVoltage, "Max. Voltage");  // no table: the English texts

  testsupport::WriteAll("languages/test.csv",
                        "Step,Stap\r\nSettings,Instellingen\r\nlive Data,live gegevens\r\n"
                        "LIVE DATA / STATUS,LIVE / STATUS\r\nXA,nope\r\nYB,nope\r\n");
  ALL_LoadLanguageFile("languages/test.csv");
  EXPECT_EQ(UiText.Step, "Step");  // changes only when the record is translated again
  ALL_TranslateUiTexts();
  EXPECT_EQ(UiText.Step, "Stap");
  EXPECT_EQ(UiText.Settings, "Instellingen");
  EXPECT_EQ(UiText.Settings2, "Instellingen");  // one key, two fields
  EXPECT_EQ(UiText.LiveData, "live gegevens");
  EXPECT_EQ(UiText.LiveDataStatusCaps, "LIVE / STATUS");
  EXPECT_EQ(UiText.XA, "XA");  // the cursor names stay English
  EXPECT_EQ(UiText.YB, "YB");
  EXPECT_EQ(UiText.Zoom, "Zoom");
  EXPECT_EQ(ALL_UiCaption("Step"), "Stap");
  EXPECT_EQ(ALL_UiCaption("Not a field"), "Not a field");
}

TEST_F(Translation, ShippedEnglishFileHoldsEveryCaption) {
  testsupport::ProgramFolder withAssets(true);
  ALL_LoadLanguageFile(ALL_LanguageFilePath("English"));
  ASSERT_GT(TranslationTableRows, 0);
  ALL_TranslateUiTexts();
  for (const UiTextField& f : kUiTextFields) {
    EXPECT_EQ(UiText.*f.field, f.key) << f.key;
    bool listed = false;
    for (int64_t r = 0; r < TranslationTableRows && !listed; ++r)
      listed = TranslationTable[static_cast<size_t>(r)][0] == f.key;
    EXPECT_TRUE(listed) << f.key;
  }
  EXPECT_EQ(ALL_TranslateFromFile("English", "english"), "English");
}

}  // namespace
