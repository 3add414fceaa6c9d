// The Settings window's Language page and the language choice behind its buttons.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

constexpr int64_t kLanguageField = 46;   // shows the chosen language

// A language the page offers: its English name (which names its file) and the number
// of its button.
struct LanguageButton {
  const char* name;
  int64_t control;
};

// The 44 languages in the page's screen order (six per row).
std::span<const LanguageButton> ALL_LanguageButtons();

// Maps a language button's number to its language and stores it in `language`, then
// shows `language` in the page's field (when the field exists). Any other number
// changes nothing. Main thread. Returns 0.
int64_t ALL_SelectLanguage(int64_t control);

// The page (mode "setup", "eventgadget" or "mainlogic", compared in lower case; the
// number of the control that raised an event). Main thread. Returns 0.
int64_t ALL_SettingsPageLanguage(std::string_view mode, int64_t control);
