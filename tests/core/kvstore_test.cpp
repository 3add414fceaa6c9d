#include "core/kvstore.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/ui.h"
#include "support/program_folder.h"

namespace {

class KvStoreTest : public ::testing::Test {
 protected:
  testsupport::ProgramFolder folder_;
};

TEST_F(KvStoreTest, LooseAndExactFindersFollowTheirMatchingRules) {
  struct Case {
    const char* store;
    const char* key;
    const char* loose;
    const char* exact;
  } cases[] = {
      {"OldMode=2\r\n", "Mode", "Old2", "0"},              // loose keeps the text in front
      {"mode=3\r\n", "Mode", "3", "0"},                    // loose ignores letter case
      {"Key = 5\r\n", "Key", "", "0"},                     // blanks are part of the key
      {"a=b=c\r\n", "a", "b=c", "b=c"},
      {"k=1\r\nother\r\nk=2\r\n", "k", "2", "2"},          // the last matching line wins
      {"k=1\nk=\n", "k", "", ""},                          // an empty value still matches
      {"x=1\rk=7\r", "k", "7", "7"},                       // CR-only line ends
      {"no lines match\r\n", "k", "", "0"},
      {"=v\r\n", "", "v", "v"},                            // empty key, "=" at the start
  };
  for (const Case& c : cases) {
    testsupport::WriteAll("store.txt", c.store);
    EXPECT_EQ(ALL_FindSettingsValue("store.txt", c.key), c.loose) << c.store;
    EXPECT_EQ(ALL_FindSettingsValueExact("store.txt", c.key), c.exact) << c.store;
  }
  EXPECT_EQ(ALL_FindSettingsValue("missing.txt", "k"), "");
  EXPECT_EQ(ALL_FindSettingsValueExact("missing.txt", "k"), "0");
  EXPECT_EQ(SettingsValue, "0");
}

TEST_F(KvStoreTest, LoaderAppendsMissingKeysWithTheirDefault) {
  // Missing store: created with the single line.
  EXPECT_EQ(ALL_LoadSettingsString("sub.txt", "42", "Gain"), "42");
  EXPECT_EQ(testsupport::ReadAll("sub.txt"), "Gain=42\r\n");
  EXPECT_EQ(LoadedSettingsString, "42");

  // Present key: nothing is written.
  EXPECT_EQ(ALL_LoadSettingsString("sub.txt", "7", "gain"), "42");
  EXPECT_EQ(testsupport::ReadAll("sub.txt"), "Gain=42\r\n");

  // An empty value counts as missing; the appended line wins afterwards.
  testsupport::WriteAll("empty.txt", "Offset=\r\n");
  EXPECT_EQ(ALL_LoadSettingsString("empty.txt", "1.5", "Offset"), "1.5");
  EXPECT_EQ(testsupport::ReadAll("empty.txt"), "Offset=\r\nOffset=1.5\r\n");
  EXPECT_EQ(ALL_FindSettingsValue("empty.txt", "Offset"), "1.5");

  // A store without a final line break gets one before the new line.
  testsupport::WriteAll("open.txt", "A=1");
  EXPECT_EQ(ALL_LoadSettingsString("open.txt", "2", "B"), "2");
  EXPECT_EQ(testsupport::ReadAll("open.txt"), "A=1\r\nB=2\r\n");
}

TEST_F(KvStoreTest, LoaderLogsWhenTheStoreCannotBeAppended) {
  ASSERT_TRUE(plat::CreateFolder("locked.txt"));
  EXPECT_EQ(ALL_LoadSettingsString("locked.txt", "d", "K"), "d");
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Error ('ALL_LoadSettingsString') - Cannot open file:locked.txt"),
            std::string::npos);
}

TEST_F(KvStoreTest, WriterRewritesEveryLooseMatchAndKeepsTheRest) {
  // As the loose rule says, a key that ends another key (Mode in OldMode) rewrites
  // that line too, and so does a line in another letter case.
  testsupport::WriteAll("s.txt", "# comment\r\nMode=1\nOldMode=2\rmode=3\r\nOther=x\r\n\r\n");
  ALL_SaveSettingsValue("s.txt", "Mode", "9");
  EXPECT_EQ(testsupport::ReadAll("s.txt"), "# comment\r\nMode=9\r\nMode=9\r\nMode=9\r\nOther=x\r\n\r\n");

  // A key that no line holds is not added; the lines stay as they were.
  ALL_SaveSettingsValue("s.txt", "Absent", "1");
  EXPECT_EQ(testsupport::ReadAll("s.txt"), "# comment\r\nMode=9\r\nMode=9\r\nMode=9\r\nOther=x\r\n\r\n");

  // A missing store is left alone, and no temporary file is left behind.
  ALL_SaveSettingsValue("missing.txt", "Mode", "1");
  EXPECT_EQ(plat::FileSize("missing.txt"), -1);
  EXPECT_EQ(plat::ListFolder(".", "*").size(), 1u);
}

// A line break in a key or value given to the writers would end the line early and
// add a line, and so a key, of its own; they are taken out (and that is logged).
TEST_F(KvStoreTest, LineBreaksInWhatTheWritersAreGivenAddNoLines) {
  struct Case {
    const char* what;
    const char* key;
    const char* value;
    const char* expected;
  } cases[] = {
      {"value with CR LF", "Mode", "9\r\nAdmin=1", "Mode=9Admin=1\r\nOther=x\r\n"},
      {"value with LF", "Mode", "a\nb", "Mode=ab\r\nOther=x\r\n"},
      {"key with CR", "Mo\rde", "5", "Mode=5\r\nOther=x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteAll("s.txt", "Mode=1\r\nOther=x\r\n");
    ALL_SaveSettingsValue("s.txt", c.key, c.value);
    EXPECT_EQ(testsupport::ReadAll("s.txt"), c.expected);
  }
  // The loader's appended line likewise.
  testsupport::WriteAll("d.txt", "Other=x\r\n");
  EXPECT_EQ(ALL_LoadSettingsString("d.txt", "1\r\nAdmin=1", "Level"), "1Admin=1");
  EXPECT_EQ(testsupport::ReadAll("d.txt"), "Other=x\r\nLevel=1Admin=1\r\n");
  EXPECT_EQ(ALL_FindSettingsValueExact("d.txt", "Admin"), "0");
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Error ('ALL_SaveSettingsValue') - line breaks removed from a value for s.txt"),
            std::string::npos);
}

}  // namespace
