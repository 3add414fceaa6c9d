// The ".ept" file: bytes in -> size, cells and log line -> bytes out; and the failures
// of loading and saving.
#include "signature/testplan/sgx_plan_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan_fixture.h"
#include "platform/files.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "support/program_folder.h"

namespace {

using plantest::PlanFileTest;

// Rows and columns count from 1. The text is as held in memory, with real commas, while the bytes
// in FileCase have pound signs in their place.
struct Cell {
  int64_t row, column;
  std::string text;
};

// The written bytes may differ from those read: each line ends in CR LF, short lines are padded to
// the table's width, and a byte-order mark is not written back.
struct FileCase {
  const char* name;
  std::string in;
  int64_t rows, columns;
  std::vector<Cell> cells;
  std::string out;   // the table written back
};

const FileCase kFileCases[] = {
    {"pound sign as comma, empty field", "a,b\xC2\xA3" "c,,d", 1, 4,
     {{1, 1, "a"}, {1, 2, "b,c"}, {1, 3, ""}, {1, 4, "d"}, {1, 5, ""}}, "a,b\xC2\xA3" "c,,d\r\n"},
    {"empty file", "", 1, 1, {{1, 1, ""}}, "\r\n"},
    {"ragged lines widen to the longest", "a,b\r\nc\r\nd,e,f\r\n", 3, 3,
     {{1, 2, "b"}, {2, 1, "c"}, {2, 3, ""}, {3, 3, "f"}}, "a,b,\r\nc,,\r\nd,e,f\r\n"},
    {"CR LF, LF and lone CR; no final line end", "a\nb\rc\r\nd", 4, 1,
     {{1, 1, "a"}, {2, 1, "b"}, {3, 1, "c"}, {4, 1, "d"}}, "a\r\nb\r\nc\r\nd\r\n"},
    {"two line ends at the end add an empty row", "a\r\n\r\n", 2, 1, {{1, 1, "a"}, {2, 1, ""}}, "a\r\n\r\n"},
    {"lone CR before CR LF", "x\r\r\n", 2, 1, {{1, 1, "x"}, {2, 1, ""}}, "x\r\n\r\n"},
    {"byte-order mark skipped", "\xEF\xBB\xBFx,y\r\n", 1, 2, {{1, 1, "x"}, {1, 2, "y"}}, "x,y\r\n"},
    {"pound signs only, blanks kept", "\xC2\xA3, \xC2\xA3\xC2\xA3 ", 1, 2, {{1, 1, ","}, {1, 2, " ,, "}},
     "\xC2\xA3, \xC2\xA3\xC2\xA3 \r\n"},
    {"a lone 0xA3 byte is not a pound sign", "a\xA3" "b,\xC2", 1, 2, {{1, 1, "a\xA3" "b"}, {1, 2, "\xC2"}},
     "a\xA3" "b,\xC2\r\n"},
};

TEST(PlanFileFormat, ParsesAndWritesBack) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    const SgxParsedPlan parsed = SGX_ParseTestPlan(c.in);
    EXPECT_EQ(parsed.lines, c.rows);
    EXPECT_EQ(parsed.columns, c.columns);
    EXPECT_EQ(parsed.table.LastRow(), c.rows);
    EXPECT_EQ(parsed.table.lastColumn, c.columns);
    for (const Cell& cell : c.cells) {
      // Some cells lie outside the line or even the table, such as column 5 of a table four wide;
      // they read as empty.
      EXPECT_EQ(parsed.table.Cell(cell.row, cell.column), cell.text) << cell.row << "," << cell.column;
    }
    EXPECT_EQ(SGX_FormatTestPlan(parsed.table), c.out);
  }
}

// A row keeps no trailing empty cells, so its storage follows the text in it and not the width of
// the table. Otherwise one long line would cost that many strings in each row.
TEST(PlanFileFormat, ALongEmptyLineHoldsNoCells) {
  // 100000 commas: a table 100001 columns wide whose row keeps nothing.
  const SgxParsedPlan parsed = SGX_ParseTestPlan(std::string(100'000, ',') + "\r\n");
  EXPECT_EQ(parsed.columns, 100'001);
  // Rows count from 1 here too, so index 1 is the first line.
  EXPECT_TRUE(parsed.table.rows[1].empty());
  // 100000 short lines.
  std::string tall;
  for (int i = 0; i < 100'000; ++i) tall += "a\n";
  const SgxParsedPlan many = SGX_ParseTestPlan(tall);
  EXPECT_EQ(many.lines, 100'000);
  EXPECT_EQ(many.columns, 1);
  EXPECT_EQ(many.table.Cell(100'000, 1), "a");
}

TEST_F(PlanFileTest, LoadReplacesThePlanAndLogsItsSize) {
  // Mixes both line ends and leaves row 2 one field short, so the save below shows the line ends
  // made equal and the row padded with one comma.
  testsupport::WriteAll("plans/p.ept", "1,Desc,\xC2\xA3\r\n2,x\n");
  EXPECT_TRUE(SGX_ReadTestPlanFile("plans/p.ept"));
  EXPECT_EQ(SGX_PlanLastRow(), 2);
  EXPECT_EQ(SGX_PlanLastColumn(), 3);
  EXPECT_EQ(SGX_PlanCell(1, 3), ",");
  EXPECT_EQ(SGX_PlanCell(2, 2), "x");
  EXPECT_EQ(LogLines().back(), "TestPlan loaded: plans/p.ept rows=2 cols=3");
  // Saved as loaded: the width stays 3 (no widening for the record layout).
  EXPECT_EQ(SGX_SaveTestPlanFile("plans/p.ept"), 0);
  EXPECT_EQ(testsupport::ReadAll("plans/p.ept"), "1,Desc,\xC2\xA3\r\n2,x,\r\n");
}

TEST_F(PlanFileTest, AMissingPlanIsReportedAndTheOpenPlanKept) {
  testsupport::WriteAll("old.ept", "a,b,c\r\nd\r\n");
  SGX_LoadTestPlanFile("old.ept");
  // Writing at column 700 widens the table and makes it differ from the file, so reloading the old
  // file would be noticed as well as losing the table.
  SGX_SetPlanCell(2, 700, "edited");
  EXPECT_FALSE(SGX_ReadTestPlanFile("nope.ept"));
  // The return value is 0 on failure as well; the box and the log tell what happened, and
  // SGX_ReadTestPlanFile reports it as false.
  EXPECT_EQ(SGX_LoadTestPlanFile("nope.ept"), 0);
  EXPECT_EQ(SGX_PlanLastRow(), 2);
  EXPECT_EQ(SGX_PlanLastColumn(), 700);
  EXPECT_EQ(SGX_PlanCell(2, 700), "edited");
  EXPECT_EQ(LogLines().back(), "Error,SGX #0065,Cannot open .ept file");
  // The line that names the file comes first, then the one with the text of the box.
  EXPECT_EQ(LogLines()[LogLines().size() - 2], "Error #0065 Cannot open .ept file: nope.ept");
  // One box for each of the two failed calls above.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "Error - SGX #0065 | Cannot open .ept file");
  // A folder cannot be read as a plan either.
  plat::CreateFolder("folder.ept");
  EXPECT_FALSE(SGX_ReadTestPlanFile("folder.ept"));
  EXPECT_EQ(SGX_PlanCell(2, 700), "edited");
}

// The new content goes to a ".tmp" file that then takes the plan's name, and a file with content
// is copied to ".bak" before that. An empty file has nothing to keep and must not leave a backup.
TEST_F(PlanFileTest, SaveKeepsTheOldContentInTheBakOnlyWhenThereWasSome) {
  SGX_ReplacePlanTable(SGX_ParseTestPlan("new,plan").table);
  struct Case {
    const char* name;
    bool exists;
    std::string before;
    bool bak;
  } cases[] = {
      {"missing", false, "", false},
      {"empty", true, "", false},
      {"one byte", true, "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".ept";
    // Keeps "missing" and "empty" apart: in the first case there is no file at all.
    if (c.exists) testsupport::WriteAll(file, c.before);
    EXPECT_TRUE(SGX_WriteTestPlanFile(SGX_OpenPlanTable(), file));
    EXPECT_EQ(testsupport::ReadAll(file), "new,plan\r\n");
    EXPECT_EQ(plat::FileExists(file + ".bak"), c.bak);
    if (c.bak) {
      EXPECT_EQ(testsupport::ReadAll(file + ".bak"), c.before);
    }
    // A ".tmp" left behind would mean that the last step, the rename, did not happen.
    EXPECT_FALSE(plat::FileExists(file + ".tmp"));
  }
  // A second save refreshes the copy with the first save's content.
  SGX_SetPlanCell(1, 1, "newer");
  EXPECT_TRUE(SGX_WriteTestPlanFile(SGX_OpenPlanTable(), "one byte.ept"));
  EXPECT_EQ(testsupport::ReadAll("one byte.ept.bak"), "new,plan\r\n");
  EXPECT_TRUE(Boxes().empty());
}

// Error 0064 belongs to the step that makes the temporary file. The plan's own file has not been
// touched at that point, so it still holds the old content.
TEST_F(PlanFileTest, AFailedWriteReports0064AndLeavesTheOldFile) {
  SGX_ReplacePlanTable(SGX_ParseTestPlan("new").table);
  testsupport::WriteAll("plan.ept", "old\r\n");
  // A folder of that name blocks the file without depending on access rights.
  plat::CreateFolder("plan.ept.tmp");   // the temporary file cannot be made
  EXPECT_FALSE(SGX_WriteTestPlanFile(SGX_OpenPlanTable(), "plan.ept"));
  EXPECT_EQ(testsupport::ReadAll("plan.ept"), "old\r\n");
  // No folder to write into.
  EXPECT_EQ(SGX_SaveTestPlanFile("gone/plan.ept"), 0);
  EXPECT_FALSE(plat::FileExists("gone/plan.ept.tmp"));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes) EXPECT_EQ(box, "Error - SGX #0064 | File cannot be created");
}

// Error 0066 belongs to the step after that: the temporary file is complete, but it cannot take
// the plan's name. It must stay, as it holds the only saved copy of the new content.
TEST_F(PlanFileTest, AFailedRenameReports0066AndKeepsTheNewContentInTheTmp) {
  SGX_ReplacePlanTable(SGX_ParseTestPlan("new").table);
  // Writing a file below "plan.ept" makes that name a folder with content, which a file cannot
  // replace.
  testsupport::WriteAll("plan.ept/inside", "a folder in the plan's place");
  EXPECT_FALSE(SGX_WriteTestPlanFile(SGX_OpenPlanTable(), "plan.ept"));
  EXPECT_EQ(testsupport::ReadAll("plan.ept.tmp"), "new\r\n");
  EXPECT_EQ(testsupport::ReadAll("plan.ept/inside"), "a folder in the plan's place");
  const std::vector<std::string> log = LogLines();
  ASSERT_GE(log.size(), 2u);
  // The second line from the end, because the text of the box is logged after it.
  EXPECT_EQ(log[log.size() - 2], "Error: RenameFile failed for plan.ept.tmp");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error - SGX #0066 | File save failed during rename."});
}

}  // namespace
