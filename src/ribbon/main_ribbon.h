// The main ribbon: the row of command buttons across the top of the display of the
// models that have one (the model's row names it as its top-ribbon drawer).
#pragma once
#include <cstdint>

// Width of the group pinned to the ribbon's right end (Settings, Help, the logo).
constexpr int64_t kRibbonRightGroupWidth = 288;

// Draws the main ribbon into image inside (x, y, width, height): every shown button
// (RibbonShown 1) from the left in the look the program's state calls for, hidden ones
// taking no room, then Settings, Help and the logo from x + width - 288 on the row
// where the flow stands, each in its place whether or not the others are shown;
// buttons register their main-ribbon hit ids. Clears
// TRX_HaltTime once the clock has reached it. Opens one pass for all buttons. Main
// thread. Returns 0.
int64_t ALL_DrawMainRibbon(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The look (mode 2..6) of the Run/Stop button for the current state, 0 for none:
// 2 when no run is possible (disconnected, connecting, or the model's high voltage is
// off in state 2), 6 until TRX_HaltTime, 5 paused, 4 recording, else 3.
int64_t ALL_RunStopLook();

// The look of the Pause button: 2 when nothing can be paused, 3 paused, else 4.
int64_t ALL_PauseLook();
