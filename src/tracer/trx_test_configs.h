// The curve tracer's test configurations (graph types): "settings/TestConfigurations.csv",
// one row per graph type keyed by the number in its first column, read into
// TRX_TestConfigs, and the row in force copied into TRX_GraphConfig.
//
//   column  0 graph type   2 name        3 detail      4 X line of the tile
//           5 Y line       6 X quantity  7 X label     8 X label part 2   9 X note
//          10 Y quantity  11 Y label    12 Y label part 2  13 Y note  14 step quantity
//   (column 1 and columns 15 and on are not interpreted)
//
//   quantity codes (any letter case): "vc", "vr", "vb", "tvb" in volts; "ic", "ir",
//   "ib", "tib" in amperes; "hfe" a ratio.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kTrxTestConfigFile = "settings/TestConfigurations.csv";
constexpr int64_t kTrxFirstGraphType = 100;
constexpr int64_t kTrxLastGraphType = 1000;

// Graph type of a key cell: blanks and tabs skipped, an optional sign, then the digits
// up to the first other character; "$" before the digits makes them hexadecimal, "%"
// binary. 0 when there are no digits; saturates instead of overflowing. Pure.
int64_t TRX_ParseGraphTypeKey(std::string_view cell);

// Unit of a quantity code: "V", "A", or "" ("hfe", an empty or unknown code). Pure.
const char* TRX_QuantityUnit(std::string_view code);

// Empties TRX_TestConfigs and fills it from rows 0 .. rowCount - 1 of `rows` (missing
// cells read as empty): a row whose key is 1..1000 is copied over that graph type's
// row in columns 0 .. min(columns, 31) - 1, so a later row with the same key wins; any
// other key is ignored. Main thread.
void TRX_StoreTestConfigRows(const std::vector<std::vector<std::string>>& rows, int64_t rowCount,
                             int64_t columns);

// Reads "settings/TestConfigurations.csv" into the test-configuration table
// (TRX_StoreTestConfigRows); a missing file gives an empty table, without a message.
// Main thread. Returns 0.
int64_t TRX_LoadTestConfigurations();

// Copies the row of a graph type (limited to 100..1000; a changed number is written
// to testConfigTemplate) into TRX_GraphConfig, adapts the step quantity to outputMode,
// fills empty tile lines and derives the units. Main thread. Returns 0.
int64_t TRX_ApplyTestConfiguration(int64_t graphType);
