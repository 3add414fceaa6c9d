// Storage and initial values of the curve tracer's shared state.
#include "tracer/trx_state.h"

namespace {

constexpr int64_t kNoSampleRun = 9999;
constexpr double kDefaultPulseLengthS = 0.0003;   // seconds
constexpr int64_t kResistorAutomatic = 99;
constexpr double kDefaultPowerLimitW = 10.0;      // watts
constexpr int64_t kTemplateNpn = 100;

}  // namespace

int64_t TRX_SampleRunNumber = kNoSampleRun;
int64_t TRX_RunNumber = 1;
std::string stepGeneratorPolarity = "Positive";
std::string offsetPolarity = "Positive";
std::string collectorSupplyPolarity = "Positive";
std::string outputMode = "I";
double collectorSupplyPulseLength = kDefaultPulseLengthS;
std::string TRX_HvOnOff = "On";
int64_t maxVoltageID = 2;
int64_t maxCurrentID = 4;
int64_t voltageStepSizeID = 5;
int64_t currentStepSizeID = 5;
int64_t offsetRangeID = 3;
int64_t resistorMode = kResistorAutomatic;
int64_t maxPowerLimitID = 9;
double TRX_PowerLimit = kDefaultPowerLimitW;
int64_t stepGeneratorSteps = 6;
int64_t testConfigTemplate = kTemplateNpn;

void TRX_ResetState() {
  pulseMode = "Continuous";
  stepGeneratorPulseLength = 0.0;
  offsetStep = 0;
  wizardActiveButton = 0;
  wizardFETActiveButton = 0;
  wizardOTHERActiveButton = 0;
  graphTitle.clear();
  maxVoltage = 0.0;
  maxCurrent = 0.0;
  stepSizeCurrent = 0.0;
  stepSizeVoltage = 0.0;
  offsetLevelCurrent = 0.0;
  offsetLevelVoltage = 0.0;
  TRX_SampleRunNumber = kNoSampleRun;
  TRX_RunNumber = 1;
  stepGeneratorPolarity = "Positive";
  offsetPolarity = "Positive";
  collectorSupplyPolarity = "Positive";
  outputMode = "I";
  collectorSupplyPulseLength = kDefaultPulseLengthS;
  TRX_HvOnOff = "On";
  maxVoltageID = 2;
  maxCurrentID = 4;
  voltageStepSizeID = 5;
  currentStepSizeID = 5;
  offsetRangeID = 3;
  resistorMode = kResistorAutomatic;
  maxPowerLimitID = 9;
  TRX_PowerLimit = kDefaultPowerLimitW;
  stepGeneratorSteps = 6;
  testConfigTemplate = kTemplateNpn;
}

std::string pulseMode = "Continuous";
double stepGeneratorPulseLength = 0.0;
int64_t offsetStep = 0;
int64_t wizardActiveButton = 0;
int64_t wizardFETActiveButton = 0;
int64_t wizardOTHERActiveButton = 0;
std::string graphTitle;
double maxVoltage = 0.0;
double maxCurrent = 0.0;
double stepSizeCurrent = 0.0;
double stepSizeVoltage = 0.0;
double offsetLevelCurrent = 0.0;
double offsetLevelVoltage = 0.0;
