// The ribbon part of the per-model set-up: the buttons every model builds, and the
// helpers with which a family builds its own buttons and sets their shown flags.
#pragma once
#include <cstdint>
#include <span>

#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_ids.h"

// A model's button: built in mode 1 (output 0, area 0, 0, 0, 0), then given its
// shown flag in RibbonShown.
struct RibbonButtonRow {
  RibbonButtonProcedure* procedure;
  int64_t id;      // customisation id
  int64_t shown;   // 1 shown, 0 hidden
};

// Buttons several families build alike.
inline constexpr RibbonButtonRow kRibbonRunStopRow{ALL_RibbonRunStopButton, kRibbonIdRunStop, 1};
inline constexpr RibbonButtonRow kRibbonPauseRow{ALL_RibbonPauseButton, kRibbonIdPause, 1};

// Builds each button of rows in order and gives it its shown flag. Main thread.
void ALL_BuildRibbonButtons(std::span<const RibbonButtonRow> rows);

// Gives every listed customisation id the shown flag `shown`. Main thread.
void ALL_SetRibbonShown(std::span<const int64_t> ids, int64_t shown);

// Hides the high-voltage and all device-type buttons (models without a curve
// tracer). Main thread.
void ALL_HideTracerButtons();

// Builds the buttons that every model has, in the set-up's order, with their shown
// flags, and sets KeyOrder 0, GraphKeysFlag 1 and CursorMeasurements 1 beside the
// buttons that toggle them. Main thread.
void ALL_BuildSharedRibbon();
