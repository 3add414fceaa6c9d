// The open test plan: a table of text cells indexed [row][column] from 0. Row 1 is the
// plan row, rows 2..R the records; column 0 and row 0 carry nothing. R and C (the last
// row and column) are the table's size; rows are ragged in memory (a row holds only the
// cells it was given), so a wide, tall plan costs its text, not R x C cells. Every read
// goes through SGX_PlanCell, which answers "" for a cell the table does not hold.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A test-plan table as a value: what the file parser builds and the formatter writes.
// rows[r][c] is cell [r][c]; rows has R + 1 entries, each row at most C + 1 cells.
struct SgxPlanTable {
  std::vector<std::vector<std::string>> rows;
  int64_t lastColumn = 0;   // C

  // R, the last row index (0 for a table without rows).
  int64_t LastRow() const { return rows.empty() ? 0 : static_cast<int64_t>(rows.size()) - 1; }
  // Cell [row][column]; "" outside the table or beyond the row's stored cells.
  const std::string& Cell(int64_t row, int64_t column) const;
  // Writes cell [row][column] of a row 0..R. A column beyond C widens the table to
  // max(column, 576); a row beyond R is left alone (returns false).
  bool SetCell(int64_t row, int64_t column, std::string_view text);
};

// An empty table with R = lastRow and C = lastColumn (no cell is allocated).
SgxPlanTable SGX_EmptyPlanTable(int64_t lastRow, int64_t lastColumn);

// The width the record layout needs: a write beyond the table widens it to at least
// this many columns.
constexpr int64_t kPlanLayoutColumns = 576;

// Cell [row][column] of the open plan; "" outside the table. The reference stays valid
// until the next write to the table. Main thread.
const std::string& SGX_PlanCell(int64_t row, int64_t column);
// Writes cell [row][column] of the open plan. Widens the table when column > C (to
// max(column, 576)); a row outside 0..R or a negative column changes nothing. Main thread.
void SGX_SetPlanCell(int64_t row, int64_t column, std::string_view text);
// R and C of the open plan. Main thread.
int64_t SGX_PlanLastRow();
int64_t SGX_PlanLastColumn();

// Replaces the open plan by an empty one with R = lastRow, C = lastColumn (the state at
// start-up and after New is R = 1, C = 576). Main thread.
void SGX_ResetPlanTable(int64_t lastRow, int64_t lastColumn);
// Replaces the open plan by a loaded one. Main thread.
void SGX_ReplacePlanTable(SgxPlanTable table);
// The open plan as a value, for the writer. Main thread.
const SgxPlanTable& SGX_OpenPlanTable();
