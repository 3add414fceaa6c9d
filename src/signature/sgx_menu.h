// The signature analysers' menu bar (menu 42 on the main window) and its ten Alt-key
// shortcuts: mode, display view, scope and board options, the thresholds of the
// automatic sequences, test plans, the display colours window and the calibration
// wizard.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int64_t kSgxMenu = 42;
constexpr int64_t kSgxRecentFirstItem = 5440;   // items 5440..5447: the recent plans

// A menu item that sets a setting to a value: the variable, the value the item stores
// (thresholds with two decimals, "0.50%", whatever the caption shows), the key under
// which "SGX_settings.txt" keeps it, and whether the scope must be redrawn. The items
// of one variable form a check-mark group.
struct SgxMenuChoice {
  int64_t item;
  std::string* variable;
  const char* value;
  const char* key;
  bool redraw;
};
extern const SgxMenuChoice kSgxMenuChoices[];
extern const size_t kSgxMenuChoiceCount;

// A display view item and the view name it stores.
struct SgxViewItem {
  int64_t item;
  const char* view;
};
extern const SgxViewItem kSgxViewItems[];
extern const size_t kSgxViewItemCount;

// Start-up of a signature analyser after its settings: the menu (a menu that cannot be
// created is reported, "SGX #0055", and ends the program through QuitFlag), the
// shortcuts, the recent list, the control refresh, and the comms thread (one that
// cannot be created is logged and reported, "SGX #0070"; the program goes on without
// packets). Main thread, once. Returns 0.
int64_t SGX_BuildMenuAndStartComms();

// Stops the link for a change of model: no more probing for a returning device, the
// device closed (status_USB 0). Main thread, without the link mutexes held. Returns 0.
int64_t SGX_StopLinkForModelChange();

// Undoes SGX_BuildMenuAndStartComms before another model is set up: the link stopped
// as above, the comms thread ended and joined (bounded), menu 42 and the ten
// shortcuts removed. Main thread, without the link mutexes held. Returns 0.
int64_t SGX_StopMenuAndComms();

// Builds menu 42 on the main window; afterwards plat::MenuExists(42) tells whether it
// could be made. Main thread. Returns 0.
int64_t SGX_CreateMenu();

// Gives the main window the ten Alt-key shortcuts (Alt+W, X, Y, Z, B, E, R, J, K, L).
// Main thread. Returns 0.
int64_t SGX_AddKeyboardShortcuts();

// Acts on the item of the current menu event (plat::EventMenu()): settings are stored
// at once in "SGX_settings.txt" (only keys the file holds are rewritten) and the
// controls refreshed. Called once per menu event by the main loop. Main thread.
// Returns 0.
int64_t SGX_HandleMenuEvent();
