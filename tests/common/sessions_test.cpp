#include "common/sessions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/globals.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "platform/files.h"
#include "support/program_folder.h"

namespace {

TEST(SessionList, Order) {
  struct Case {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {
      {"s/X_part2.json", "s/X_part10.json", true},
      {"s/X_part10.json", "s/X_part2.json", false},
      {"s/A_Session_2025-01-14_093015.json", "s/A_Session_2025-01-14_093015-002.json", true},
      {"s/A_Session_2025-01-14_093015-002.json", "s/A_Session_2025-01-14_093016.json", true},
      {"s/A_Session_2025-01-14_235959.json", "s/A_Session_2025-01-15_000000.json", true},
      {"s/B.json", "s/a.json", true},   // letter case counts
      {"s/x1.json", "s/x01.json", true},
      {"s/x01.json", "s/x1.json", false},
      {"s/x9.json", "s/x10a.json", true},
      {"s/s.JSON", "s/s.json", true},
      {"s/same.json", "s/same.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(ALL_SessionFileBefore(c.a, c.b), c.before);
  }
}

class SessionScan : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ALL_InitialiseGlobals()); }
  testsupport::ProgramFolder folder_;
};

TEST_F(SessionScan, ListsTheModelsJsonFilesInOrder) {
  activeInstrument = "PKM600";
  for (const char* name : {"b_part10.json", "b_part2.json", "a.JSON", "notes.txt"}) {
    testsupport::WriteAll(std::string("sessions/PKM600/") + name, "{}");
  }
  std::filesystem::create_directories("sessions/PKM600/folder.json");
  testsupport::WriteAll("sessions/SGX400/other.json", "{}");
  ALL_ScanSessionFiles();
  ASSERT_EQ(SessionFileCount, 3);
  EXPECT_EQ(SessionFileList[0], "sessions\\PKM600\\a.JSON");
  EXPECT_EQ(SessionFileList[1], "sessions\\PKM600\\b_part2.json");
  EXPECT_EQ(SessionFileList[2], "sessions\\PKM600\\b_part10.json");
  EXPECT_EQ(SessionFileList[3], "");
  EXPECT_EQ(SessionFileIndex, 2);

  // Another model's scan replaces the list; an empty folder is made and gives none.
  activeInstrument = "PWX70";
  ALL_ScanSessionFiles();
  EXPECT_EQ(SessionFileCount, 0);
  EXPECT_EQ(SessionFileIndex, 0);
  EXPECT_EQ(SessionFileList[0], "");
  EXPECT_TRUE(plat::IsFolder("sessions/PWX70"));
}

// Each step loads the entry with the model's loader (here the signature analysers')
// and marks the display as showing a loaded session only when the loader took it.
TEST_F(SessionScan, SteppingLoadsWithTheModelsLoader) {
  activeInstrument = "SGX400";
  const std::string good = R"({"type": "session", "total_samples": 1, "samples": [[1.5, 2, "t"]]})";
  testsupport::WriteAll("sessions/SGX400/S_part1.json", good);
  testsupport::WriteAll("sessions/SGX400/S_part2.json", "{\"type\": \"session\"}");   // damaged
  testsupport::WriteAll("sessions/SGX400/S_part10.json", good);

  ALL_StepSessionFile(+1);   // an empty list is scanned first
  ASSERT_EQ(SessionFileCount, 3);
  EXPECT_EQ(SessionFileIndex, 2);   // the last one stays the last one
  EXPECT_EQ(SessionFilePath, "sessions\\SGX400\\S_part10.json");
  EXPECT_EQ(SessionLoadedFlag, 1);
  EXPECT_EQ(SessionSampleCount, 1);

  ALL_StepSessionFile(-1);   // part 2 is refused by the loader
  EXPECT_EQ(SessionFileIndex, 1);
  EXPECT_EQ(SessionFilePath, "sessions\\SGX400\\S_part10.json");

  ALL_StepSessionFile(-999999);
  EXPECT_EQ(SessionFileIndex, 0);
  EXPECT_EQ(SessionFilePath, "sessions\\SGX400\\S_part1.json");
  ALL_StepSessionFile(-1);
  EXPECT_EQ(SessionFileIndex, 0);

  // Nothing moves while a recording runs or is paused.
  for (int64_t* flag : {&IsRecording, &RecordingPaused}) {
    *flag = 1;
    ALL_StepSessionFile(+999999);
    EXPECT_EQ(SessionFileIndex, 0);
    *flag = 0;
  }
  ALL_StepSessionFile(+999999);
  EXPECT_EQ(SessionFileIndex, 2);

  // A model without session files of its own loads nothing.
  SessionLoadedFlag = 0;
  activeInstrument = "TRX803";
  ALL_ScanSessionFiles();
  testsupport::WriteAll("sessions/TRX803/x.json", good);
  ALL_StepSessionFile(+1);
  EXPECT_EQ(SessionFileCount, 1);
  EXPECT_EQ(SessionLoadedFlag, 0);
}

TEST_F(SessionScan, SteppingAnEmptyFolderDoesNothing) {
  activeInstrument = "SGX400";
  ALL_StepSessionFile(+1);
  EXPECT_EQ(SessionFileCount, 0);
  EXPECT_EQ(SessionFileIndex, 0);
  EXPECT_EQ(SessionLoadedFlag, 0);
  EXPECT_TRUE(plat::IsFolder("sessions/SGX400"));
}

}  // namespace
