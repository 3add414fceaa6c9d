// The shared CSV table: reading, writing and clearing.
#include "common/csv_table.h"

#include <algorithm>

#include "core/log.h"
#include "platform/files.h"

std::vector<std::vector<std::string>> CsvTable;
int64_t CsvTableRows;
int64_t CsvTableColumns;

namespace {

const std::string kEmptyCell;

// Reads a quoted cell whose opening quote stands at line[start]; returns the cell and
// sets `next` to the position after the closing quote, or npos when the quote is never
// closed (the cell then holds the rest of the line).
std::string ReadQuotedCell(std::string_view line, size_t start, size_t& next) {
  std::string cell;
  size_t i = start + 1;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '"') {
      cell.push_back(c);
      ++i;
      continue;
    }
    // A doubled quote stands for one quote inside the cell; a single one closes it.
    if (i + 1 < line.size() && line[i + 1] == '"') {
      cell.push_back('"');
      i += 2;
      continue;
    }
    next = i + 1;
    return cell;
  }
  next = std::string_view::npos;
  return cell;
}

}  // namespace

const std::string& ALL_CsvCell(int64_t row, int64_t column) {
  if (row < 0 || column < 0 || row >= static_cast<int64_t>(CsvTable.size())) return kEmptyCell;
  const auto& cells = CsvTable[static_cast<size_t>(row)];
  if (column >= static_cast<int64_t>(cells.size())) return kEmptyCell;
  return cells[static_cast<size_t>(column)];
}

void ALL_SetCsvCell(int64_t row, int64_t column, std::string_view text) {
  if (row < 0 || column < 0) return;
  const auto r = static_cast<size_t>(row);
  const auto c = static_cast<size_t>(column);
  if (CsvTable.size() <= r) CsvTable.resize(r + 1);
  auto& cells = CsvTable[r];
  if (cells.size() <= c) cells.resize(c + 1);
  cells[c].assign(text);
}

void ALL_ResetCsvTable(int64_t rows, int64_t columns) {
  const auto r = static_cast<size_t>(std::max<int64_t>(rows, 0));
  const auto c = static_cast<size_t>(std::max<int64_t>(columns, 0));
  CsvTable.assign(r, std::vector<std::string>(c));
}

int ALL_ClearCsvTable(int64_t lastRow, int64_t lastColumn) {
  const int64_t tableRows = static_cast<int64_t>(CsvTable.size());
  // Compared before adding one, so that the largest index cannot overflow.
  const int64_t rowEnd = (lastRow == 0 || lastRow >= tableRows) ? tableRows : lastRow + 1;
  for (int64_t r = 0; r < rowEnd; ++r) {
    auto& cells = CsvTable[static_cast<size_t>(r)];
    const int64_t width = static_cast<int64_t>(cells.size());
    const int64_t colEnd = (lastColumn == 0 || lastColumn >= width) ? width : lastColumn + 1;
    for (int64_t c = 0; c < colEnd; ++c) cells[static_cast<size_t>(c)].clear();
  }
  return 0;
}

CsvLineCells ALL_SplitCsvLine(std::string_view line, char separator) {
  CsvLineCells out;
  std::string_view rest = line;
  while (!rest.empty()) {
    if (rest.front() == '"') {
      size_t next = 0;
      out.cells.push_back(ReadQuotedCell(rest, 0, next));
      if (next == std::string_view::npos) break;  // unclosed: it took the rest of the line
      rest.remove_prefix(next);
      if (!rest.empty() && rest.front() == separator) rest.remove_prefix(1);
      ++out.endedCells;
      continue;
    }
    const size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      out.cells.emplace_back(rest);  // the last cell: not ended by a separator
      break;
    }
    out.cells.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + 1);
    ++out.endedCells;
  }
  return out;
}

std::string ALL_QuoteCsvCell(std::string_view cell, std::string_view separator) {
  const bool needsQuotes = cell.find_first_of(",\"\r\n") != std::string_view::npos ||
                           (!separator.empty() && cell.find(separator) != std::string_view::npos);
  if (!needsQuotes) return std::string(cell);
  std::string out;
  out.reserve(cell.size() + 2);
  out.push_back('"');
  for (const char c : cell) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

int ALL_ReadCsvTable(std::string_view file, std::string_view separator) {
  const char sep = separator.empty() ? ',' : separator.front();
  std::string bytes;
  std::vector<std::string> lines;
  // Raw bytes, not ReadTextLines: a byte-order mark stays part of the first cell.
  if (plat::ReadFile(file, bytes)) lines = plat::SplitLines(bytes);

  std::vector<std::vector<std::string>> table;
  table.reserve(lines.size());
  int64_t widest = 0;
  for (const std::string& line : lines) {
    CsvLineCells split = ALL_SplitCsvLine(line, sep);
    widest = std::max(widest, split.endedCells);
    table.push_back(std::move(split.cells));
  }
  // One more than the most cells ended by a separator or a closing quote: a line whose
  // last cell is unquoted counts that cell too, a trailing separator adds an empty one.
  // Rows stay as long as their lines: padding every row out to the widest one would
  // make one long line cost rows x columns cells (gigabytes from a small file), and a
  // missing cell reads as "" through ALL_CsvCell anyway.
  const int64_t columns = widest + 1;
  CsvTable = std::move(table);
  CsvTableRows = static_cast<int64_t>(lines.size());
  CsvTableColumns = columns;
  return 0;
}

int ALL_WriteCsvTable(std::string_view file, std::string_view separator, int64_t rows,
                      int64_t columns) {
  std::string text;
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t c = 0; c < columns; ++c) {
      text += ALL_QuoteCsvCell(ALL_CsvCell(r, c), separator);
      if (c + 1 < columns) text += separator;
    }
    text += "\r\n";
  }
  // Replaced whole or not at all: a failed or killed export leaves the old file as it was.
  if (!plat::ReplaceFileAtomic(file, text)) {
    ALL_ReportSaveFailure("ALL_WriteCsvTable", file);
    return -1;
  }
  return 0;
}
