// The shared CSV table: splitting lines, reading files into the table and writing it.
#include "common/csv_table.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "support/child_process.h"
#include "platform/ui.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace {

using Cells = std::vector<std::string>;

TEST(CsvLine, Splitting) {
  struct Case {
    const char* line;
    Cells cells;
    int64_t ended;
  };
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}, 2},
      {"a,b,c,", {"a", "b", "c"}, 3},  // no cell after a trailing separator
      {"a,b,", {"a", "b"}, 2},
      {"a,,b", {"a", "", "b"}, 2},
      {"\"x,y\",z", {"x,y", "z"}, 1},
      {"\"x,y\"", {"x,y"}, 1},
      {" a , b", {" a ", " b"}, 1},        // blanks stay
      {"ab\"c\",d", {"ab\"c\"", "d"}, 1},  // quotes inside an unquoted cell stay
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, 1},  // doubled quotes
      {"\"a\"b,c", {"a", "b", "c"}, 2},    // text after a closing quote is a new cell
      {"\"open, never closed", {"open, never closed"}, 0},
      {"a,\"open", {"a", "open"}, 1},
      {"\"\"", {""}, 1},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    const CsvLineCells split = ALL_SplitCsvLine(c.line, ',');
    EXPECT_EQ(split.cells, c.cells) << c.line;
    EXPECT_EQ(split.endedCells, c.ended) << c.line;
  }
  // Another separator: commas are plain text, the separator after a quote is dropped.
  EXPECT_EQ(ALL_SplitCsvLine("1,5;\"a;b\";c", ';').cells, (Cells{"1,5", "a;b", "c"}));
}

TEST(CsvTableFile, ReadSetsCountersAndReplacesTheTable) {
  testsupport::ProgramFolder folder;
  // Leftovers of an earlier content must not show through.
  ALL_ResetCsvTable(5, 50);
  ALL_SetCsvCell(0, 10, "old");
  ALL_SetCsvCell(4, 0, "old");

  testsupport::WriteAll("t.csv", "a,b,c\r\n\"x,y\",z,\nlast\r\rafter-cr");
  ALL_ReadCsvTable("t.csv", ",");
  EXPECT_EQ(CsvTableRows, 5);  // CR LF, LF and CR all end a line; the empty line counts
  EXPECT_EQ(CsvTableColumns, 3);
  EXPECT_EQ(ALL_CsvCell(0, 2), "c");
  EXPECT_EQ(ALL_CsvCell(1, 0), "x,y");
  EXPECT_EQ(ALL_CsvCell(1, 2), "");
  EXPECT_EQ(ALL_CsvCell(2, 0), "last");
  EXPECT_EQ(ALL_CsvCell(3, 0), "");
  EXPECT_EQ(ALL_CsvCell(4, 0), "after-cr");
  EXPECT_EQ(ALL_CsvCell(0, 10), "");
  EXPECT_EQ(static_cast<int64_t>(CsvTable.size()), CsvTableRows);
  for (const auto& row : CsvTable) EXPECT_LE(static_cast<int64_t>(row.size()), CsvTableColumns);

  // Column count: one more than the cells ended by a separator or a closing quote.
  testsupport::WriteAll("q.csv", "\"only\"\r\n");
  ALL_ReadCsvTable("q.csv", ",");
  EXPECT_EQ(CsvTableRows, 1);
  EXPECT_EQ(CsvTableColumns, 2);
  testsupport::WriteAll("w.csv", "a,b,c,\r\n");
  ALL_ReadCsvTable("w.csv", ",");
  EXPECT_EQ(CsvTableColumns, 4);

  // A missing or empty file: no rows, one column, every cell empty.
  ALL_ReadCsvTable("missing.csv", ",");
  EXPECT_EQ(CsvTableRows, 0);
  EXPECT_EQ(CsvTableColumns, 1);
  EXPECT_EQ(ALL_CsvCell(0, 0), "");
  testsupport::WriteAll("empty.csv", "");
  ALL_ReadCsvTable("empty.csv", ",");
  EXPECT_EQ(CsvTableRows, 0);
  EXPECT_EQ(CsvTableColumns, 1);

  // A byte-order mark is kept in the first cell.
  testsupport::WriteAll("bom.csv", "\xEF\xBB\xBFkey,value\r\n");
  ALL_ReadCsvTable("bom.csv", ",");
  EXPECT_EQ(ALL_CsvCell(0, 0), "\xEF\xBB\xBFkey");
}

TEST(CsvTableFile, GrowsPastTheOldLimits) {
  testsupport::ProgramFolder folder;
  std::string text;
  for (int r = 0; r < 32005; ++r) text += std::to_string(r) + "\r\n";
  std::string wide;
  for (int c = 0; c < 150; ++c) wide += "c" + std::to_string(c) + ",";
  text += wide + "\r\n";
  testsupport::WriteAll("big.csv", text);
  ALL_ReadCsvTable("big.csv", ",");
  EXPECT_EQ(CsvTableRows, 32006);
  EXPECT_EQ(CsvTableColumns, 151);
  EXPECT_EQ(ALL_CsvCell(32004, 0), "32004");
  EXPECT_EQ(ALL_CsvCell(32005, 149), "c149");
}

// One long line must not make every row as wide as itself: the table holds the
// cells the file has, not rows x widest line (a 60 KB file would otherwise take
// gigabytes and end the program at every start).
TEST(CsvTableFile, AWideLineAmongManyRowsIsReadInBoundedMemory) {
  testsupport::ProgramFolder folder;
  std::string text;
  for (int r = 0; r < 20000; ++r) text += "x\r\n";
  text += std::string(20000, ',') + "last\r\n";
  testsupport::WriteAll("wide.csv", text);
  ALL_ReadCsvTable("wide.csv", ",");
  EXPECT_EQ(CsvTableRows, 20001);
  EXPECT_EQ(CsvTableColumns, 20001);
  size_t cells = 0;
  for (const auto& row : CsvTable) cells += row.size();
  EXPECT_LE(cells, text.size());
  EXPECT_EQ(ALL_CsvCell(0, 0), "x");
  EXPECT_EQ(ALL_CsvCell(0, 19999), "");  // beyond a short row: empty
  EXPECT_EQ(ALL_CsvCell(20000, 20000), "last");
}

TEST(CsvTableFile, WriteQuotesAndReadsBack) {
  testsupport::ProgramFolder folder;
  ALL_ResetCsvTable(0, 0);
  const Cells row0 = {"plain", "with,comma", "say \"hi\"", "two\r\nlines", ""};
  for (size_t c = 0; c < row0.size(); ++c) ALL_SetCsvCell(0, static_cast<int64_t>(c), row0[c]);
  ALL_SetCsvCell(1, 0, "1.5");
  ALL_SetCsvCell(5, 9, "outside");  // beyond the rows and columns asked for

  ALL_WriteCsvTable("out.csv", ",", 2, 5);
  EXPECT_EQ(testsupport::ReadAll("out.csv"),
            "plain,\"with,comma\",\"say \"\"hi\"\"\",\"two\r\nlines\",\r\n"
            "1.5,,,,\r\n");

  // Separator ";": cells holding it or a comma are quoted.
  ALL_ResetCsvTable(0, 0);
  ALL_SetCsvCell(0, 0, "a;b");
  ALL_SetCsvCell(0, 1, "1,5");
  ALL_SetCsvCell(0, 2, "c");
  ALL_WriteCsvTable("semi.csv", ";", 1, 3);
  EXPECT_EQ(testsupport::ReadAll("semi.csv"), "\"a;b\";\"1,5\";c\r\n");
  ALL_ReadCsvTable("semi.csv", ";");
  EXPECT_EQ(ALL_CsvCell(0, 0), "a;b");
  EXPECT_EQ(ALL_CsvCell(0, 1), "1,5");
  EXPECT_EQ(ALL_CsvCell(0, 2), "c");

  // A cell with a quote (no line break) survives the round trip.
  ALL_ResetCsvTable(0, 0);
  ALL_SetCsvCell(0, 0, "say \"hi\", ok");
  ALL_SetCsvCell(0, 1, "x");
  ALL_WriteCsvTable("rt.csv", ",", 1, 2);
  ALL_ReadCsvTable("rt.csv", ",");
  EXPECT_EQ(ALL_CsvCell(0, 0), "say \"hi\", ok");
  EXPECT_EQ(ALL_CsvCell(0, 1), "x");

}

// An export replaces its file whole or not at all, and a failure is said: a full
// disk (a file size limit here) leaves the previous export as it was.
TEST(CsvTableFile, AFailedExportKeepsTheOldFileAndIsReported) {
  testsupport::ProgramFolder folder;
  testsupport::BeginScriptedUi();  // the failure's box is recorded, not shown
  const std::string previous = "Time,Current\r\n0,1.5e-9\r\n";
  testsupport::WriteAll("export.csv", previous);
  ALL_ResetCsvTable(0, 0);
  for (int64_t r = 0; r < 2000; ++r) {
    ALL_SetCsvCell(r, 0, std::to_string(r));
    ALL_SetCsvCell(r, 1, "1.234567890123e-09");
  }
  const testsupport::ChildEnd end = testsupport::RunChild([] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the child
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    _exit(ALL_WriteCsvTable("export.csv", ",", 2000, 2) == -1 ? 0 : 1);
  });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0) << "the failed write was reported as done";
  EXPECT_EQ(testsupport::ReadAll("export.csv"), previous);
  EXPECT_EQ(plat::ListFolder(".", "export.csv.tmp-*").size(), 0u);
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Error ('ALL_WriteCsvTable') - Failed to save file: export.csv"),
            std::string::npos);

  // A folder that does not exist: reported too.
  EXPECT_EQ(ALL_WriteCsvTable("no/such/folder/x.csv", ",", 1, 1), -1);
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Error");
  EXPECT_EQ(plat::ShownDialogs()[0].text, "Failed to save file: no/such/folder/x.csv");
  testsupport::EndScriptedUi();
}

TEST(CsvTableCells, ClearAndBounds) {
  ALL_ResetCsvTable(3, 4);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) ALL_SetCsvCell(r, c, "v");
  ALL_ClearCsvTable(1, 2);  // inclusive bounds
  EXPECT_EQ(ALL_CsvCell(1, 2), "");
  EXPECT_EQ(ALL_CsvCell(1, 3), "v");
  EXPECT_EQ(ALL_CsvCell(2, 0), "v");
  ALL_ClearCsvTable(0, 0);  // the whole table
  EXPECT_EQ(ALL_CsvCell(2, 3), "");
  EXPECT_EQ(static_cast<int64_t>(CsvTable.size()), 3);

  // Bounds past the table clear up to its end (the largest index too).
  ALL_SetCsvCell(2, 3, "v");
  ALL_ClearCsvTable(INT64_MAX, INT64_MAX);
  EXPECT_EQ(ALL_CsvCell(2, 3), "");
  ALL_SetCsvCell(2, 3, "v");
  ALL_ClearCsvTable(-1, 2);  // a negative bound clears nothing
  EXPECT_EQ(ALL_CsvCell(2, 3), "v");

  EXPECT_EQ(ALL_CsvCell(-1, 0), "");
  EXPECT_EQ(ALL_CsvCell(0, -1), "");
  ALL_SetCsvCell(-1, 2, "ignored");
  EXPECT_EQ(static_cast<int64_t>(CsvTable.size()), 3);
}

}  // namespace
