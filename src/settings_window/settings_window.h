// The Settings window: all system settings on twelve pages, each page one procedure
// of the page protocol ("setup", "eventgadget", "mainlogic").
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// One page: its tab caption (translated unless `fixed`; the first tab keeps
// "Language/" in front of the translation) and its procedure.
struct SettingsPage {
  const char* caption;
  bool fixed;
  int64_t (*page)(std::string_view mode, int64_t control);
};

// The twelve pages in tab order.
std::span<const SettingsPage> ALL_SettingsPages();

// The tab shown first for a help-topic context (0 for a context without its own).
// Pure.
int64_t ALL_SettingsTabOfContext(int64_t context);

// Opens the Settings window (window 2406, 1300 x 850, twelve tabs) on the tab of the
// help-topic context and runs its loop until the window loses the activation to
// another window or a close request arrives; then closes it after 500 ms, makes main
// window 26 active, clears the mouse flags and, when RestartNeededFlag is 1, clears
// it and switches the program to the new model. When the window cannot be opened:
// "TRX_SettingsWindow won't start" (kind "Error"), mouse flags cleared. Main thread.
// Returns 0.
int64_t TRX_SettingsWindow(int64_t context);
