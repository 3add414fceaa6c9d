// The shared buttons of the per-model set-up and the helpers of the families' own.
#include "ribbon/ribbon_setup.h"

#include "graph/graph_state.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_state.h"

namespace {

// Builds the images of ribbon buttons and gives the buttons their starting shown flags. The shared
// table and a model's own rows take the same path: each procedure is called once in build mode,
// then its state is written. The last write to a RibbonShown entry wins, and ALL_SetupInstrument
// runs the shared build before the model's buildRibbon, so a family can override a shared default
// there.
constexpr int64_t kBuildImages = 1;   // button mode that builds the images
constexpr int64_t kNoId = -1;         // a button whose effect is not a shown flag

// What a shared button's row sets after its images are built.
enum class Effect { kShown, kKeyOrderOff, kGraphKeysOn, kCursorMeasurementsOn };

struct SharedButton {
  RibbonButtonProcedure* procedure;
  int64_t id;      // customisation id in RibbonShown, kNoId for none
  Effect effect;
  int64_t shown;   // for Effect::kShown and kGraphKeysOn
};

// Built from top to bottom. A row with kNoId must carry an effect that leaves RibbonShown alone,
// because its id of -1 would index before the array.
constexpr SharedButton kSharedButtons[] = {
    {ALL_RibbonConnectButton, kRibbonIdConnect, Effect::kShown, 1},
    {ALL_RibbonPngButton, kRibbonIdPng, Effect::kShown, 1},
    {ALL_RibbonCsvButton, kRibbonIdCsv, Effect::kShown, 1},
    {ALL_RibbonSaveSetupButton, kRibbonIdSaveSetup, Effect::kShown, 1},
    {ALL_RibbonLoadSetupButton, kRibbonIdLoadSetup, Effect::kShown, 1},
    {ALL_RibbonCursorXButton, kRibbonIdCursorX, Effect::kShown, 1},
    {ALL_RibbonCursorYButton, kRibbonIdCursorY, Effect::kShown, 1},
    {ALL_RibbonCursorSlopeButton, kRibbonIdCursorSlope, Effect::kShown, 1},
    {ALL_RibbonKeyXButton, kRibbonIdKeyX, Effect::kShown, 0},
    {ALL_RibbonKeyYButton, kRibbonIdKeyY, Effect::kShown, 0},
    {ALL_RibbonKeyLargeButton, kRibbonIdKeyLarge, Effect::kShown, 0},
    {ALL_RibbonKeyOrderButton, kNoId, Effect::kKeyOrderOff, 0},
    {ALL_RibbonGraphKeysButton, kRibbonIdGraphKeys, Effect::kGraphKeysOn, 1},
    {ALL_RibbonCursorMeasButton, kNoId, Effect::kCursorMeasurementsOn, 0},
    {ALL_RibbonBitStepButton, kRibbonIdBitStep, Effect::kShown, 0},
    {ALL_RibbonHfeGmButton, kRibbonIdHfeGm, Effect::kShown, 0},
    {ALL_RibbonEarlyButton, kRibbonIdEarly, Effect::kShown, 0},
    {ALL_RibbonInfoButton, kRibbonIdInfo, Effect::kShown, 1},
    {ALL_RibbonCommsButton, kRibbonIdComms, Effect::kShown, 1},
    {ALL_RibbonSettingsButton, kRibbonIdSettings, Effect::kShown, 1},
    {ALL_RibbonHelpButton, kRibbonIdHelp, Effect::kShown, 1},
    {ALL_RibbonAdvancedButton, kRibbonIdAdvanced, Effect::kShown, 1},
    {ALL_RibbonLogoButton, kRibbonIdLogo, Effect::kShown, 1},
};

void Build(RibbonButtonProcedure* procedure) { procedure(0, kBuildImages, 0, 0, 0, 0); }

}  // namespace

void ALL_BuildRibbonButtons(std::span<const RibbonButtonRow> rows) {
  // Ids are used as indexes without a check, so they must lie in 0..6000. If an id occurs twice,
  // the later row decides its flag.
  for (const RibbonButtonRow& row : rows) {
    Build(row.procedure);
    RibbonShown[row.id] = row.shown;
  }
}

void ALL_SetRibbonShown(std::span<const int64_t> ids, int64_t shown) {
  for (int64_t id : ids) RibbonShown[id] = shown;
}

void ALL_HideTracerButtons() {
  RibbonShown[kRibbonIdHv] = 0;
  // Device-type ids are evenly spaced: k = 2 clears the entry at kRibbonIdFirstDeviceType + 2 *
  // kRibbonIdDeviceTypeStep. Only flags change here; images already built stay as they are.
  for (int64_t k = 0; k < kRibbonDeviceTypeCount; ++k) {
    RibbonShown[kRibbonIdFirstDeviceType + k * kRibbonIdDeviceTypeStep] = 0;
  }
}

void ALL_BuildSharedRibbon() {
  for (const SharedButton& b : kSharedButtons) {
    Build(b.procedure);
    switch (b.effect) {
      case Effect::kShown:
        RibbonShown[b.id] = b.shown;
        break;
      case Effect::kKeyOrderOff:
        KeyOrder = 0;
        break;
      case Effect::kGraphKeysOn:
        // The button's flag and GraphKeysFlag start equal, both 1, the same agreement that
        // FollowGraphKeys restores after a setup file is read.
        RibbonShown[b.id] = b.shown;
        GraphKeysFlag = 1;
        break;
      case Effect::kCursorMeasurementsOn:
        CursorMeasurements = 1;
        break;
    }
  }
}
