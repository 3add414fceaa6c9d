// The dual picoammeter's own ribbon buttons, under the ribbon-button protocol of
// ribbon/ribbon_protocol.h: Gang Range and Gang Source couple channel 2's range or
// source to channel 1's. Main thread only. The number is the customisation id.
#pragma once
#include <cstdint>

#include "ribbon/ribbon_buttons.h"

RibbonButtonProcedure PKM_RibbonGangRangeButton;    // 757
RibbonButtonProcedure PKM_RibbonGangSourceButton;   // 775

// The PKM620's buttons in its main ribbon (after Info): the two gang buttons, each
// when shown, in the look of its coupling. Returns 0.
int64_t PKM_DrawGangButtons(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height);
