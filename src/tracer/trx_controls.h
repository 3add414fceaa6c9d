// The curve tracer's control values: the choice lists of the collector supply and the
// step generator, and the procedure that turns the user's choices into the physical
// values and tile texts of the next sweep.
#pragma once
#include <cstdint>
#include <iterator>

// --- choice lists, indexed by the choice (maxVoltageID, maxCurrentID, ...)
inline constexpr double kTrxMaxVoltageChoices[] = {3, 6.5, 13, 20, 30, 40, 50, 60, 70, 80, 90, 100};  // V
inline constexpr double kTrxMaxCurrentChoices[] = {  // A
    0.001, 0.002, 0.003, 0.005, 0.01, 0.015, 0.02, 0.03, 0.04, 0.05, 0.075, 0.1, 0.15, 0.2,
    0.25, 0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};
inline constexpr double kTrxPowerLimitChoices[] = {  // W
    0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2, 5, 10, 25, 50, 100, 200, 300};
inline constexpr double kTrxVoltageStepChoices[] = {  // V
    0, 0.01, 0.02, 0.03, 0.05, 0.1, 0.2, 0.3, 0.5, 1.0, 2.0};
inline constexpr int64_t kTrxVoltageStepCounts[] = {0, 1, 2, 3, 5, 10, 20, 30, 50, 100, 200};
inline constexpr double kTrxCurrentStepChoices[] = {  // A
    0, 5e-08, 1e-07, 2e-07, 3e-07, 5e-07, 1e-06, 2e-06, 3e-06, 5e-06, 1e-05,
    2e-05, 3e-05, 5e-05, 0.0001, 0.0002, 0.0003, 0.0005, 0.001, 0.002, 0.003, 0.005};
inline constexpr int64_t kTrxCurrentStepCounts[] = {
    0, 1, 2, 3, 5, 10, 20, 30, 50, 100, 200, 300, 500, 700, 1000, 1500, 2000, 3000, 5000, 7000,
    10000, 15000};
static_assert(std::size(kTrxVoltageStepChoices) == std::size(kTrxVoltageStepCounts));
static_assert(std::size(kTrxCurrentStepChoices) == std::size(kTrxCurrentStepCounts));

// Collector ranges 0..3: series resistor (ohms) and its caption.
struct TrxCollectorRangeInfo {
  double ohms;
  const char* text;
};
inline constexpr TrxCollectorRangeInfo kTrxCollectorRangeTable[] = {
    {27000, "27 kR"}, {2550, "2.55 kR"}, {270, "270 R"}, {24, "24 R"}};
constexpr int64_t kTrxResistorAuto = 99;   // resistorMode: range chosen from V / I

// Step-generator offset ranges 0..5: captions and the level of one offset step in each
// output mode, and the unit quantity of the current tile.
struct TrxOffsetRangeInfo {
  const char* currentText;
  double ampsPerStep;
  const char* currentQuantity;
  const char* voltageText;
  double voltsPerStep;
};
inline constexpr TrxOffsetRangeInfo kTrxOffsetRanges[] = {
    {"0-200 nA", 1e-08, "nA", "0-20 mV", 0.001},  {"0-2 uA", 1e-07, "uA", "0-200 mV", 0.01},
    {"0-20 uA", 1e-06, "uA", "0-1 V", 0.05},      {"0-200 uA", 1e-05, "uA", "0-2 V", 0.1},
    {"0-2 mA", 0.0001, "mA", "0-5 V", 0.25},      {"0-30 mA", 0.001, "mA", "0-12 V", 0.4}};
constexpr int64_t kTrxWideOffsetRange = 5;     // the range with 30 offset steps
constexpr int64_t kTrxWideOffsetSteps = 30;
constexpr int64_t kTrxOffsetSteps = 20;

// Base/gate current ranges 0..3: largest current of the range (A; range 3 has none)
// and the base/gate series resistor (ohms).
inline constexpr double kTrxBaseRangeTop[] = {3e-05, 0.0003, 0.003};
inline constexpr double kTrxBaseResistorOhms[] = {270000, 27000, 2700, 270};

// Brings every choice index into its list (writing the index back) and derives from
// the choices, polarities, output mode and typed values: maximum voltage and current,
// power limit and estimate, collector range and resistor, step sizes (preset values or
// DAC counts), offset level, base current range and resistor, and the tile texts.
// Sends nothing. Main thread. Returns 0.
int64_t TRX_ApplyControlValues();
