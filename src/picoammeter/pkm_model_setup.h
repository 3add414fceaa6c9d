// The picoammeters' part of the per-model set-up: calibration and controls, and their
// own ribbon buttons.
#pragma once

// Loads the JSON calibration file that the active model's row names, then brings the
// controls in line (PKM_UpdateControls). Main thread.
void PKM_LoadModelData();

// Builds Run/Stop and Pause and hides the curve tracer's buttons (single picoammeter).
// Main thread.
void PKM_BuildSingleRibbon();

// As PKM_BuildSingleRibbon, plus the two gang buttons (dual picoammeter). Main thread.
void PKM_BuildDualRibbon();
