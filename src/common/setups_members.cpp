// The member table of setup files: every object, member, type and global.
#include "common/setups_members.h"

#include <vector>

#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_state.h"

namespace {

constexpr const char* kObjects[] = {"smorgasbord", "collectorSupply", "stepGenerator",
                                    "timing",      "autoRange",       "testConfig",
                                    "export",      "modes",           "directEntry"};

SetupMember Shown(const char* name, int64_t id) {
  return {"smorgasbord", name, SetupKind::Shown, nullptr, nullptr, nullptr, id};
}
SetupMember Int(const char* object, const char* name, int64_t* value) {
  return {object, name, SetupKind::Integer, value};
}
SetupMember Real(const char* object, const char* name, double* value) {
  return {object, name, SetupKind::Real, nullptr, value};
}
SetupMember Text(const char* object, const char* name, std::string* value) {
  return {object, name, SetupKind::Text, nullptr, nullptr, value};
}

// Built once on first use; the globals' addresses never change.
std::vector<SetupMember> BuildMembers() {
  SetupMember oldRunName = Shown("RUN", 163);  // older name of "RUNSTOP"; read after it
  oldRunName.loadOnly = true;
  return {
      // --- ribbon customisation: shown flags by customisation id, and button states
      Shown("CONNECT", 10),
      Shown("CommsStatus", 496),
      Shown("HVenable", 136),
      Shown("RUNSTOP", 163),
      oldRunName,
      Shown("ResetGraph", 514),
      Shown("PNG", 154),
      Shown("CSV", 28),
      Shown("SaveSetup", 46),
      Shown("LoadSetup", 64),
      Shown("CursorX", 82),
      Shown("CursorY", 100),
      Shown("CursorSlope", 118),
      Int("smorgasbord", "CursorMeasurements", &CursorMeasurements),
      Shown("KeyX", 586),
      Shown("KeyY", 604),
      Shown("KeyLarge", 622),
      Int("smorgasbord", "KeyOrder", &KeyOrder),
      Shown("GraphKeys", 649),
      Shown("Settings", 172),
      Shown("Help", 127),
      Shown("Advanced", 1),
      Shown("Logo", 190),
      Shown("NPN", 208),
      Shown("PNP", 226),
      Shown("NENH", 244),
      Shown("PENH", 262),
      Shown("NDEPL", 280),
      Shown("PDEPL", 298),
      Shown("NJFET", 316),
      Shown("PJFET", 334),
      Shown("DIODE", 352),
      Shown("ZENER", 370),
      Shown("SCR", 388),
      Shown("TRIACQ1", 406),
      Shown("TRIACQ2", 424),
      Shown("TRIACQ3", 442),
      Shown("TRIACQ4", 460),
      Shown("OPTO", 478),
      Shown("BitStepMode", 532),
      Shown("HFEgmMode", 550),
      Shown("VArOMode", 568),
      Shown("MetadataOverlay", 793),
      Int("smorgasbord", "MetadataOverlayMode", &MetadataOverlayMode),
      // --- curve tracer: collector supply
      Int("collectorSupply", "maxVoltageID", &maxVoltageID),
      Int("collectorSupply", "maxCurrentID", &maxCurrentID),
      Int("collectorSupply", "maxPowerLimitID", &maxPowerLimitID),
      Text("collectorSupply", "polarity", &collectorSupplyPolarity),
      Text("collectorSupply", "pulseMode", &pulseMode),
      Real("collectorSupply", "pulseLength", &collectorSupplyPulseLength),
      Int("collectorSupply", "resistorMode", &resistorMode),
      Text("collectorSupply", "hvAutoOff", &hvAutoOff),
      // --- curve tracer: step generator
      Int("stepGenerator", "voltageStepSizeID", &voltageStepSizeID),
      Int("stepGenerator", "currentStepSizeID", &currentStepSizeID),
      Int("stepGenerator", "offsetRangeID", &offsetRangeID),
      Int("stepGenerator", "offsetStep", &offsetStep),
      Text("stepGenerator", "polarity", &stepGeneratorPolarity),
      Text("stepGenerator", "offsetPolarity", &offsetPolarity),
      Text("stepGenerator", "clampMode", &baseGateClampMode),
      Text("stepGenerator", "outputMode", &outputMode),
      Real("stepGenerator", "pulseLength", &stepGeneratorPulseLength),
      Int("stepGenerator", "steps", &stepGeneratorSteps),
      // --- timing and display values of several families
      Real("timing", "sampleRate", &sampleRate),
      Int("timing", "decimalPlaces", &decimalPlaces),
      Int("timing", "subGraphHeight", &subGraphHeight),
      Int("timing", "timeDisplayMode", &timeDisplayMode),
      Int("timing", "utcOffsetHours", &utcOffsetHours),
      Int("timing", "timebaseIndex", &timebaseIndex),
      Int("timing", "yScaleIndex", &yScaleIndex),
      Int("timing", "yAxisMode", &yAxisMode),
      {"timing", "pkmSampleRate", SetupKind::IntegerOfReal, nullptr, &pkmSampleRate},
      Int("timing", "decimationAlgo", &decimationAlgo),
      // --- picoammeter auto-range
      Int("autoRange", "modeChanOne", &modeChanOne),
      Int("autoRange", "modeChanTwo", &modeChanTwo),
      Real("autoRange", "upThreshold", &upThreshold),
      Real("autoRange", "downThreshold", &downThreshold),
      Int("autoRange", "measurementCount", &measurementCount),
      // --- curve tracer: test configuration
      Int("testConfig", "template", &testConfigTemplate),
      Int("testConfig", "wizardActiveButton", &wizardActiveButton),
      Int("testConfig", "wizardFETActiveButton", &wizardFETActiveButton),
      Int("testConfig", "wizardOTHERActiveButton", &wizardOTHERActiveButton),
      // --- export settings (also system settings)
      Text("export", "csvLocation", &csvFileLocation),
      Text("export", "csvEnabled", &csvFileEnabled),
      Text("export", "csvAutoName", &csvAutoName),
      Text("export", "csvPrefix", &csvPrefix),
      Text("export", "pngLocation", &pngFileLocation),
      Text("export", "pngEnabled", &pngFileEnabled),
      Text("export", "pngAutoName", &pngAutoName),
      Text("export", "pngPrefix", &pngPrefix),
      Text("export", "pngCaptureArea", &pngCaptureArea),
      Text("export", "pngUseCSVName", &pngUseCSVName),
      Text("export", "pngIncludeSubGraph", &includeSubGraph),
      Text("export", "pngIncludeTopRibbon", &pngIncludeTopRibbon),
      Text("export", "pngIncludeLeftRibbon", &includeLeftRibbon),
      Text("export", "pngIncludeRightRibbon", &includeRightRibbon),
      // --- display modes and titles
      Text("modes", "liveReadings", &liveReadings),
      Text("modes", "alternateDisplayColours", &alternateDisplayColours),
      Text("modes", "graphTitle", &graphTitle),
      Text("modes", "pkmGraphTitle", &pkmGraphTitle),
      // --- curve tracer: exact values of the direct-entry window
      Real("directEntry", "maxVoltage", &maxVoltage),
      Real("directEntry", "maxCurrent", &maxCurrent),
      Real("directEntry", "stepSizeCurrent", &stepSizeCurrent),
      Real("directEntry", "stepSizeVoltage", &stepSizeVoltage),
      Real("directEntry", "offsetLevelCurrent", &offsetLevelCurrent),
      Real("directEntry", "offsetLevelVoltage", &offsetLevelVoltage),
  };
}

}  // namespace

std::span<const char* const> ALL_SetupObjects() { return kObjects; }

std::span<const SetupMember> ALL_SetupMembers() {
  static const std::vector<SetupMember> members = BuildMembers();
  return members;
}
