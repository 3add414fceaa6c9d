/*
 * Checks how export files and calibration backups get their names. For exports, a folder scan
 * yields the highest number in use, which seeds a global counter; the chooser then counts on from
 * it, or asks through a save dialog when automatic naming is off. Backups join cleaned-up name
 * parts with a time stamp and add a suffix rather than overwrite a copy. Dialogs are scripted: the
 * answer is queued before the call, and what was shown is inspected afterwards.
 */
#include "common/export_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/cal_backup.h"
#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace {

// CSV and PNG numbers are held within 1 to 99999 and padded to five digits, run numbers within 1
// to 9999 and padded to four. So 10000 still fits an export name but becomes 9999 in a run name.
TEST(ExportNames, NumbersAreClampedAndPadded) {
  struct Case {
    int64_t number;
    const char* csv;       // prefix "Export"
    const char* png;       // prefix "Capture"
    const char* run;
  } cases[] = {
      {7, "Export00007.csv", "Capture00007.png", "0007.csv"},
      {12, "Export00012.csv", "Capture00012.png", "0012.csv"},
      {0, "Export00001.csv", "Capture00001.png", "0001.csv"},
      {-5, "Export00001.csv", "Capture00001.png", "0001.csv"},
      {9999, "Export09999.csv", "Capture09999.png", "9999.csv"},
      {10000, "Export10000.csv", "Capture10000.png", "9999.csv"},
      {123456, "Export99999.csv", "Capture99999.png", "9999.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ALL_MakeCsvFileName("Export", c.number), c.csv);
    EXPECT_EQ(ALL_MakePngFileName("Capture", c.number), c.png);
    EXPECT_EQ(ALL_MakeCsvRunFileName(c.number), c.run);
  }
}

// Each case lays out a fresh folder and scans it with the prefix "Export".
TEST(ExportNames, HighestNumberScans) {
  struct Case {
    const char* what;
    std::vector<const char*> files;    // created empty in "results/"
    std::vector<const char*> folders;  // created as sub-folders of "results/"
    // csv and png are 0 when no file counts, while run is never below 1, even for a missing
    // folder.
    int64_t csv, png, run;
  } cases[] = {
      {"missing folder", {}, {}, 0, 0, 1},
      {"prefix and extension in any case",
       {"export00012.csv", "EXPORT00013.CSV", "Export00004.csv"}, {}, 13, 0, 1},
      {"rest that is no number counts 0", {"Export_old.csv", "Exportabc.csv"}, {}, 0, 0, 1},
      {"other prefix ignored", {"Other00099.csv", "Capture00040.png", "Export00003.csv"}, {},
       3, 0, 1},
      {"extension decides the scan", {"Export00050.png", "Export00002.csv"}, {}, 2, 50, 1},
      {"folders are not files", {"Export00001.csv"}, {"Export00077.csv"}, 1, 0, 1},
      {"leading blanks and extension inside the name", {"Export  00021.csv", "Export9.csv.csv"},
       {}, 21, 0, 1},
      {"run files", {"0003.csv", "0012.CSV", "0040.txt", "notes.csv"}, {"0099.csv"}, 0, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Created inside the loop, so each case starts without the files of the one before.
    testsupport::ProgramFolder folder;
    for (const char* name : c.files) testsupport::WriteAll(folder.Path() + "results/" + name, "");
    for (const char* name : c.folders) std::filesystem::create_directories(folder.Path() + "results/" + name);
    // The first two scans get the folder with its trailing backslash, the run scan without one.
    EXPECT_EQ(ALL_FindHighestCsvNumber("results\\", "Export"), c.csv);
    EXPECT_EQ(ALL_FindHighestPngNumber("results\\", "Export"), c.png);
    EXPECT_EQ(ALL_FindHighestRunNumber("results"), c.run);
  }
}

class ChooseExportName : public ::testing::Test {
 protected:
  // The scripted UI starts before the globals are initialised, so a dialog raised by that step
  // would be recorded too. GoogleTest calls TearDown even when the assertion here fails, so the UI
  // is ended in either case.
  void SetUp() override {
    testsupport::BeginScriptedUi();
    ASSERT_TRUE(ALL_InitialiseGlobals());
  }
  void TearDown() override {
    testsupport::EndScriptedUi();
  }
  testsupport::ProgramFolder folder_;
};

TEST_F(ChooseExportName, AutoNamingCountsOnFromTheScan) {
  csvAutoName = "YES";
  // The counter holds the last number used, not the next one: the scan of the empty folder gives
  // 0, and the chooser adds one before it builds the name.
  CsvExportNumber = ALL_FindHighestCsvNumber(csvFileLocation, csvPrefix);
  EXPECT_EQ(ALL_ChooseCsvFileName(), "results\\Export00001.csv");
  EXPECT_EQ(CsvExportNumber, 1);
  // No file was written in between, so it is the counter that moves the name on, not a new scan.
  EXPECT_EQ(ALL_ChooseCsvFileName(), "results\\Export00002.csv");

  pngAutoName = "yes";
  testsupport::WriteAll(folder_.Path() + "results/capture00041.PNG", "");
  // The scan finds 41 despite the different case of prefix and extension. PngNextNumber therefore
  // receives the last number in use, and the chooser makes it 42.
  PngNextNumber = ALL_FindHighestPngNumber(pngFileLocation, pngPrefix);
  EXPECT_EQ(ALL_ChoosePngFileName(), "results\\Capture00042.png");
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

// ALL_MakeCsvFileName clamps its number, so counting on to 100000 would give Export99999.csv a
// second time. The chooser has to stop before that and return an empty name.
TEST_F(ChooseExportName, AutoNamingAtTheLastNumberRefusesInsteadOfOverwriting) {
  csvAutoName = "Yes";
  CsvExportNumber = 99998;
  EXPECT_EQ(ALL_ChooseCsvFileName(), "results\\Export99999.csv");
  EXPECT_TRUE(plat::ShownDialogs().empty());

  plat::ScriptAnswerMessage(plat::kAnswerOk);
  EXPECT_EQ(ALL_ChooseCsvFileName(), "");
  // The counter stays at the limit, so a further call would meet the same refusal.
  EXPECT_EQ(CsvExportNumber, 99999);
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].kind, "message");
  EXPECT_EQ(plat::ShownDialogs()[0].icon, plat::MessageIcon::Warning);
  EXPECT_NE(plat::ShownDialogs()[0].text.find("99999"), std::string::npos);

  pngAutoName = "Yes";
  // A counter already past the limit is refused as well, not clamped to the last name.
  PngNextNumber = 123456;
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  EXPECT_EQ(ALL_ChoosePngFileName(), "");
}

// The wanted extension is accepted in any case. Another extension is kept and the right one added
// after it, so "run.txt" becomes "run.txt.csv". The dot in "/data.d/run" belongs to the folder and
// does not count. An empty answer stays empty and gets no extension.
TEST_F(ChooseExportName, DialogAnswersGetTheExtension) {
  struct Case {
    bool png;
    const char* answer;
    const char* expected;
  } cases[] = {
      {false, "/data/run.csv", "/data/run.csv"},
      {false, "/data/run.CSV", "/data/run.CSV"},
      {false, "/data/run.txt", "/data/run.txt.csv"},
      {false, "/data/run", "/data/run.csv"},
      {false, "/data.d/run", "/data.d/run.csv"},
      {false, "", ""},
      {true, "/data/shot.Png", "/data/shot.Png"},
      {true, "/data/shot.csv", "/data/shot.csv.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Shown dialogs pile up across calls, so the list is emptied to let the check for exactly one
    // hold in each round.
    plat::ClearShownDialogs();
    plat::ScriptAnswerFile(c.answer);
    EXPECT_EQ(c.png ? ALL_ChoosePngFileName() : ALL_ChooseCsvFileName(), c.expected);
    ASSERT_EQ(plat::ShownDialogs().size(), 1u);
    const plat::ShownDialog& shown = plat::ShownDialogs()[0];
    EXPECT_EQ(shown.kind, "save");
    EXPECT_EQ(shown.title, "Select file to save");
    EXPECT_EQ(shown.defaultText, "results\\");
    EXPECT_EQ(shown.pattern, c.png ? "PNG files (*.png)|*.png" : "CSV files (*.csv)|*.csv");
  }
  EXPECT_EQ(CsvExportNumber, 0);  // the counter only counts automatic names
}

}  // namespace

namespace {

// Letters, digits, "-", "_" and "." are kept and everything else is dropped, then runs of dots
// shrink to one. The order matters: "../../etc/passwd" first becomes "....etcpasswd" and then
// ".etcpasswd"; shrinking first would leave two dots in front.
TEST(CalibrationBackup, NamePartsAreSanitised) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"SN-0042_a.b", "SN-0042_a.b"},
      {"../../etc/passwd", ".etcpasswd"},
      {"..\\..\\evil", ".evil"},
      {"a...b", "a.b"},
      {"Cert #5 (2024)/x", "Cert52024x"},
      {"\xC2\xB5" "A\r\n", "A"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ALL_SanitiseFileNamePart(c.text), c.expected) << c.text;
  }
  // The parts are model, serial, certificate and time stamp. An empty certificate keeps its place,
  // hence the double underscore. Of the source path only the extension is used, in lower case.
  EXPECT_EQ(ALL_MakeCalibrationBackupName("PWX70", "../SN1", "", "20260304_050607", "settings/PWX70_cal.JSON"),
            "calibration_backups\\PWX70_.SN1__20260304_050607.json");
  EXPECT_EQ(ALL_MakeCalibrationBackupName("TRX803", "SN 7", "C/1", "20260304_050607", "PWX_cal.TXT"),
            "calibration_backups\\TRX803_SN7_C1_20260304_050607.txt");
}

TEST(CalibrationBackup, SameSecondCopiesAreKept) {
  testsupport::ProgramFolder folder;
  // All copies below fall into the same second, so the time stamp alone cannot tell them apart.
  plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2026, 3, 4, 5, 6, 7, 0}; });
  testsupport::WriteAll(folder.Path() + "settings/PWX70_cal.JSON", "{\"gain\": 1}");
  testsupport::WriteAll(folder.Path() + "PWX_cal.txt", "first");
  testsupport::WriteAll(folder.Path() + "empty.txt", "");

  EXPECT_EQ(ALL_BackupCalibrationFile("PWX70", "SN1", "C9", "settings/PWX70_cal.JSON"), 0);
  ALL_BackupCalibrationFile("PWX70", "SN1", "C9", "PWX_cal.txt");
  testsupport::WriteAll(folder.Path() + "PWX_cal.txt", "second");
  ALL_BackupCalibrationFile("PWX70", "SN1", "C9", "PWX_cal.txt");
  testsupport::WriteAll(folder.Path() + "PWX_cal.txt", "third");
  ALL_BackupCalibrationFile("PWX70", "SN1", "C9", "PWX_cal.txt");
  // Neither an empty nor a missing source leaves a backup, which is why the listing below has five
  // names for seven calls.
  ALL_BackupCalibrationFile("PWX70", "SN1", "C9", "empty.txt");
  ALL_BackupCalibrationFile("PWX70", "SN1", "C9", "missing.txt");
  // The serial "../.." shrinks to a single dot and the certificate is empty, which gives
  // "TRX803_.__" in front of the time stamp.
  ALL_BackupCalibrationFile("TRX803", "../..", "", "PWX_cal.txt");
  plat::SetLocalTimeSourceForTest(nullptr);

  EXPECT_EQ(plat::ListFolder("calibration_backups", "*"),
            (std::vector<std::string>{"PWX70_SN1_C9_20260304_050607.json",
                                      "PWX70_SN1_C9_20260304_050607.txt",
                                      "PWX70_SN1_C9_20260304_050607_2.txt",
                                      "PWX70_SN1_C9_20260304_050607_3.txt",
                                      "TRX803_.__20260304_050607.txt"}));
  const std::string stem = folder.Path() + "calibration_backups/PWX70_SN1_C9_20260304_050607";
  EXPECT_EQ(testsupport::ReadAll(stem + ".json"), "{\"gain\": 1}");
  // The first copy still holds its own text, so the two later ones went to the names ending in _2
  // and _3 instead of replacing it.
  EXPECT_EQ(testsupport::ReadAll(stem + ".txt"), "first");
  EXPECT_EQ(testsupport::ReadAll(stem + "_3.txt"), "third");
}

}  // namespace
