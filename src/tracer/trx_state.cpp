// Storage and initial values of the curve tracer's shared state.
#include "tracer/trx_state.h"

#include "tracer/tracer_link.h"

namespace {

constexpr int64_t kNoSampleRun = 9999;
constexpr double kDefaultPulseLengthS = 0.0003;   // seconds
constexpr int64_t kResistorAutomatic = 99;
constexpr double kDefaultPowerLimitW = 10.0;      // watts
constexpr int64_t kTemplateNpn = 100;

}  // namespace

int64_t TRX_SampleRunNumber;
int64_t TRX_RunNumber;
std::string stepGeneratorPolarity;
std::string offsetPolarity;
std::string collectorSupplyPolarity;
std::string outputMode;
double collectorSupplyPulseLength;
std::string TRX_HvOnOff;
int64_t maxVoltageID;
int64_t maxCurrentID;
int64_t voltageStepSizeID;
int64_t currentStepSizeID;
int64_t offsetRangeID;
int64_t resistorMode;
int64_t maxPowerLimitID;
double TRX_PowerLimit;
int64_t stepGeneratorSteps;
int64_t testConfigTemplate;

void TRX_ResetState() {
  TRX_GraphConfig = TestConfigRow{};
  for (std::string& text : TRX_RunSettingsText) text.clear();
  TRX_HvOn = 0;
  TRX_StartStopRequest.clear();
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

std::string pulseMode;
double stepGeneratorPulseLength;
int64_t offsetStep;
int64_t wizardActiveButton;
int64_t wizardFETActiveButton;
int64_t wizardOTHERActiveButton;
std::string graphTitle;
double maxVoltage;
double maxCurrent;
double stepSizeCurrent;
double stepSizeVoltage;
double offsetLevelCurrent;
double offsetLevelVoltage;
TestConfigRow TRX_GraphConfig;
std::string TRX_RunSettingsText[kRunSettingsTexts];
