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

namespace {

// The columns in order; dualOnly columns exist on the PKM620 alone.
struct Column {
  const char* header;
  bool dualOnly;
  std::string (*cell)(int64_t i);
};

std::string Flag(bool on) { return on ? "1" : "0"; }
std::string Sci(double v) { return ALL_FormatScientific(v); }

const Column kColumns[] = {
    {"Sample", false, [](int64_t i) { return std::to_string(i); }},
    {"Instrument", false, [](int64_t) { return activeInstrument + ":" + DeviceId.SerialID; }},
    {"UTC Time", false, [](int64_t i) { return PKM_UtcTimeCell(PKM_SampleTimeMs[i]); }},
    {"Ch1 Value (A)", false, [](int64_t i) { return Sci(PKM_SampleCh1[i]); }},
    {"Ch2 Value (A)", true, [](int64_t i) { return Sci(PKM_SampleCh2[i]); }},
    {"Ch1 Range (A)", false, [](int64_t i) { return Sci(PKM_SampleRangeCh1[i]); }},
    {"Ch1 Source (V)", false, [](int64_t) { return Sci(PKM_SourceVoltageCh1); }},
    {"Ch1 Source Enable", false, [](int64_t) { return Flag(PKM_SourceOnOffCh1 == "On"); }},
    {"Ch2 Source (V)", true, [](int64_t) { return Sci(PKM_SourceVoltageCh2); }},
    {"Ch2 Source Enable", true, [](int64_t) { return Flag(PKM_Ch2SourceOnOff == "On"); }},
    {"Ch1 Null Offset (A)", false, [](int64_t) { return Sci(PKM_Ch1NullOffset); }},
    {"Ch1 Null Enable", false, [](int64_t) { return Flag(PKM_Ch1NullActive == 1); }},
    {"Ch2 Null Offset (A)", true, [](int64_t) { return Sci(PKM_Ch2NullOffset); }},
    {"Ch2 Null Enable", true, [](int64_t) { return Flag(PKM_Ch2NullActive == 1); }},
    {"Ch1 Averaging", false, [](int64_t) { return std::to_string(PKM_Ch1Averaging); }},
    {"Ch2 Averaging", true, [](int64_t) { return std::to_string(PKM_Ch2Averaging); }},
    {"Ch1 Short Enable", false, [](int64_t i) { return std::to_string(PKM_SampleShortCh1[i]); }},
    {"Ch2 Short Enable", true, [](int64_t i) { return std::to_string(PKM_SampleShortCh2[i]); }},
};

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

std::vector<std::string> PKM_CsvRow(int64_t i, bool dual) {
  std::vector<std::string> cells;
  for (const Column& c : kColumns) {
    if (!c.dualOnly || dual) cells.push_back(c.cell(i));
  }
  return cells;
}

int64_t PKM_WriteCsvFile(std::string_view path) {
  const bool dual = activeInstrument == "PKM620";
  plat::FileReplacer file(path);
  std::string block;
  AppendLine(block, PKM_CsvHeader(dual));
  const int64_t rows = std::clamp<int64_t>(SessionSampleCount, 0, kPkmRecordMax);
  constexpr size_t kBlockBytes = 1 << 20;
  for (int64_t i = 0; i < rows && file.Ok(); ++i) {
    AppendLine(block, PKM_CsvRow(i, dual));
    if (block.size() >= kBlockBytes) {
      file.Write(block);
      block.clear();
    }
  }
  file.Write(block);
  if (!file.Ok() || !file.Commit()) {
    ALL_ReportSaveFailure("PKM_ExportCsv", path);
    return 0;
  }
  return 1;
}
