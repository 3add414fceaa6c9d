#include "common/sessions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
