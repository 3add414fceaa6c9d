// The source picoammeters' operation table.
#include "picoammeter/pkm_family_ops.h"

#include "common/common_state.h"
#include "core/core_state.h"
#include "graph/axis_scale.h"
#include "picoammeter/calibration/pkm_cal_window.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_model_setup.h"
#include "picoammeter/pkm_readouts.h"
#include "picoammeter/pkm_session_files.h"
#include "picoammeter/pkm_session_parts.h"
#include "picoammeter/pkm_settings_page.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_strip_chart.h"
#include "picoammeter/pkm_tick.h"
#include "ribbon/compose.h"
#include "ribbon/setup_instrument.h"

namespace {

// Binds the picoammeters' functions into one table of callbacks, with thin adapters where a
// callback needs several calls or a choice by model. Both models share the table, so BuildRibbon
// asks for the model at run time. The settings rows hold pointers to global variables, which ties
// the stored settings to the live state.
void StartUserInterface() { ALL_SetupInstrument(); }

// The order matters: the graph preparation computes the axis scales, the range is then set from
// the full-scale values, and the display is composed last from the results.
void Redraw() {
  PKM_UpdateReadouts();
  // With no recording running and no samples held there is nothing to prepare, so the scales stay
  // as they were.
  if (IsRecording == 1 || SessionSampleCount > 0) PKM_DrawMainGraph();
  ALL_SetGraphRange(0, ALL_GraphXFullScale(), 0, ALL_GraphYFullScale());
  ALL_ComposeMainDisplay();
}

void BuildRibbon() {
  if (PKM_IsDualChannelModel()) {
    PKM_BuildDualRibbon();
  } else {
    PKM_BuildSingleRibbon();
  }
}

void ApplyControls() { PKM_UpdateControls(); }

void AfterSwitch() { PKM_InitRangeTable(); }

const SettingMember kPortSettings[] = {
    SettingInteger("pkm", "pkm600ComPort", &pkm600ComPort, 1),
    SettingInteger("pkm", "pkm620ComPort", &pkm620ComPort, 1),
};
// The two threshold ranges meet only at 50, so an up threshold inside its range cannot lie below a
// down threshold inside its own.
const SettingMember kRunSettings[] = {
    SettingRanged(SettingInteger("pkm", "autoRunOnConnect", &autoRunOnConnect, 1), 0, 1),
    SettingRanged(SettingNumber("pkm.autoRange", "upThreshold", &upThreshold, 101.0), 50.0, 200.0),
    SettingRanged(SettingNumber("pkm.autoRange", "downThreshold", &downThreshold, 5.0), 0.1, 50.0),
    SettingRanged(SettingInteger("pkm.autoRange", "measurementCount", &measurementCount, 5), 2, 20),
};
// The ports open the section, before the shared decimals.
const SettingsBlock kSettingsBlocks[] = {
    {"naming.timeDots", kPortSettings},
    {"pkm.decimalPlaces", kRunSettings},
};

}  // namespace

const FamilyOps kPkmFamilyOps = {
    .startup = StartUserInterface,
    .periodic = PKM_Tick,
    .nextPassDue = PKM_NextPassDue,
    .redraw = Redraw,
    .loadModelData = PKM_LoadModelData,
    .buildRibbon = BuildRibbon,
    .applyRestoredSetup = ApplyControls,
    .endThreads = PKM_EndSessionPartWriter,
    .loadSession = PKM_LoadSessionJson,
    .afterSwitch = AfterSwitch,
    .calibrationWindow = PKM_CalibrationWindow,
    .settingsPage = PKM_SettingsPageSpecific,
    .settings = kSettingsBlocks,
};
