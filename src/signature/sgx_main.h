// The signature analysers' main-window work: settings, menu and comms start, the
// periodic procedure, menu events and the panel sizes.
#pragma once
#include <cstdint>

// 1 asks the signature analysers' display to redraw its panels. Main thread.
extern int64_t SGX_PanelRedrawFlag;

// Creates "SGX_settings.txt" when missing and loads its keys, reloads the system
// settings, makes "testplans" with a demonstration plan when needed, loads the current
// test plan and computes the view layout. Main thread. Returns 0.
int64_t SGX_LoadSettings();

// Builds the window menu with its shortcuts and creates the comms thread. A menu that
// cannot be created is reported ("SGX #0055") and sets QuitFlag; a thread that cannot
// be created is logged and reported. Main thread. Returns 0.
int64_t SGX_BuildMenuAndStartComms();

// Once per main-loop pass for the signature analysers: layout on ResizePendingFlag,
// mouse, connect and disconnect, indicators, capture and test sequencing, comparison
// and scope redraw requests. Main thread. Returns 0.
int64_t SGX_Tick();

// Acts on the menu item of the current menu event (plat::EventMenu). Main thread.
// Returns 0.
int64_t SGX_HandleMenuEvent();

// Computes the scope and panel sizes from the window size (at least 100 pixels) and
// flags a change. Main thread. Returns 0.
int64_t SGX_ComputePanelSizes();
