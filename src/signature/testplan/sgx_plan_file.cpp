// The ".ept" test-plan file: parser, formatter, loader and writer.
#include "signature/testplan/sgx_plan_file.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kPound = "\xC2\xA3";   // "£" in UTF-8, a comma inside a cell
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kWritePiece = size_t{1} << 20;   // bytes handed to the file at a time

// Calls line(text) for every line of the bytes: lines end at CR LF, LF or a lone CR; a
// last line without an end counts, an empty text has no lines.
template <typename LineFn>
void ForEachLine(std::string_view bytes, LineFn line) {
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      line(bytes.substr(start));
      return;
    }
    line(bytes.substr(start, end - start));
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
}

// Cells 1.. of one line into row `cells` (index 0 left empty), each "£" as ",". Only the
// cells up to the last non-empty one are kept.
void SplitCells(std::string_view line, std::vector<std::string>& cells) {
  size_t field = 1;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    const std::string_view text = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
    if (!text.empty()) {
      if (cells.size() <= field) cells.resize(field + 1);
      std::string& cell = cells[field];
      for (size_t at = 0; at < text.size();) {
        if (text.compare(at, kPound.size(), kPound) == 0) {
          cell.push_back(',');
          at += kPound.size();
        } else {
          cell.push_back(text[at++]);
        }
      }
    }
    if (comma == std::string_view::npos) return;
    start = comma + 1;
    ++field;
  }
}

}  // namespace

SgxParsedPlan SGX_ParseTestPlan(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Pass 1: the size, so that the table is made at its final size.
  int64_t lines = 0;
  int64_t commas = 0;
  ForEachLine(bytes, [&](std::string_view line) {
    ++lines;
    commas = std::max<int64_t>(commas, static_cast<int64_t>(std::count(line.begin(), line.end(), ',')));
  });
  SgxParsedPlan parsed;
  parsed.lines = std::max<int64_t>(lines, 1);
  parsed.columns = commas + 1;
  parsed.table = SGX_EmptyPlanTable(parsed.lines, parsed.columns);
  // Pass 2: the cells.
  size_t row = 1;
  ForEachLine(bytes, [&](std::string_view line) { SplitCells(line, parsed.table.rows[row++]); });
  return parsed;
}

void SGX_FormatTestPlanRow(const SgxPlanTable& table, int64_t row, std::string& out) {
  const int64_t lastColumn = table.lastColumn;
  for (int64_t column = 1; column <= lastColumn; ++column) {
    for (char c : table.Cell(row, column)) {
      if (c == ',') {
        out.append(kPound);
      } else {
        out.push_back(c);
      }
    }
    if (column < lastColumn) out.push_back(',');
  }
  out.append(kLineEnd);
}

std::string SGX_FormatTestPlan(const SgxPlanTable& table) {
  std::string out;
  for (int64_t row = 1; row <= table.LastRow(); ++row) SGX_FormatTestPlanRow(table, row, out);
  return out;
}

bool SGX_ReadTestPlanFile(const std::string& fileName) {
  std::string bytes;
  if (!plat::ReadFile(fileName, bytes)) {
    ALL_WriteLog("Error #0065 Cannot open .ept file: " + fileName);
    ALL_Report("Error", "SGX #0065", "Cannot open .ept file");
    return false;
  }
  SgxParsedPlan parsed = SGX_ParseTestPlan(bytes);
  ALL_WriteLog("TestPlan loaded: " + fileName + " rows=" + std::to_string(parsed.lines) +
               " cols=" + std::to_string(parsed.columns));
  SGX_ReplacePlanTable(std::move(parsed.table));
  return true;
}

int64_t SGX_LoadTestPlanFile(const std::string& fileName) {
  SGX_ReadTestPlanFile(fileName);
  return 0;
}

bool SGX_WriteTestPlanFile(const SgxPlanTable& table, const std::string& fileName) {
  const std::string backup = fileName + ".bak";
  const std::string temp = fileName + ".tmp";
  if (plat::FileSize(fileName) > 0 && !plat::CopyFile(fileName, backup)) {
    // The save goes on: the old file is replaced in one step, never lost half-way.
    ALL_WriteLog("Error: cannot copy " + fileName + " to " + backup);
  }
  // Written in pieces: every line carries C fields, so a tall plan with one wide line
  // makes a file far larger than the plan in memory.
  bool written = plat::WriteFile(temp, "");
  std::string piece;
  for (int64_t row = 1; written && row <= table.LastRow(); ++row) {
    SGX_FormatTestPlanRow(table, row, piece);
    if (piece.size() >= kWritePiece || row == table.LastRow()) {
      written = plat::AppendFile(temp, piece);
      piece.clear();
    }
  }
  if (!written) {
    plat::DeleteFile(temp);
    ALL_WriteLog("Error #0064 Cannot write .ept file: " + temp);
    ALL_Report("Error", "SGX #0064", "File cannot be created");
    return false;
  }
  if (!plat::RenameFile(temp, fileName)) {
    ALL_WriteLog("Error: RenameFile failed for " + temp);
    ALL_Report("Error", "SGX #0066", "File save failed during rename.");
    return false;
  }
  return true;
}

int64_t SGX_SaveTestPlanFile(const std::string& fileName) {
  SGX_WriteTestPlanFile(SGX_OpenPlanTable(), fileName);
  return 0;
}
