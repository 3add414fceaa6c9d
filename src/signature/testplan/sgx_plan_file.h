// The ".ept" test-plan file: one line per table row (rows 1..R), cells 1..C separated
// by ",", a comma inside a cell written as "£"; lines end in CR LF when written and in
// CR LF, LF or a lone CR when read. Parser and formatter are pure; the loader and the
// writer are thin procedures around them. Main thread (the pure ones: any thread).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "signature/testplan/sgx_plan_table.h"

// A parsed plan file: the table and the size its log line reports.
struct SgxParsedPlan {
  SgxPlanTable table;
  int64_t lines = 1;    // L: the file's lines, 1 for an empty file (R)
  int64_t columns = 1;  // the largest comma count of a line + 1 (C)
};

// Bytes of a plan file -> table with R = lines, C = largest comma count + 1, each "£"
// read as ",", a leading UTF-8 byte-order mark skipped. Rows keep only the cells up
// to their last non-empty one. Never fails. Pure.
SgxParsedPlan SGX_ParseTestPlan(std::string_view bytes);

// Table -> file bytes: rows 1..R, each with C cells ("," inside a cell as "£")
// separated by "," and ended by CR LF. Pure.
std::string SGX_FormatTestPlan(const SgxPlanTable& table);
// Row `row` of the table as a line of the file, appended to out. Pure.
void SGX_FormatTestPlanRow(const SgxPlanTable& table, int64_t row, std::string& out);

// Replaces the open plan by the file's content and logs "TestPlan loaded: ..."; a file
// that cannot be read is logged and reported ("SGX #0065") and the plan is kept.
// Returns true when the plan was replaced. Main thread.
bool SGX_ReadTestPlanFile(const std::string& fileName);
// The same, result 0 either way (callers that only want the plan loaded). Main thread.
int64_t SGX_LoadTestPlanFile(const std::string& fileName);

// Writes a table to the file: the old content first copied to file + ".bak" (when the
// file holds at least one byte), the new one written to file + ".tmp" and renamed over
// the file in one step. A failed write or close reports "SGX #0064", removes the
// ".tmp" and leaves the file as it was; a failed rename logs and reports "SGX #0066"
// and leaves the new content in the ".tmp". True when the file holds the table.
// Main thread.
bool SGX_WriteTestPlanFile(const SgxPlanTable& table, const std::string& fileName);
// Writes the open plan so. Returns 0. Main thread.
int64_t SGX_SaveTestPlanFile(const std::string& fileName);
