// The picoammeters' part of the per-model set-up.
#include "picoammeter/pkm_model_setup.h"

#include "core/model_row.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_panel_ids.h"
#include "picoammeter/pkm_ribbon.h"
#include "ribbon/ribbon_setup.h"

namespace {

// Holds the ribbon's button rows for the single and dual models and builds the ribbon from one of
// them, hiding the tracer's buttons after the build. Model loading reads the calibration before it
// updates the controls.
constexpr RibbonButtonRow kSingleButtons[] = {kRibbonRunStopRow, kRibbonPauseRow};
constexpr RibbonButtonRow kDualButtons[] = {
    kRibbonRunStopRow,
    kRibbonPauseRow,
    {PKM_RibbonGangRangeButton, kRibbonIdGangRange, 1},
    {PKM_RibbonGangSourceButton, kRibbonIdGangSource, 1},
};

}  // namespace

void PKM_LoadModelData() {
  const ModelRow& row = ALL_ActiveModelRow();
  // A row may name no calibration file; the controls are still updated then.
  if (row.calibrationJson != nullptr) PKM_LoadCalibrationFile(row.calibrationJson);
  PKM_UpdateControls();
}

void PKM_BuildSingleRibbon() {
  ALL_BuildRibbonButtons(kSingleButtons);
  ALL_HideTracerButtons();
}

void PKM_BuildDualRibbon() {
  ALL_BuildRibbonButtons(kDualButtons);
  ALL_HideTracerButtons();
}
