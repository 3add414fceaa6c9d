// The Language page: the chosen language and one button per language file, each
// captioned in English and in its own language.
#include "settings_window/language_page.h"

#include <iterator>
#include <string>

#include "common/translate.h"
#include "core/core_state.h"
#include "core/text.h"
#include "platform/ui.h"
#include "common/settings_layout.h"

namespace {

// Shows the chosen language and turns a press on a language button into a new value of language.
// This one table drives the button layout, the lookup of a pressed button and the list given to
// callers. Set-up loads the chosen language's file before it translates any caption. A selection
// stores the name and refreshes the field, but does not itself reload the translations or save the
// settings.
constexpr LanguageButton kLanguages[] = {
    {"English", 56},   {"Dutch", 55},     {"Korean", 72},     {"French", 59},    {"German", 60},
    {"Italian", 68},   {"Chinese", 51},   {"Arabic", 48},     {"Bengali", 49},   {"Bulgarian", 50},
    {"Croatian", 52},  {"Czech", 53},     {"Danish", 54},     {"Farsi", 57},     {"Finnish", 58},
    {"Greek", 61},     {"Hebrew", 62},    {"Han", 63},        {"Hindi", 64},     {"Hungarian", 65},
    {"Icelandic", 66}, {"Japanese", 69},  {"Kanji", 70},      {"Kannada", 71},   {"Kurdish", 73},
    {"Malay", 74},     {"Malayalam", 75}, {"Maltese", 76},    {"Norwegian", 77}, {"Portuguese", 78},
    {"Polish", 79},    {"Romanian", 80},  {"Russian", 81},    {"Serbian", 82},   {"Slovak", 83},
    {"Spanish", 84},   {"Tagalog", 86},   {"Tamil", 87},      {"Telugu", 88},    {"Thai", 89},
    {"Turkish", 90},   {"Ukrainian", 91}, {"Urdu", 92},       {"Vietnamese", 93},
};
// Stops the build when the table no longer has the 44 entries promised in the header: seven full
// rows of six and a last row of two.
static_assert(std::size(kLanguages) == 44);

constexpr int kButtonsPerRow = 6;
constexpr int kButtonWidth = 204;
constexpr int kButtonHeight = 40;
constexpr int kButtonRowStep = 48;
constexpr int kLabelWidth = 264;
constexpr int kFieldWidth = 216;

void BuildPage() {
  // The page's captions in the chosen language.
  ALL_LoadLanguageFile(ALL_LanguageFilePath(language));
  int y = kRowStep;
  ALL_AddSettingsModelRow(y, "ALL");
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Currently selected language"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("Language currently selected"));
  plat::StringGadget(kSettingsWindow, kLanguageField, kControlLeft, y, kFieldWidth, kRowHeight, "--",
                     plat::kStringReadOnly);
  plat::SetGadgetText(kLanguageField, language);
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Select new language"));
  y += kRowStep;
  int index = 0;
  for (const LanguageButton& button : kLanguages) {
    // The index gives column and row: Arabic at index 7 has column 7 % 6 = 1 and row 7 / 6 = 1, so
    // it stands at kPageLeft + 204 and y + 48.
    const int x = kPageLeft + (index % kButtonsPerRow) * kButtonWidth;
    const int top = y + (index / kButtonsPerRow) * kButtonRowStep;
    const std::string caption =
        std::string(button.name) + " / " + ALL_TranslateFromFile(button.name, button.name);
    plat::ButtonGadget(kSettingsWindow, button.control, x, top, kButtonWidth, kButtonHeight, caption);
    ++index;
  }
}

}  // namespace

// The span refers to a constant table that lasts as long as the program, so callers may keep it.
std::span<const LanguageButton> ALL_LanguageButtons() { return kLanguages; }

int64_t ALL_SelectLanguage(int64_t control) {
  for (const LanguageButton& button : kLanguages) {
    // Control numbers are unique in the table, so the first match is the only one. The range 48 to
    // 93 has gaps at 67 and 85, which is why the table is searched instead of indexed.
    if (button.control != control) continue;
    language = button.name;
    // Always the chosen language: a field that kept an earlier choice would name a
    // language that will not be applied.
    if (plat::GadgetExists(kLanguageField)) plat::SetGadgetText(kLanguageField, language);
    return 0;
  }
  return 0;
}

int64_t ALL_SettingsPageLanguage(std::string_view mode, int64_t control) {
  const std::string lower = ALL_LowerCase(mode);
  if (lower == "setup") BuildPage();
  if (lower == "eventgadget") ALL_SelectLanguage(control);
  return 0;
}
