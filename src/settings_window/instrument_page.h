// The Settings window's Instrument page (the instrument selector and the update-check
// box) and the model choice behind its buttons.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int64_t kInstrumentField = 94;       // shows activeInstrument
constexpr int64_t kFirstInstrumentButton = 95; // model buttons 95..105 (model rows)
constexpr int64_t kLastInstrumentButton = 105;
constexpr int64_t kLastPageButton = 103;       // the page makes buttons up to this one

constexpr int64_t kButtonGrey = 0xC0C0C0;      // RGB(192, 192, 192)
constexpr int64_t kButtonGreen = 0x00FF00;     // RGB(0, 255, 0)
constexpr int64_t kComTextGrey = 0x666666;     // RGB(102, 102, 102)

// The "COM" text under a model button that has one (106..109); 0 for any other number.
int64_t ALL_ComTextOfButton(int64_t button);

// Maps an instrument button to its model (the row whose settingsButton it is; the
// developer models only in developer mode). When that model is not the active one:
// stops the instrument link (ALL_StopServiceForInstrumentChange), stores the model in
// activeInstrument, saves the system settings, raises RestartNeededFlag and recolours
// the buttons. Anything else changes nothing. Main thread. Returns 0.
int64_t ALL_SelectInstrument(int64_t control);

// Every existing model button light grey, the active model's green, and the field
// 94 (when it exists) set to activeInstrument. Main thread. Returns 0.
int64_t ALL_ColourInstrumentButtons();

// The page (modes as every Settings page). Main thread. Returns 0.
int64_t ALL_SettingsPageInstrument(std::string_view mode, int64_t control);
