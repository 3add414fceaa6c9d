// The signature analysers' own ribbon button, under the ribbon-button protocol of
// ribbon/ribbon_buttons.h.
#pragma once
#include <cstdint>

#include "ribbon/ribbon_buttons.h"

// "Open": mode 1 builds its images from "graphics/1x/load_setup.png", mode 8 draws it
// in the customisation panel (item id 739, dot id 730), mode 9 opens the test-plan file
// requester, mode 7 does nothing. Main thread. Returns 0.
RibbonButtonProcedure SGX_RibbonOpenButton;
