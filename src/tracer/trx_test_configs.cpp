// The curve tracer's test configurations.
#include "tracer/trx_test_configs.h"

#include <algorithm>
#include <limits>

#include "common/csv_table.h"
#include "core/text.h"
#include "tracer/trx_state.h"

namespace {

// Step quantities swapped to suit the step generator's output.
struct StepSwap {
  const char* current;
  const char* voltage;
};
// Each code appears in one pair only, so the order of the pairs has no effect. A code in no pair,
// such as "hfe" or "vc", is left as it is.
constexpr StepSwap kStepSwaps[] = {{"ib", "vb"}, {"ic", "vc"}, {"ir", "vr"}, {"tib", "tvb"}};

// 99 lies above each base the parser uses (2, 10 and 16), so any other character ends the number
// there. Letters get their hexadecimal value even in a decimal key, where 10 and up ends the
// number too.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Returns a reference, so the empty cell has to be static to outlive the call. Short rows, and a
// row count larger than the table, read as empty cells.
const std::string& Cell(const std::vector<std::vector<std::string>>& rows, int64_t r, int64_t c) {
  static const std::string kEmpty;
  if (r < 0 || r >= static_cast<int64_t>(rows.size())) return kEmpty;
  const auto& row = rows[static_cast<size_t>(r)];
  return c >= 0 && c < static_cast<int64_t>(row.size()) ? row[static_cast<size_t>(c)] : kEmpty;
}

// The comparison ignores letter case, but only a swapped code comes back in lower case: with
// outputMode "V", "IB" gives "vb"; with "I" it stays "IB".
std::string AdaptStepQuantity(const std::string& code) {
  const std::string lower = ALL_LowerCase(code);
  for (const StepSwap& swap : kStepSwaps) {
    if (outputMode == "V" && lower == swap.current) return swap.voltage;
    if (outputMode == "I" && lower == swap.voltage) return swap.current;
  }
  return code;
}

}  // namespace

int64_t TRX_ParseGraphTypeKey(std::string_view cell) {
  size_t i = 0;
  while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t')) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
  int base = 10;
  // The base mark is looked for after the sign: "-$1F" gives -31, while "$-1F" has no digit after
  // the mark and gives 0.
  if (i < cell.size() && (cell[i] == '$' || cell[i] == '%')) base = cell[i++] == '$' ? 16 : 2;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < cell.size(); ++i) {
    const int digit = DigitValue(cell[i]);
    if (digit >= base) break;
    // The limit is tested before multiplying, so the product can't overflow. Once at kMax the
    // value stays there for all further digits. "%101" goes 1, 2, 5.
    value = value > (kMax - digit) / base ? kMax : value * base + digit;
  }
  return negative ? -value : value;
}

const char* TRX_QuantityUnit(std::string_view code) {
  const std::string lower = ALL_LowerCase(code);
  if (lower == "vc" || lower == "vr" || lower == "vb" || lower == "tvb") return "V";
  if (lower == "ic" || lower == "ir" || lower == "ib" || lower == "tib") return "A";
  return "";
}

void TRX_StoreTestConfigRows(const std::vector<std::vector<std::string>>& rows, int64_t rowCount,
                             int64_t columns) {
  // Emptied first, so a graph type that is absent from the new rows doesn't keep its old texts.
  for (auto& row : TRX_TestConfigs) {
    for (std::string& cell : row) cell.clear();
  }
  const int64_t used = std::clamp<int64_t>(columns, 0, kTrxTestConfigColumns);
  for (int64_t r = 0; r < rowCount; ++r) {
    const int64_t key = TRX_ParseGraphTypeKey(Cell(rows, r, 0));
    if (key < 1 || key >= kTrxTestConfigRows) continue;  // headers, blank lines, 0, out of range
    for (int64_t c = 0; c < used; ++c) TRX_TestConfigs[key][c] = Cell(rows, r, c);
  }
}

int64_t TRX_LoadTestConfigurations() {
  ALL_ReadCsvTable(kTrxTestConfigFile, ",");
  TRX_StoreTestConfigRows(CsvTable, CsvTableRows, CsvTableColumns);
  return 0;
}

int64_t TRX_ApplyTestConfiguration(int64_t graphType) {
  TestConfigRow& g = TRX_GraphConfig;
  g.xUnit.clear();
  g.yUnit.clear();
  const int64_t type = std::clamp(graphType, kTrxFirstGraphType, kTrxLastGraphType);
  // Writing the limited number back makes testConfigTemplate differ from the number TRX803_Tick
  // noted before this call, so the next pass applies the configuration once more and then settles:
  // 5 becomes 100.
  if (type != graphType) testConfigTemplate = type;
  const std::string* row = TRX_TestConfigs[type];
  g.configName = row[2];
  g.configDetail = row[3];
  g.xTitle = row[4];
  g.yTitle = row[5];
  g.xQuantity = row[6];
  g.xLabel = row[7];
  g.xLabelSub = row[8];
  g.xNote = row[9];
  g.yQuantity = row[10];
  g.yLabel = row[11];
  g.yLabelSub = row[12];
  g.yNote = row[13];
  // Uses outputMode as it is now; a later change of mode shows only after the next call.
  g.stepQuantity = AdaptStepQuantity(row[14]);
  // Needs the labels copied above: label "V" with second part "CE" gives "X axis: VCE".
  if (g.xTitle.empty()) g.xTitle = "X axis: " + g.xLabel + g.xLabelSub;
  if (g.yTitle.empty()) g.yTitle = "Y axis: " + g.yLabel + g.yLabelSub;
  g.xUnit = TRX_QuantityUnit(g.xQuantity);
  g.yUnit = TRX_QuantityUnit(g.yQuantity);
  return 0;
}
