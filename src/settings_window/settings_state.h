// The Settings window's globals and the two calls that reach the shell above it.
#pragma once
#include <cstdint>

// 1 after the Instrument page changed activeInstrument; the window clears it when it
// closes and switches the program to the new model. Initial 0. Main thread.
extern int64_t RestartNeededFlag;

// 1 asks the Colours page's next refresh to rewrite its swatches and number fields from
// the palette; set when the page is built and by its row buttons, cleared by the
// refresh. Initial 0. Main thread.
extern int64_t ColoursPageRefreshFlag;

// The shell's model change, installed once at start-up (ALL_InstallModelSwitch): the
// stop of the running instrument link before activeInstrument changes, and the
// rebuild of the program for the new model after the window has closed. Main thread.
struct ModelSwitchHooks {
  int64_t (*stopService)() = nullptr;
  int64_t (*switchInstrument)() = nullptr;
};

// Installs the shell's model change. Main thread, at start-up.
void ALL_InstallModelSwitch(const ModelSwitchHooks& hooks);

// The installed hooks; a call of one that was never installed is logged ("not
// installed: NAME") and does nothing. Main thread. Return 0.
int64_t ALL_CallStopService();
int64_t ALL_CallSwitchInstrument();

// Gives the globals above their initial value (the hooks stay). Main thread.
void ALL_ResetSettingsWindowState();
