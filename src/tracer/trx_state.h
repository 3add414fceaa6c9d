// Curve-tracer state shared with the ribbon, the graph and the setup files.
// Given its initial value by ALL_InitialiseGlobals. Main thread only.
#pragma once
#include <cstdint>
#include <string>

extern int64_t TRX_SampleRunNumber;          // sample run open; 9999 = none
extern int64_t TRX_RunNumber;                // run shown; initial 1
extern std::string stepGeneratorPolarity;    // "Positive" or "Negative"
extern std::string offsetPolarity;           // "Positive" or "Negative"
extern std::string collectorSupplyPolarity;  // "Positive" or "Negative"
extern std::string outputMode;               // step generator: "I" current steps, "V" voltage
extern double collectorSupplyPulseLength;    // collector pulse length, seconds; initial 0.0003
extern std::string TRX_HvOnOff;              // high-voltage state text, "On" or "Off"
extern int64_t maxVoltageID;                 // collector maximum-voltage choice; initial 2
extern int64_t maxCurrentID;                 // collector maximum-current choice; initial 4
extern int64_t voltageStepSizeID;            // voltage step-size choice; initial 5
extern int64_t currentStepSizeID;            // current step-size choice; initial 5
extern int64_t offsetRangeID;                // offset range choice; initial 3
extern int64_t resistorMode;                 // collector resistor; 99 = chosen automatically
extern int64_t maxPowerLimitID;              // power-limit choice; initial 9
extern double TRX_PowerLimit;                // typed power limit, watts; initial 10.0
extern int64_t stepGeneratorSteps;           // number of steps; initial 6
extern int64_t testConfigTemplate;           // test template; 100 = NPN device type

// Gives every curve-tracer global above its initial value (as noted). Main thread.
void TRX_ResetState();

// Further curve-tracer values carried by setup files (main thread).
extern std::string pulseMode;                // collector mode, "Continuous" or "Pulsed"
extern double stepGeneratorPulseLength;      // step-generator pulse length, seconds; initial 0
extern int64_t offsetStep;                   // offset level index; initial 0
extern int64_t wizardActiveButton;           // device-type wizard choices; initial 0
extern int64_t wizardFETActiveButton;
extern int64_t wizardOTHERActiveButton;
extern std::string graphTitle;               // graph title of the curve tracer; initial ""
// Exact values typed in the direct-entry window; initial 0.
extern double maxVoltage;                    // volts
extern double maxCurrent;                    // amperes
extern double stepSizeCurrent;               // amperes per step
extern double stepSizeVoltage;               // volts per step
extern double offsetLevelCurrent;            // amperes
extern double offsetLevelVoltage;            // volts

// One row of the test configurations (graph types): texts of the graph-type tile, the
// axes' quantity codes ("vc", "ic", "ib", "tib", "hfe", ...), units ("V", "A" or "")
// and title parts, and the stepped quantity.
struct TestConfigRow {
  std::string configName;
  std::string configDetail;
  std::string xTitle;
  std::string yTitle;
  std::string xQuantity;
  std::string xUnit;
  std::string xLabel;     // X-axis title: main text
  std::string xLabelSub;  // X-axis title: the part drawn as a subscript
  std::string xNote;      // X-axis title: the text after the bracketed unit
  std::string yQuantity;
  std::string yUnit;
  std::string yLabel;
  std::string yLabelSub;
  std::string yNote;
  std::string stepQuantity;
};

// The graph configuration in force (main thread; initial: all empty).
extern TestConfigRow TRX_GraphConfig;

// Run-settings summary of the shown run: 0 maximum voltage, 1 maximum current, 2
// collector resistance, 3 collector pulse, 4 base/gate pulse, 5 sample rate, each
// with its unit (main thread; initial empty).
constexpr int64_t kRunSettingsTexts = 7;
extern std::string TRX_RunSettingsText[kRunSettingsTexts];
