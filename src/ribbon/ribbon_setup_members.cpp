// The shared members of setup files.
#include "ribbon/ribbon_setup_members.h"

#include <vector>

#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_state.h"

namespace {

// A shown flag: the element of RibbonShown at the button's customisation id.
SetupMember Shown(const char* name, int64_t id) {
  return ALL_SetupInteger("smorgasbord", name, &RibbonShown[id]);
}

// The graph keys follow their button's shown flag as soon as it is read.
void FollowGraphKeys() { GraphKeysFlag = RibbonShown[kRibbonIdGraphKeys]; }

// Channel 2's decimal places follow the setting, which is kept in its range.
void FollowDecimalPlaces() {
  ALL_CorrectSetting(&decimalPlaces);
  PKM_DecimalPlacesCh2 = decimalPlaces;
}

std::vector<SetupMember> BuildMembers() {
  SetupMember oldRunName = Shown("RUN", kRibbonIdRunStop);  // older name of "RUNSTOP"
  oldRunName.loadOnly = true;
  SetupMember graphKeys = Shown("GraphKeys", kRibbonIdGraphKeys);
  graphKeys.afterLoad = FollowGraphKeys;
  SetupMember places = ALL_SetupInteger("timing", "decimalPlaces", &decimalPlaces);
  places.afterLoad = FollowDecimalPlaces;
  return {
      // --- ribbon customisation: shown flags by customisation id, and button states
      Shown("CONNECT", kRibbonIdConnect),
      Shown("CommsStatus", kRibbonIdComms),
      Shown("HVenable", kRibbonIdHv),
      Shown("RUNSTOP", kRibbonIdRunStop),
      oldRunName,  // read after "RUNSTOP", so it wins where both are present
      Shown("ResetGraph", kRibbonIdResetGraph),
      Shown("PNG", kRibbonIdPng),
      Shown("CSV", kRibbonIdCsv),
      Shown("SaveSetup", kRibbonIdSaveSetup),
      Shown("LoadSetup", kRibbonIdLoadSetup),
      Shown("CursorX", kRibbonIdCursorX),
      Shown("CursorY", kRibbonIdCursorY),
      Shown("CursorSlope", kRibbonIdCursorSlope),
      ALL_SetupInteger("smorgasbord", "CursorMeasurements", &CursorMeasurements),
      Shown("KeyX", kRibbonIdKeyX),
      Shown("KeyY", kRibbonIdKeyY),
      Shown("KeyLarge", kRibbonIdKeyLarge),
      ALL_SetupInteger("smorgasbord", "KeyOrder", &KeyOrder),
      graphKeys,
      Shown("Settings", kRibbonIdSettings),
      Shown("Help", kRibbonIdHelp),
      Shown("Advanced", kRibbonIdAdvanced),
      Shown("Logo", kRibbonIdLogo),
      Shown("NPN", kRibbonIdNpn),
      Shown("PNP", kRibbonIdPnp),
      Shown("NENH", kRibbonIdNenh),
      Shown("PENH", kRibbonIdPenh),
      Shown("NDEPL", kRibbonIdNdepl),
      Shown("PDEPL", kRibbonIdPdepl),
      Shown("NJFET", kRibbonIdNjfet),
      Shown("PJFET", kRibbonIdPjfet),
      Shown("DIODE", kRibbonIdDiode),
      Shown("ZENER", kRibbonIdZener),
      Shown("SCR", kRibbonIdScr),
      Shown("TRIACQ1", kRibbonIdTriacQ1),
      Shown("TRIACQ2", kRibbonIdTriacQ2),
      Shown("TRIACQ3", kRibbonIdTriacQ3),
      Shown("TRIACQ4", kRibbonIdTriacQ4),
      Shown("OPTO", kRibbonIdOpto),
      Shown("BitStepMode", kRibbonIdBitStep),
      Shown("HFEgmMode", kRibbonIdHfeGm),
      Shown("VArOMode", kRibbonIdEarly),
      Shown("MetadataOverlay", kRibbonIdInfo),
      // Out of range, the Info button would show no image and could not be clicked.
      ALL_WithRange(ALL_SetupInteger("smorgasbord", "MetadataOverlayMode", &MetadataOverlayMode),
                    0, 4, 0),
      // --- shared timing and display values
      ALL_SetupReal("timing", "sampleRate", &sampleRate),
      places,
      ALL_WithRange(ALL_SetupInteger("timing", "subGraphHeight", &subGraphHeight), 60, 400, 120),
      ALL_WithRange(ALL_SetupInteger("timing", "timeDisplayMode", &timeDisplayMode), 0, 3, 0),
      ALL_SetupInteger("timing", "utcOffsetHours", &utcOffsetHours),
      // --- export settings (also system settings)
      ALL_SetupText("export", "csvLocation", &csvFileLocation),
      ALL_SetupText("export", "csvEnabled", &csvFileEnabled),
      ALL_SetupText("export", "csvAutoName", &csvAutoName),
      ALL_SetupText("export", "csvPrefix", &csvPrefix),
      ALL_SetupText("export", "pngLocation", &pngFileLocation),
      ALL_SetupText("export", "pngEnabled", &pngFileEnabled),
      ALL_SetupText("export", "pngAutoName", &pngAutoName),
      ALL_SetupText("export", "pngPrefix", &pngPrefix),
      ALL_SetupText("export", "pngCaptureArea", &pngCaptureArea),
      ALL_SetupText("export", "pngUseCSVName", &pngUseCSVName),
      ALL_SetupText("export", "pngIncludeSubGraph", &includeSubGraph),
      ALL_SetupText("export", "pngIncludeTopRibbon", &pngIncludeTopRibbon),
      ALL_SetupText("export", "pngIncludeLeftRibbon", &includeLeftRibbon),
      ALL_SetupText("export", "pngIncludeRightRibbon", &includeRightRibbon),
      // --- shared display modes
      ALL_SetupText("modes", "liveReadings", &liveReadings),
      ALL_SetupText("modes", "alternateDisplayColours", &alternateDisplayColours),
  };
}

}  // namespace

std::span<const SetupMember> ALL_SharedSetupMembers() {
  static const std::vector<SetupMember> members = BuildMembers();
  return members;
}
