// Keeps what the user sees in line with the signature analysers' state: the trees, the
// menu's check marks and the main window's size for the mode; and the control-safe
// wrappers, which act on a control only where it exists.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kSgxBasicWindowWidth = 534;   // "Basic" (the menu's "Compact") and "Basic-Auto"
constexpr int kSgxBasicWindowHeight = 408;
constexpr int kSgxAdvancedWindowWidth = 1545;
constexpr int kSgxAdvancedWindowHeight = 725;

// Sets the menu's check marks (where the menu
// exists) and, when the mode or the view has changed since the last sizing, gives the
// main window the mode's size (keeping its position; the size wins over the window's
// minimum), lays out the view and asks for a scope and panel redraw. Main thread.
// Returns 0.
int64_t SGX_RefreshControls();

// The control's state (check mark, selected item, tab, image shown); 0 when it does not
// exist. Main thread.
int64_t SGX_GetControlStateSafe(int64_t control);
// The control's text; "" when it does not exist. Main thread.
std::string SGX_GetControlTextSafe(int64_t control);
// Set a control's text or state, or disable (1) / enable (0) it; nothing when it does
// not exist. Main thread. Return 0.
int64_t SGX_SetControlTextSafe(int64_t control, std::string_view text);
int64_t SGX_SetControlStateSafe(int64_t control, int64_t state);
int64_t SGX_DisableControlSafe(int64_t control, int64_t flag);
