// The help viewer: the active model's manual shown in window 2410.
#pragma once
#include <cstdint>

constexpr int64_t kHelpWindow = 2410;    // the help viewer's window
constexpr int64_t kHelpWebView = 2411;   // its web-view gadget, filling the window

// 1 while the help viewer window is open. Main thread.
extern int64_t IsHelpOpen;

// When the viewer is open: closes window 2410, sets IsHelpOpen to 0, clears the mouse
// button flags and deletes "help/_help_temp.html". Main thread. Returns 0.
int64_t ALL_CloseHelp();
