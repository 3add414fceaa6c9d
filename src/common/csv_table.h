// The shared CSV table: one growable grid of text cells that carries every
// comma-separated file the program reads or writes whole (language files, test
// configurations, run records and exports). Main thread only; no lock.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cells of the table, CsvTable[row][column]; an empty cell holds the empty text. Rows
// may be shorter than CsvTableColumns (a builder's rows, a read file's shorter lines):
// read cells through ALL_CsvCell, which gives "" for a cell that does not exist. After
// ALL_ReadCsvTable the table has exactly CsvTableRows rows, each with the cells of its
// line (at most CsvTableColumns).
extern std::vector<std::vector<std::string>> CsvTable;
extern int64_t CsvTableRows;      // rows in use (0 .. CsvTableRows - 1)
extern int64_t CsvTableColumns;   // columns in use (0 .. CsvTableColumns - 1)

// Cell [row][column], or the empty text when the table has no such cell (negative
// indices included). Never grows the table.
const std::string& ALL_CsvCell(int64_t row, int64_t column);

// Sets cell [row][column], growing the table as needed; negative indices are ignored.
// Does not change the counters: builders set them before a write.
void ALL_SetCsvCell(int64_t row, int64_t column, std::string_view text);

// Makes the table afresh: `rows` rows of `columns` empty cells (negative counts act as
// 0). The counters are not changed. Used by builders before they fill the table.
void ALL_ResetCsvTable(int64_t rows, int64_t columns);

// Sets the existing cells [0 .. lastRow][0 .. lastColumn] (both inclusive) to the empty
// text; an argument of 0 stands for the table's last index in that dimension, so
// (0, 0) clears the whole table. Returns 0.
int ALL_ClearCsvTable(int64_t lastRow, int64_t lastColumn);

// Cells of one line, split at `separator`. A cell that starts with a double quote runs
// to the next single double quote ("" inside it stands for one double quote), and a
// separator right after the closing quote is dropped; a quote that is never closed
// takes the rest of the line. A line ending in a separator has no cell after it.
// `endedCells` counts the cells ended by a separator or a closing quote. Pure.
struct CsvLineCells {
  std::vector<std::string> cells;
  int64_t endedCells = 0;
};
CsvLineCells ALL_SplitCsvLine(std::string_view line, char separator);

// A cell as written into a file: between double quotes, with its own double quotes
// doubled, when it holds a comma, the separator, a double quote, CR or LF; else as it
// is. Pure.
std::string ALL_QuoteCsvCell(std::string_view cell, std::string_view separator);

// Reads a whole file into the table, replacing its content; `separator` is a one-
// character text ("," when empty). Lines end at CR LF, LF or CR; every line is a row
// (the first too; a byte-order mark stays in the first cell). CsvTableRows becomes the
// number of lines, CsvTableColumns one more than the largest `endedCells` of a line;
// the cells held never exceed the file's bytes plus its lines, however wide one line
// is. A file that cannot be read gives 0 rows and 1 column; nothing is reported.
// Returns 0.
int ALL_ReadCsvTable(std::string_view file, std::string_view separator);

// Writes cells [0 .. rows - 1][0 .. columns - 1] to the file, one line per row ending
// in CR LF, the separator between cells, cells quoted as ALL_QuoteCsvCell says. The
// file is replaced atomically: a failed write (no folder, full disk, killed program)
// leaves the old file whole. Does not read the counters. Returns 0 when written; -1
// when not, which is logged and shown ("Error" / "Failed to save file: " + file).
// Main thread.
int ALL_WriteCsvTable(std::string_view file, std::string_view separator, int64_t rows,
                      int64_t columns);
