// What every Settings page does the same way: the model-tag row at its top, section
// headers and entry-row labels placed on the page of the tab being built, the page
// protocol's modes and the Yes/No settings. Shared by the Settings window and the
// families' own pages.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int64_t kSettingsWindow = 2406;

// Page geometry: content from x = 24 over 1224 pixels, rows 24 pixels apart, most
// entry controls at x = 312 with height 20.
constexpr int kPageLeft = 24;
constexpr int kPageWidth = 1224;
constexpr int kRowStep = 24;
constexpr int kRowHeight = 20;
constexpr int kControlLeft = 312;

// Colours, 0x00BBGGRR.
constexpr int64_t kHeaderYellow = 0x00FFFF;     // RGB(255, 255, 0)
constexpr int64_t kTagOffPaper = 0xE6E6E6;      // RGB(230, 230, 230)
constexpr int64_t kTagOffText = 0xA0A0A0;       // RGB(160, 160, 160)

// The model-tag row at y: one centred, sunken tag per model that has one (in the
// model table's order), 120 x 20 pixels from x = 24 every 132 pixels, at y + 3. The
// active model's tag is yellow; a model not in `list` ("ALL", or names separated by
// commas; a name counts when it occurs in the list) is grey on light grey. Returns 1
// when the active model has a tag and is in the list, else 0. Main thread, while a
// page of the Settings window is being built.
int64_t ALL_AddSettingsModelRow(int64_t y, std::string_view list);

// A full-width, centred section header on yellow at y. Main thread. Returns its
// gadget number.
int64_t ALL_AddSettingsHeader(int y, std::string_view caption);

// An entry row's label at (24, y): the caption followed by `arrow` (" --->"), `width`
// pixels wide. Main thread. Returns its gadget number.
int64_t ALL_AddSettingsLabel(int y, int width, std::string_view caption,
                             std::string_view arrow = " --->");

// The page protocol's mode, compared without regard to case: "setup" builds the page,
// "eventgadget" hands it one control event, "mainlogic" is the refresh of each pass.
enum class PageMode { Setup, Event, Refresh, Other };
PageMode ALL_SettingsPageMode(std::string_view mode);

// A page's procedures by mode; a null one does nothing. `event` is called only for a
// control number other than 0 (it ignores numbers that are not its page's own).
struct PageProcedures {
  void (*build)() = nullptr;
  void (*event)(int64_t control) = nullptr;
  void (*refresh)() = nullptr;
};

// Runs the procedure of the mode (any other mode does nothing). Main thread. Returns 0,
// the result of every page.
int64_t ALL_RunSettingsPage(std::string_view mode, int64_t control, const PageProcedures& page);

// A Yes/No setting reads "yes" in any case (anything else is not ticked); a box stores
// "Yes" or "No". Pure.
bool ALL_SettingIsYes(std::string_view value);
const char* ALL_YesNo(bool ticked);

// A check box's state as a Yes/No text (GetGadgetState 1 is "Yes"). Main thread.
const char* ALL_CheckBoxYesNo(int64_t box);

// The message of a cancelled folder chooser: "The requester was canceled." under the
// translation of "Information", OK only, no icon. Main thread.
void ALL_ShowRequesterCanceled();
