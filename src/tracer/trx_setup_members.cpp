// The curve tracer's members of setup files.
#include "tracer/trx_setup_members.h"

#include <vector>

#include "core/settings.h"
#include "tracer/trx_state.h"

namespace {

// Lists the settings that a setup file carries and ties each one to the global holding its value.
// Every entry pairs an object and member name with a variable's address, through a helper chosen
// by type: integer, text or real. The pair identifies the entry, as names such as "polarity" and
// "pulseLength" occur under two objects. Renaming a pair changes the file format, and the sequence
// sets the file order within an object. TRX_SetupMembers builds the list at its first call and
// afterwards hands out a view of the same vector.
std::vector<SetupMember> BuildMembers() {
  return {
      // --- collector supply
      ALL_SetupInteger("collectorSupply", "maxVoltageID", &maxVoltageID),
      ALL_SetupInteger("collectorSupply", "maxCurrentID", &maxCurrentID),
      ALL_SetupInteger("collectorSupply", "maxPowerLimitID", &maxPowerLimitID),
      ALL_SetupText("collectorSupply", "polarity", &collectorSupplyPolarity),
      ALL_SetupText("collectorSupply", "pulseMode", &pulseMode),
      ALL_SetupReal("collectorSupply", "pulseLength", &collectorSupplyPulseLength),
      ALL_SetupInteger("collectorSupply", "resistorMode", &resistorMode),
      ALL_SetupText("collectorSupply", "hvAutoOff", &hvAutoOff),
      // --- step generator
      ALL_SetupInteger("stepGenerator", "voltageStepSizeID", &voltageStepSizeID),
      ALL_SetupInteger("stepGenerator", "currentStepSizeID", &currentStepSizeID),
      ALL_SetupInteger("stepGenerator", "offsetRangeID", &offsetRangeID),
      ALL_SetupInteger("stepGenerator", "offsetStep", &offsetStep),
      ALL_SetupText("stepGenerator", "polarity", &stepGeneratorPolarity),
      ALL_SetupText("stepGenerator", "offsetPolarity", &offsetPolarity),
      ALL_SetupText("stepGenerator", "clampMode", &baseGateClampMode),
      ALL_SetupText("stepGenerator", "outputMode", &outputMode),
      ALL_SetupReal("stepGenerator", "pulseLength", &stepGeneratorPulseLength),
      ALL_SetupInteger("stepGenerator", "steps", &stepGeneratorSteps),
      // --- test configuration
      ALL_SetupInteger("testConfig", "template", &testConfigTemplate),
      ALL_SetupInteger("testConfig", "wizardActiveButton", &wizardActiveButton),
      ALL_SetupInteger("testConfig", "wizardFETActiveButton", &wizardFETActiveButton),
      ALL_SetupInteger("testConfig", "wizardOTHERActiveButton", &wizardOTHERActiveButton),
      // --- graph title
      ALL_SetupText("modes", "graphTitle", &graphTitle),
      // --- exact values of the direct-entry window
      ALL_SetupReal("directEntry", "maxVoltage", &maxVoltage),
      ALL_SetupReal("directEntry", "maxCurrent", &maxCurrent),
      ALL_SetupReal("directEntry", "stepSizeCurrent", &stepSizeCurrent),
      ALL_SetupReal("directEntry", "stepSizeVoltage", &stepSizeVoltage),
      ALL_SetupReal("directEntry", "offsetLevelCurrent", &offsetLevelCurrent),
      ALL_SetupReal("directEntry", "offsetLevelVoltage", &offsetLevelVoltage),
  };
}

}  // namespace

std::span<const SetupMember> TRX_SetupMembers() {
  // The span returned below only points into this vector, so the vector has to be static; a plain
  // local would be destroyed on return and leave the span dangling. Nothing alters it after
  // construction, so spans handed out earlier stay valid.
  static const std::vector<SetupMember> members = BuildMembers();
  return members;
}
