// The graph title of the curve tracer: its dialog and the rewrite of a stored run.
#include "tracer/trx_graph_title.h"

#include <string>
#include <vector>

#include "common/csv_table.h"
#include "common/export_names.h"
#include "common/translate.h"
#include "core/log.h"
#include "platform/files.h"
#include "ribbon/title_dialog.h"
#include "tracer/trx_record.h"
#include "tracer/trx_state.h"

namespace {

int64_t Fail(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return 0;
}

// Cells of a line: "" inside a quoted cell stands for one double quote; a comma
// outside quotes ends a cell; the quotes that open and close quoting are dropped.
std::vector<std::string> SplitCells(std::string_view line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

}  // namespace

int64_t TRX_RewriteRunGraphTitle(std::string_view file, std::string_view column, int64_t row,
                                 std::string_view value, std::string* why) {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(file, lines)) return Fail(why, "the file cannot be read");
  if (row < 1 || static_cast<int64_t>(lines.size()) <= row) return Fail(why, "the file has no such line");
  int64_t position = -1;
  size_t start = 0;
  const std::string& header = lines[0];
  for (int64_t c = 0; position < 0; ++c) {
    const size_t comma = header.find(',', start);
    const std::string_view cell = std::string_view(header).substr(start, comma - start);
    if (cell == column) position = c;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (position < 0) return Fail(why, "the file has no such column");
  std::vector<std::string> cells = SplitCells(lines[row]);
  if (static_cast<int64_t>(cells.size()) <= position) return Fail(why, "the line has no such cell");
  cells[position] = value;
  std::string rebuilt;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) rebuilt += ',';
    rebuilt += cells[c].find_first_of(",\"") == std::string::npos ? cells[c] : ALL_QuoteCsvCell(cells[c], ",");
  }
  lines[row] = rebuilt;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (!plat::ReplaceFileAtomic(file, text)) return Fail(why, "the file cannot be written");
  return 1;
}

int64_t TRX803_GraphTitleWindow() {
  std::string title = graphTitle;
  const std::string note = ALL_Translate(
      "Note: This will modify the 'GraphTitle' field in the CSV file in the '/sampleruns_TRX' folder only.");
  if (ALL_RunGraphTitleDialog(note, "TRX803_GraphTitleWindow", title) == 0) return 0;
  const std::string path = std::string(kTrxRunFolder) + "/" + ALL_MakeCsvRunFileName(TRX_SampleRunNumber);
  // The shown title changes in any case. Without a stored run there is nothing to
  // write and nothing to say; a run record that exists but cannot take the title is
  // reported, as it keeps its old one.
  graphTitle = title;
  if (!plat::FileExists(path)) return 0;
  std::string why;
  if (TRX_RewriteRunGraphTitle(path, "GraphTitle", 1, title, &why) != 1) {
    ALL_Report("Error", "Graph title", "The run record \"" + path + "\" keeps its old graph title: " + why + ".");
  }
  return 0;
}
