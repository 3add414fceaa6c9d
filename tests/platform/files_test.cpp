/*
 * Checks the plat file functions against real files: path conversion, size and existence checks,
 * folder creation and listing, copying, whole-file reads and writes, atomic replacement, line
 * splitting and the program's own folders. Tests that write files first construct a
 * testsupport::ProgramFolder, whose folder becomes the working folder, so the relative paths that
 * follow resolve inside it. Files are set up and read back mostly through testsupport or
 * std::filesystem, so a plat function is seldom judged only by its counterpart. Paths are passed
 * with backslashes in many places because the plat functions have to accept both separators.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/program_folder.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(NativePath, TurnsBackslashesIntoSlashes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"results\\", "results/"},
      {"setups\\TRX803\\a.json", "setups/TRX803/a.json"},
      {"settings/system_settings.json", "settings/system_settings.json"},
      {"mixed\\a/b\\c", "mixed/a/b/c"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::NativePath(c.in), c.out) << c.in;
}

// FileSize folds three answers into one number: a size from 0 up, -1 for nothing there and -2 for
// a folder. FileExists means a file only, so "sub" gives false there and true from IsFolder.
TEST(Files, SizeExistenceAndFolderChecks) {
  testsupport::ProgramFolder pf;
  testsupport::WriteAll("empty.txt", "");
  // The explicit length of 5 keeps the zero byte and what follows it; built from the bare literal,
  // the string would end after "ab" and the size would be 2.
  testsupport::WriteAll("sub/five.bin", std::string("ab\0cd", 5));
  const struct {
    const char* path;
    int64_t size;
    bool exists;
    bool folder;
  } cases[] = {
      {"missing.txt", -1, false, false},
      {"empty.txt", 0, true, false},
      {"sub", -2, false, true},
      {"sub\\", -2, false, true},
      {"sub\\five.bin", 5, true, false},
      {"missing\\five.bin", -1, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::FileSize(c.path), c.size) << c.path;
    EXPECT_EQ(plat::FileExists(c.path), c.exists) << c.path;
    EXPECT_EQ(plat::IsFolder(c.path), c.folder) << c.path;
  }
}

// CreateFolder makes one level and needs the parent to be there, while CreateFolders makes the
// whole chain. A file of the same name makes either one fail, whether it is the target itself or a
// parent on the way.
TEST(Files, CreateFolderAndFolders) {
  testsupport::ProgramFolder pf;
  EXPECT_TRUE(plat::CreateFolder("one"));
  EXPECT_TRUE(plat::CreateFolder("one"));  // already there counts as success
  EXPECT_FALSE(plat::CreateFolder("two\\three"));  // parent missing
  EXPECT_TRUE(plat::CreateFolders("two\\three\\four\\"));
  EXPECT_TRUE(plat::IsFolder("two/three/four"));
  testsupport::WriteAll("file", "x");
  EXPECT_FALSE(plat::CreateFolder("file"));
  EXPECT_FALSE(plat::CreateFolders("file/below"));
}

// A pattern has to cover the whole name, so "*.json" leaves out x.json.bak while "*json*" takes
// it. A question mark stands for exactly one character: "?.json" finds A.JSON but not a1.json.
// Names come back in their own case, whatever the case of the pattern.
TEST(Files, ListFolderMatchesIgnoringCaseAndSorts) {
  testsupport::ProgramFolder pf;
  for (const char* name : {"b.json", "A.JSON", "c.Json", "a1.json", "note.txt", "x.json.bak"})
    testsupport::WriteAll(std::string("setups/") + name, "{}");
  fs::create_directories("setups/folder.json");  // folders are never listed

  const struct {
    const char* pattern;
    Lines names;
  } cases[] = {
      {"*.json", {"A.JSON", "a1.json", "b.json", "c.Json"}},
      {"*.JSON", {"A.JSON", "a1.json", "b.json", "c.Json"}},
      {"?.json", {"A.JSON", "b.json", "c.Json"}},
      {"a*", {"A.JSON", "a1.json"}},
      {"*.*", {"A.JSON", "a1.json", "b.json", "c.Json", "note.txt", "x.json.bak"}},
      {"*json*", {"A.JSON", "a1.json", "b.json", "c.Json", "x.json.bak"}},
      {"*.j*n", {"A.JSON", "a1.json", "b.json", "c.Json"}},
      {"note.txt", {"note.txt"}},
      {"*.csv", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::ListFolder("setups\\", c.pattern), c.names) << c.pattern;
  }
  // A missing folder gives the same empty list as a folder without matches, so callers can't tell
  // the two apart from the result.
  EXPECT_EQ(plat::ListFolder("nothing", "*"), Lines{});
}

TEST(Files, CopyRenameDelete) {
  testsupport::ProgramFolder pf;
  testsupport::WriteAll("a.txt", "alpha");
  testsupport::WriteAll("b.txt", "old b");
  testsupport::WriteAll("sub/keep.txt", "k");

  EXPECT_TRUE(plat::CopyFile("a.txt", "b.txt"));  // replaces the target
  EXPECT_EQ(testsupport::ReadAll("b.txt"), "alpha");
  EXPECT_TRUE(plat::CopyFile("a.txt", "sub\\a.txt"));
  EXPECT_EQ(testsupport::ReadAll("sub/a.txt"), "alpha");
  EXPECT_FALSE(plat::CopyFile("missing.txt", "c.txt"));
  EXPECT_FALSE(plat::FileExists("c.txt"));

  // After the copy above, both files hold "alpha". New content in b.txt makes them differ, so the
  // next read of a.txt proves that the rename replaced it.
  testsupport::WriteAll("b.txt", "new b");
  EXPECT_TRUE(plat::RenameFile("b.txt", "a.txt"));  // replaces the target
  EXPECT_EQ(testsupport::ReadAll("a.txt"), "new b");
  EXPECT_FALSE(plat::FileExists("b.txt"));
  // The previous rename used up b.txt, so this is the case of a missing source.
  EXPECT_FALSE(plat::RenameFile("b.txt", "d.txt"));

  EXPECT_TRUE(plat::DeleteFile("sub\\a.txt"));
  EXPECT_FALSE(plat::FileExists("sub/a.txt"));
  EXPECT_TRUE(plat::DeleteFile("sub\\a.txt"));  // already gone is gone
  EXPECT_FALSE(plat::DeleteFile("sub"));        // folders are not deleted
  EXPECT_TRUE(plat::FileExists("sub/keep.txt"));
}

TEST(Files, ReadWriteAppend) {
  testsupport::ProgramFolder pf;
  // The length is given because the data starts with a zero byte. The CR LF pair and the byte 0xFF
  // show that content passes through unchanged, with no line end or text conversion.
  const std::string binary("\x00\xff\r\n\x01", 5);
  EXPECT_TRUE(plat::WriteFile("out.bin", "longer old content"));
  EXPECT_TRUE(plat::WriteFile("out.bin", binary));  // truncates
  std::string got;
  EXPECT_TRUE(plat::ReadFile("out.bin", got));
  EXPECT_EQ(got, binary);

  EXPECT_TRUE(plat::AppendFile("log.txt", "one\r\n"));  // created
  EXPECT_TRUE(plat::AppendFile("log.txt", "two\r\n"));
  EXPECT_EQ(testsupport::ReadAll("log.txt"), "one\r\ntwo\r\n");

  // A marker that both failing reads below must leave alone: the output string changes only on
  // success.
  got = "untouched";
  EXPECT_FALSE(plat::ReadFile("missing.bin", got));
  fs::create_directory("folder");
  EXPECT_FALSE(plat::ReadFile("folder", got));
  EXPECT_EQ(got, "untouched");
  EXPECT_FALSE(plat::WriteFile("no\\such\\folder.txt", "x"));
}

// The new text is shorter than the old, so leftovers of the old content would show. The folder
// listing further down would also reveal a temporary file left beside the target.
TEST(Files, ReplaceFileAtomicReplacesAndLeavesNoTemporary) {
  testsupport::ProgramFolder pf;
  testsupport::WriteAll("settings/system_settings.json", "old content that is longer");
  EXPECT_TRUE(plat::ReplaceFileAtomic("settings\\system_settings.json", "new"));
  EXPECT_EQ(testsupport::ReadAll("settings/system_settings.json"), "new");
  EXPECT_TRUE(plat::ReplaceFileAtomic("settings\\fresh.json", ""));  // created when missing
  EXPECT_EQ(plat::FileSize("settings/fresh.json"), 0);
  EXPECT_EQ(plat::ListFolder("settings", "*"), (Lines{"fresh.json", "system_settings.json"}));
  // Not the owner-only mode of the temporary file.
  EXPECT_EQ(fs::status("settings/fresh.json").permissions() & fs::perms::all,
            fs::perms(0644));
}

TEST(Files, ReplaceFileAtomicFailureKeepsTargetAndCleansUp) {
  testsupport::ProgramFolder pf;
  // Missing folder: nothing can be created.
  EXPECT_FALSE(plat::ReplaceFileAtomic("nowhere\\x.json", "data"));
  EXPECT_FALSE(plat::IsFolder("nowhere"));

  // The target is a non-empty folder, so the final rename fails after the temporary
  // file has been written.
  testsupport::WriteAll("data/target.json/inner.txt", "old");
  EXPECT_FALSE(plat::ReplaceFileAtomic("data\\target.json", "new"));
  EXPECT_TRUE(plat::IsFolder("data/target.json"));
  EXPECT_EQ(testsupport::ReadAll("data/target.json/inner.txt"), "old");
  // Listed with std::filesystem because ListFolder leaves out folders and target.json is one; a
  // leftover temporary file would appear here as a second entry.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator("data")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, Lines{"target.json"});
}

// CR LF counts as one line end, a lone CR or LF as one each. A line end closes a line rather than
// opening another, so "a\nb\n" gives two lines and "\r\n" one empty line. In "a\n\rb" the LF ends
// "a", the CR ends an empty line, and "b" follows.
TEST(Files, SplitLinesAcceptsEveryLineEnd) {
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR is two line ends
  };
  for (const auto& c : cases) EXPECT_EQ(plat::SplitLines(c.text), c.lines) << c.text;
}

TEST(Files, ReadTextLinesSkipsByteOrderMark) {
  testsupport::ProgramFolder pf;
  testsupport::WriteAll("bom.csv", "\xEF\xBB\xBFkey,value\r\nx,1\r\n");
  testsupport::WriteAll("plain.csv", "\xEF\xBB");  // not a whole mark: kept
  Lines lines;
  EXPECT_TRUE(plat::ReadTextLines("bom.csv", lines));
  EXPECT_EQ(lines, (Lines{"key,value", "x,1"}));
  // The same vector is passed again: the lines of bom.csv must be replaced, not added to.
  EXPECT_TRUE(plat::ReadTextLines("plain.csv", lines));
  EXPECT_EQ(lines, Lines{"\xEF\xBB"});
  EXPECT_FALSE(plat::ReadTextLines("missing.csv", lines));
}

TEST(Files, ProgramAndWorkingFolder) {
  const std::string program = plat::ProgramFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.front(), '/');
  EXPECT_EQ(program.back(), '/');
  // Linux offers the running program's path as the link /proc/self/exe. The folder plus the file
  // name must give that path back, which also relies on the closing slash.
  EXPECT_EQ(fs::path(program + fs::read_symlink("/proc/self/exe").filename().string()),
            fs::read_symlink("/proc/self/exe"));

  testsupport::ProgramFolder pf;
  fs::create_directory("sub");
  EXPECT_TRUE(plat::SetWorkingFolder("sub\\"));
  // The expected path is made canonical since the working folder is reported with symbolic links
  // resolved. The closing slash lets callers append a name directly.
  EXPECT_EQ(plat::WorkingFolder(), fs::canonical(pf.Path()).string() + "/sub/");
  EXPECT_FALSE(plat::SetWorkingFolder("missing"));
  EXPECT_EQ(plat::WorkingFolder(), fs::canonical(pf.Path()).string() + "/sub/");
}

}  // namespace
