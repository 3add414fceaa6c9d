// The shared CSV table: splitting lines, reading files into the table and writing it.
#include "common/csv_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/program_folder.h"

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
  for (const auto& row : CsvTable) EXPECT_EQ(static_cast<int64_t>(row.size()), CsvTableColumns);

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

  // A file that cannot be created is skipped silently.
  EXPECT_EQ(ALL_WriteCsvTable("no/such/folder/x.csv", ",", 1, 1), 0);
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
