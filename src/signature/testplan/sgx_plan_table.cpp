// The open test plan and its cell accessors.
#include "signature/testplan/sgx_plan_table.h"

#include <algorithm>
#include <utility>

namespace {

// Lookups that miss return a reference to this one string, which outlives the call as a local
// could not.
const std::string kNoCell;

// The open plan. Created by SGX_ResetState (through SGX_ResetPlanTable), replaced by a
// load or New. Main thread.
SgxPlanTable g_plan;

}  // namespace

const std::string& SgxPlanTable::Cell(int64_t row, int64_t column) const {
  if (row < 0 || column < 0 || row >= static_cast<int64_t>(rows.size()) || column > lastColumn) return kNoCell;
  const std::vector<std::string>& cells = rows[static_cast<size_t>(row)];
  // Rows are ragged, so a column within the table's width may still lie past what this row stores.
  if (column >= static_cast<int64_t>(cells.size())) return kNoCell;
  return cells[static_cast<size_t>(column)];
}

bool SgxPlanTable::SetCell(int64_t row, int64_t column, std::string_view text) {
  if (row < 0 || column < 0 || row >= static_cast<int64_t>(rows.size())) return false;
  // Runs before the empty-text return, so even an empty write widens the table: with C = 20,
  // column 300 gives 576 and column 600 gives 600.
  if (column > lastColumn) lastColumn = std::max(column, kPlanLayoutColumns);
  std::vector<std::string>& cells = rows[static_cast<size_t>(row)];
  if (column >= static_cast<int64_t>(cells.size())) {
    if (text.empty()) return true;   // an empty cell beyond the stored ones reads "" already
    // Cells skipped over become empty strings. Growing the row can move its strings, which ends
    // the validity of references obtained earlier from Cell.
    cells.resize(static_cast<size_t>(column) + 1);
  }
  cells[static_cast<size_t>(column)].assign(text);
  return true;
}

SgxPlanTable SGX_EmptyPlanTable(int64_t lastRow, int64_t lastColumn) {
  SgxPlanTable table;
  // The extra entry is the unused row 0, so lastRow = 1 makes two rows and LastRow() returns 1
  // again; a negative value counts as 0.
  table.rows.resize(static_cast<size_t>(std::max<int64_t>(lastRow, 0)) + 1);
  table.lastColumn = std::max<int64_t>(lastColumn, 0);
  return table;
}

const std::string& SGX_PlanCell(int64_t row, int64_t column) { return g_plan.Cell(row, column); }

// The result of SetCell is dropped, so a caller that must know whether the row exists checks
// SGX_PlanLastRow first.
void SGX_SetPlanCell(int64_t row, int64_t column, std::string_view text) { g_plan.SetCell(row, column, text); }

int64_t SGX_PlanLastRow() { return g_plan.LastRow(); }

int64_t SGX_PlanLastColumn() { return g_plan.lastColumn; }

void SGX_ResetPlanTable(int64_t lastRow, int64_t lastColumn) { g_plan = SGX_EmptyPlanTable(lastRow, lastColumn); }

// The table's storage is moved in, and references into the former plan's cells must not be used
// afterwards.
void SGX_ReplacePlanTable(SgxPlanTable table) { g_plan = std::move(table); }

// This is a view of the live table, not a snapshot, so later cell writes show through it.
const SgxPlanTable& SGX_OpenPlanTable() { return g_plan; }
