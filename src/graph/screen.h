// The windowed drawing screen of main window 26: a double-buffered surface over the
// window's whole inner area on which the composed display (image 43) is shown, and the
// size of the main display from which every layout is computed. Main thread only.
#pragma once
#include <cstdint>

// The main window and the composed display image.
constexpr int64_t kMainWindow = 26;
constexpr int64_t kMainDisplayImage = 43;

// The desktop scale factors by which window sizes become screen pixels. The program
// declares itself not DPI-aware (the platform layer turns desktop scaling off), so the
// windowing layer reports sizes in the program's own pixels and both factors are 1.
constexpr double kDesktopScaleX = 1.0;
constexpr double kDesktopScaleY = 1.0;

// Size of the main display, pixels: the size at which image 43 is composed and all
// layouts are computed. 0 until the screen is first opened; set from the window when
// the screen is closed (or at an open that finds no size yet). ScreenOpenFlag itself
// is in graph_state.h.
extern int64_t DisplayWidth;
extern int64_t ScreenHeight;

// Opens the windowed screen on main window 26 at (0, 0) with the remembered display
// size (the window's inner size when none is known yet), not stretched with the
// window. Success: ScreenOpenFlag 1 and the panel icons rebuilt. Failure: the
// "Can't open windowed screen!" box; ScreenOpenFlag unchanged. A zero-sized window
// opens nothing and shows nothing. Main thread. Returns 0.
int64_t ALL_OpenDrawingScreen();

// Records the main window's inner size (MainWindowWidth/Height and, scaled, the display
// size that the next open uses), closes the screen when it is open and sets
// ScreenOpenFlag to 0. Main thread. Returns 0.
int64_t ALL_CloseDrawingScreen();

// Gives DisplayWidth and ScreenHeight their initial value 0. Main thread.
void ALL_ResetScreenState();
