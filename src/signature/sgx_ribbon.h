// The signature analysers' own ribbon button, under the ribbon-button protocol of
// ribbon/ribbon_buttons.h.
#pragma once
#include <cstdint>

// "Open": mode 1 builds its images from "graphics/1x/load_setup.png", mode 8 draws it
// in the customisation panel (item id 739, dot id 730), mode 9 opens the test-plan file
// requester, mode 7 does nothing. Main thread. Returns 0.
int64_t SGX_RibbonOpenButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width,
                             int64_t height);
