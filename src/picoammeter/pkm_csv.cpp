// The picoammeters' CSV export.
#include "picoammeter/pkm_csv.h"

#include <algorithm>

#include "common/common_state.h"
#include "common/csv_table.h"
#include "common/units.h"
#include "core/core_state.h"
#include "core/log.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_time.h"
#include "platform/files.h"
#include "platform/numtext.h"

namespace {

// What the cells of one file's rows share: the date and time of the stamps' seconds.
struct RowContext {
  PkmUtcTimeCells utc;
};

// The columns in order; dualOnly columns exist on the PKM620 alone. A cell that is not
// perSample holds a setting of now, the same on every row.
struct Column {
  const char* header;
  bool dualOnly;
  // Must be true for a cell that reads index i. The file writer makes the other cells once, with
  // index 0, and repeats them on every row.
  bool perSample;
  // Adds to the end of out without clearing it, which lets the file writer put sample cells
  // straight into its block.
  void (*append)(std::string& out, int64_t i, RowContext& context);
};

void Flag(std::string& out, bool on) { out += on ? '1' : '0'; }
void Sci(std::string& out, double v) { ALL_AppendScientific(out, v); }

// The order here is the order of the columns. Header, row and file writer each walk this table and
// skip dualOnly entries by the same test, so their cells line up: 11 columns without these
// entries, 18 with the seven of them.
const Column kColumns[] = {
    {"Sample", false, true, [](std::string& o, int64_t i, RowContext&) { plat::AppendInt(o, i); }},
    {"Instrument", false, false,
     [](std::string& o, int64_t, RowContext&) { o += activeInstrument + ":" + DeviceId.SerialID; }},
    {"UTC Time", false, true, [](std::string& o, int64_t i, RowContext& c) { c.utc.Append(o, PKM_SampleTimeMs[i]); }},
    {"Ch1 Value (A)", false, true, [](std::string& o, int64_t i, RowContext&) { Sci(o, PKM_SampleCh1[i]); }},
    {"Ch2 Value (A)", true, true, [](std::string& o, int64_t i, RowContext&) { Sci(o, PKM_SampleCh2[i]); }},
    {"Ch1 Range (A)", false, true, [](std::string& o, int64_t i, RowContext&) { Sci(o, PKM_SampleRangeCh1[i]); }},
    {"Ch1 Source (V)", false, false, [](std::string& o, int64_t, RowContext&) { Sci(o, PKM_SourceVoltageCh1); }},
    {"Ch1 Source Enable", false, false,
     [](std::string& o, int64_t, RowContext&) { Flag(o, PKM_SourceOnOffCh1 == "On"); }},
    {"Ch2 Source (V)", true, false, [](std::string& o, int64_t, RowContext&) { Sci(o, PKM_SourceVoltageCh2); }},
    {"Ch2 Source Enable", true, false,
     [](std::string& o, int64_t, RowContext&) { Flag(o, PKM_Ch2SourceOnOff == "On"); }},
    {"Ch1 Null Offset (A)", false, false, [](std::string& o, int64_t, RowContext&) { Sci(o, PKM_Ch1NullOffset); }},
    {"Ch1 Null Enable", false, false, [](std::string& o, int64_t, RowContext&) { Flag(o, PKM_Ch1NullActive == 1); }},
    {"Ch2 Null Offset (A)", true, false, [](std::string& o, int64_t, RowContext&) { Sci(o, PKM_Ch2NullOffset); }},
    {"Ch2 Null Enable", true, false, [](std::string& o, int64_t, RowContext&) { Flag(o, PKM_Ch2NullActive == 1); }},
    {"Ch1 Averaging", false, false, [](std::string& o, int64_t, RowContext&) { plat::AppendInt(o, PKM_Ch1Averaging); }},
    {"Ch2 Averaging", true, false, [](std::string& o, int64_t, RowContext&) { plat::AppendInt(o, PKM_Ch2Averaging); }},
    {"Ch1 Short Enable", false, true,
     [](std::string& o, int64_t i, RowContext&) { plat::AppendInt(o, PKM_SampleShortCh1[i]); }},
    {"Ch2 Short Enable", true, true,
     [](std::string& o, int64_t i, RowContext&) { plat::AppendInt(o, PKM_SampleShortCh2[i]); }},
};

// Quotes each cell as needed and puts the comma before every cell but the first, so the line has
// no trailing comma.
void AppendLine(std::string& out, const std::vector<std::string>& cells) {
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) out += ',';
    out += ALL_QuoteCsvCell(cells[c], ",");
  }
  out += "\r\n";
}

}  // namespace

std::vector<std::string> PKM_CsvHeader(bool dual) {
  std::vector<std::string> cells;
  for (const Column& c : kColumns) {
    if (!c.dualOnly || dual) cells.emplace_back(c.header);
  }
  return cells;
}

// Returns raw cells, without the quoting that the file writer applies. The index is not checked
// and must lie within the recorded samples.
std::vector<std::string> PKM_CsvRow(int64_t i, bool dual) {
  std::vector<std::string> cells;
  RowContext context;
  for (const Column& c : kColumns) {
    if (c.dualOnly && !dual) continue;
    // The new empty string is created in the list first, then filled in place.
    c.append(cells.emplace_back(), i, context);
  }
  return cells;
}

// Prepares the header and the repeated cells, then builds rows in one text block that is passed on
// whenever it is large enough. The replacement is committed at the end, after every write has
// succeeded.
int64_t PKM_WriteCsvFile(std::string_view path) {
  const bool dual = activeInstrument == "PKM620";
  plat::FileReplacer file(path);
  std::string block;
  AppendLine(block, PKM_CsvHeader(dual));
  // The settings' cells are the same on every row: made and quoted once. The cells of
  // a sample (digits, signs, points, exponents, time marks) never need quotes.
  std::vector<const Column*> columns;
  // Runs parallel to columns. A per-sample column gets an empty entry too, so that the same k fits
  // both lists.
  std::vector<std::string> fixed;
  RowContext context;
  for (const Column& c : kColumns) {
    if (c.dualOnly && !dual) continue;
    columns.push_back(&c);
    std::string cell;
    if (!c.perSample) c.append(cell, 0, context);
    fixed.push_back(ALL_QuoteCsvCell(cell, ","));
  }
  // Keeps the index within the record. With no samples, the file holds the header alone.
  const int64_t rows = std::clamp<int64_t>(SessionSampleCount, 0, kPkmRecordMax);
  constexpr size_t kBlockBytes = 1 << 20;
  // A failed write ends the loop, sparing the formatting of the remaining rows.
  for (int64_t i = 0; i < rows && file.Ok(); ++i) {
    for (size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) block += ',';
      if (columns[k]->perSample) {
        columns[k]->append(block, i, context);
      } else {
        block += fixed[k];
      }
    }
    block += "\r\n";
    // Tested after a whole row, so a block exceeds 1,048,576 bytes by less than one row and no row
    // is split between writes.
    if (block.size() >= kBlockBytes) {
      file.Write(block);
      block.clear();
    }
  }
  // Writes what is left below the block size, including the header when the record is short.
  file.Write(block);
  // After a failed write, Commit is not called; either failure is reported and returns 0.
  if (!file.Ok() || !file.Commit()) {
    ALL_ReportSaveFailure("PKM_ExportCsv", path);
    return 0;
  }
  return 1;
}
