// Button icons drawn in code, for the buttons that have no icon file: hFE/gm, Early
// (Early voltage and output resistance) and Info (the settings overlay). Each creates
// (or replaces) a 72 x 48 image of 32 bits per pixel under the given number and draws
// into it in a pass of its own, so it is called outside any other drawing pass.
// Colours 0x00BBGGRR. Main thread only.
#pragma once
#include <cstdint>

// "hFE" over a 60-pixel rule over "gm", centred, font 2, in ink on background.
// Returns 0.
int64_t TRX_DrawIconHfeGm(int64_t image, int64_t background, int64_t ink);

// "VA" over a rule over "rO", as the hFE/gm icon. Returns 0.
int64_t TRX_DrawIconVaRo(int64_t image, int64_t background, int64_t ink);

// A framed miniature graph (frame 56 x 40 at (8, 4) in ink, a 4 x 4 grid in a blend of
// three parts background and one part ink) with "INFO" (font 9) in the corner of
// position: 0 bottom right, 1 bottom left, 2 top left, 3 top right, 4 no label.
// Returns 0.
int64_t ALL_DrawIconInfo(int64_t image, int64_t background, int64_t ink, int64_t position);

// The grid colour of the Info icon: per channel (3 x background + ink) / 4. Pure.
int64_t ALL_InfoGridColour(int64_t background, int64_t ink);
