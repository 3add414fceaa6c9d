// The Colours page.
#include "settings_window/colours_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/settings_layout.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "settings_window/settings_state.h"

namespace {

// The page's rows in screen order (blank rows at y = 120, 288 and 384 part the
// canvas, the controls, the tables and the graphs).
struct ColourRow {
  int y;
  const char* label;
  // A pointer to member rather than an address, so that one row can pick the same colour out of
  // both the active palette and DefaultColours.
  int64_t ColourPalette::*entry;
};
constexpr ColourRow kRows[] = {
    {96, "Master Canvas (#Canvas)", &ColourPalette::masterCanvas},
    {144, "Background (#ControlBackground)", &ColourPalette::controlBackground},
    {168, "Inactive (#ControlPaper)", &ColourPalette::controlPaper},
    {192, "Active / Selected (#ControlPaperActive)", &ColourPalette::controlPaperActive},
    {216, "Control Text / Light (#ControlText)", &ColourPalette::controlText},
    {240, "Control Text / Dim (#ControlTextDim)", &ColourPalette::controlTextDim},
    {264, "Panel (#SmorgasbordBG)", &ColourPalette::smorgasbordBackground},
    {312, "Table Background / Even (#TablePaperEven)", &ColourPalette::tablePaperEven},
    {336, "Table Background / Odd (#TablePaperOdd)", &ColourPalette::tablePaperOdd},
    {360, "Info Text / Dark (#TableText)", &ColourPalette::tableText},
    {408, "Background (#GraphBackground)", &ColourPalette::graphBackground},
    {432, "Paper (#GraphPaper)", &ColourPalette::graphPaper},
    {456, "Minor Graticule (#GraphMinor)", &ColourPalette::graphMinor},
    {480, "Major Graticule (#GraphMajor)", &ColourPalette::graphMajor},
    {504, "Text (#GraphText)", &ColourPalette::graphText},
};
constexpr size_t kRowCount = std::size(kRows);
// Stops the build when a row is added or dropped, a reminder that the y positions and kStoreHeight
// are set by hand.
static_assert(kRowCount == 15);

// Columns of a row (x), every control 72 wide and 20 high; the label 3 lower.
constexpr int kLabelWidth = 288;
constexpr int kSwatchLeft = 312;
constexpr int kChangeLeft = 384;
// The order matters: field c holds the byte at bit 8 * c of the colour, which Refresh relies on
// when it fills the fields and HandleEvent when it reads them back.
constexpr int kFieldLefts[3] = {480, 552, 624};   // red, green, blue
constexpr int kUseLeft = 696;
constexpr int kDefaultLeft = 792;
constexpr int kCellWidth = 72;
constexpr int kTextDrop = 3;
constexpr int kTitleY = 48;
constexpr int kHeadingY = 72;
constexpr int kStoreLeft = 888;
constexpr int kStoreTop = 96;
constexpr int kStoreWidth = 96;
// Worked from the rows: the last one starts at 504 and is 20 high, so 504 + 20 - 96 = 428.
constexpr int kStoreHeight = 428;   // down to the bottom of the last row
constexpr int64_t kChannelMax = 255;

// One row's gadgets (dynamic numbers) of the page built last; main thread.
struct RowGadgets {
  int64_t swatch = 0, change = 0, use = 0, reset = 0;
  int64_t fields[3] = {0, 0, 0};
};
// Parallel to kRows: index r means the same colour in both. Each build of the page overwrites the
// numbers, so they must not be kept elsewhere across a rebuild.
RowGadgets gRows[kRowCount];
int64_t gStoreButton;

// Creates the gadgets with placeholders only, an uncoloured swatch and "-" in the fields; the
// colour itself is put in by Refresh.
void BuildRow(const ColourRow& row, RowGadgets& g) {
  plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, row.y + kTextDrop, kLabelWidth, kRowHeight,
                   ALL_Translate(row.label) + " ---> ", plat::kTextRight);
  g.swatch = plat::TextGadget(kSettingsWindow, plat::kNewNumber, kSwatchLeft, row.y, kCellWidth, kRowHeight, "",
                              plat::kTextBorder);
  g.change = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kChangeLeft, row.y, kCellWidth, kRowHeight,
                                ALL_Translate("< Change"));
  for (int c = 0; c < 3; ++c) {
    g.fields[c] = plat::StringGadget(kSettingsWindow, plat::kNewNumber, kFieldLefts[c], row.y, kCellWidth,
                                     kRowHeight, "-", plat::kStringNumeric);
  }
  g.use = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kUseLeft, row.y, kCellWidth, kRowHeight,
                             ALL_Translate("< Use"));
  g.reset = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kDefaultLeft, row.y, kCellWidth, kRowHeight,
                               ALL_Translate("Default"));
}

void BuildPage() {
  ALL_AddSettingsModelRow(kRowStep, "ALL");
  ALL_AddSettingsHeader(kTitleY, ALL_Translate("Change colours used in the GUI"));
  const std::pair<int, const char*> headings[] = {
      {kSwatchLeft, "Colour"}, {kFieldLefts[0], "RED"}, {kFieldLefts[1], "GREEN"}, {kFieldLefts[2], "BLUE"}};
  for (const auto& [x, caption] : headings) {
    plat::TextGadget(kSettingsWindow, plat::kNewNumber, x, kHeadingY + kTextDrop, kCellWidth, kRowHeight,
                     ALL_Translate(caption), plat::kTextCenter);
  }
  for (size_t r = 0; r < kRowCount; ++r) {
    BuildRow(kRows[r], gRows[r]);
    // The store button spans all the rows but is created once, straight after the gadgets of the
    // first row.
    if (r == 0) {
      gStoreButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kStoreLeft, kStoreTop, kStoreWidth,
                                        kStoreHeight, ALL_Translate("Update/Store"));
    }
  }
  // Without this request the new gadgets would keep their placeholders, since Refresh does nothing
  // while the flag is clear.
  ColoursPageRefreshFlag = 1;
}

// The row whose button `control` is, and which of its buttons; false for any other
// control.
enum class RowButton { Change, Use, Reset };
// The outputs are written only when the result is true. Swatches and number fields are not
// matched, so typing in a field changes no colour until that row's Use button is pressed.
bool FindRowButton(int64_t control, size_t& row, RowButton& which) {
  for (size_t r = 0; r < kRowCount; ++r) {
    const RowGadgets& g = gRows[r];
    if (control == g.change || control == g.use || control == g.reset) {
      row = r;
      which = control == g.change ? RowButton::Change : control == g.use ? RowButton::Use : RowButton::Reset;
      return true;
    }
  }
  return false;
}

void HandleEvent(int64_t control) {
  if (control == gStoreButton) {
    // This saves the palette as it stands: numbers typed but not taken over with Use are not part
    // of it. They stay in their fields, because this path asks for no refresh.
    ALL_SaveSystemSettings();
    return;
  }
  size_t r = 0;
  RowButton which = RowButton::Change;
  if (!FindRowButton(control, r, which)) return;
  // Every row's fields are rewritten from the palette: numbers typed and not used go.
  ColoursPageRefreshFlag = 1;
  // A reference into the active palette, so each assignment below takes effect without a further
  // step; writing it to the settings is left to a save.
  int64_t& colour = colours.*kRows[r].entry;
  switch (which) {
    case RowButton::Change:
      // A negative result means that no colour was chosen and keeps the old one. Black is 0, so
      // the test has to let zero through.
      if (const int64_t chosen = plat::ChooseColour(colour); chosen >= 0) colour = chosen;
      break;
    case RowButton::Use: {
      const RowGadgets& g = gRows[r];
      colour = ALL_ColourOfFields(plat::GetGadgetText(g.fields[0]), plat::GetGadgetText(g.fields[1]),
                                  plat::GetGadgetText(g.fields[2]));
      break;
    }
    case RowButton::Reset:
      // Only this row goes back to its factory value; the other colours keep their changes.
      colour = DefaultColours.*kRows[r].entry;
      break;
  }
}

void Refresh() {
  // Rewriting the fields on every call would wipe out digits the user is still typing, so the work
  // is done once per request.
  if (ColoursPageRefreshFlag != 1) return;
  ColoursPageRefreshFlag = 0;
  for (size_t r = 0; r < kRowCount; ++r) {
    const RowGadgets& g = gRows[r];
    const int64_t colour = colours.*kRows[r].entry;
    plat::SetGadgetColour(g.swatch, plat::kColourBack, colour);
    // Shifting by 0, 8 and 16 takes out red, green and blue in turn: 0x00336699 fills the fields
    // with 153, 102 and 51. This is the reverse of ALL_ColourOfFields.
    for (int c = 0; c < 3; ++c) plat::SetGadgetText(g.fields[c], std::to_string((colour >> (8 * c)) & 0xFF));
  }
}

}  // namespace

int64_t ALL_ColourOfFields(std::string_view red, std::string_view green, std::string_view blue) {
  auto channel = [](std::string_view text) { return std::clamp<int64_t>(plat::LeadingInt(text), 0, kChannelMax); };
  // For 255, 128 and 0 this gives 255 + 128 * 256 = 33023, which is 0x000080FF. Typing 300 for red
  // counts as 255; unclamped, its ninth bit would have changed green.
  return channel(red) | (channel(green) << 8) | (channel(blue) << 16);
}

int64_t ALL_SettingsPageColours(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildPage, .event = HandleEvent, .refresh = Refresh});
}
