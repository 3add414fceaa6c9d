// The PCB view of the signature analysers: the board photograph of the open test plan
// (image 5835) scaled into a rectangle, a marker on every test pin coloured by its
// result, and a crosshair on the current record's pin. Drawn only; a click does
// nothing.
#pragma once
#include <cstdint>

constexpr int64_t kSgxPcbImage = 5835;

// Draws the PCB view into image inside (x, y, width, height) in a pass of its own.
// Returns 1 without drawing when width or height is below 20, else 0. Main thread.
int64_t SGX_DrawPcbPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
