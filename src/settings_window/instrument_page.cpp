// The Instrument page: one button per model, grouped by family, the active model's in
// green, the COM port under each serial model, and the update-check box.
#include "settings_window/instrument_page.h"

#include <string>

#include "common/translate.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "common/settings_layout.h"
#include "settings_window/settings_state.h"

namespace {

// The page's family rows in screen order, with their two-line labels.
struct FamilyRow {
  ModelFamily family;
  const char* label;
};
// A family missing from this table gets no buttons on the page, even when its model rows have
// button numbers.
constexpr FamilyRow kFamilyRows[] = {
    {ModelFamily::SignatureAnalyser, "Analog Signature\nAnalysers"},
    {ModelFamily::PowerAnalyser, "Power\nAnalysers"},
    {ModelFamily::CurveTracer, "Curve\nTracers"},
    {ModelFamily::Picoammeter, "Source\nPicoammeters"},
};

// The COM text under each serial model's button.
struct ComText {
  int64_t button;
  int64_t text;
};
// The text numbers 106 to 109 lie just above the model buttons' range, which ends at 105, so a
// text is never taken for a model button.
constexpr ComText kComTexts[] = {{95, 106}, {96, 107}, {97, 108}, {103, 109}};

// A row holds a 40-pixel button and a COM text from 42 to 58, which leaves 2 pixels before the
// next row at 60.
constexpr int kFamilyRowStep = 60;
constexpr int kFamilyLabelWidth = 192;
constexpr int kModelButtonLeft = 228;
constexpr int kModelButtonWidth = 204;
constexpr int kModelButtonHeight = 40;
constexpr int kComTextDrop = 42;
constexpr int kComTextHeight = 16;
constexpr int kLabelWidth = 264;
constexpr int kFieldWidth = 216;
constexpr int kUpdateLabelWidth = 288;
constexpr int kUpdateBoxWidth = 96;

int64_t gUpdateBox;   // the update-check box of the page built last; main thread

// The range test also drops rows whose settingsButton is 0, the value for a model without a
// button.
bool Offered(const ModelRow& row) {
  return row.settingsButton >= kFirstInstrumentButton && row.settingsButton <= kLastInstrumentButton &&
         (!row.developerOnly || DeveloperModeFlag != 0);
}

// The model row a control number belongs to when it is offered; nullptr otherwise.
const ModelRow* RowOfButton(int64_t control) {
  for (const ModelRow& row : ALL_ModelRows()) {
    if (row.settingsButton == control && Offered(row)) return &row;
  }
  return nullptr;
}

// Builds one family row at y; false (nothing built) when the family offers no button.
bool BuildFamilyRow(const FamilyRow& family, int y) {
  int x = kModelButtonLeft;
  bool any = false;
  for (const ModelRow& row : ALL_ModelRows()) {
    // Offered accepts numbers up to 105 but the page stops at 103, so 104 and 105 get no button
    // here although RowOfButton still recognises them.
    if (row.family != family.family || !Offered(row) || row.settingsButton > kLastPageButton) continue;
    plat::ButtonGadget(kSettingsWindow, row.settingsButton, x, y, kModelButtonWidth, kModelButtonHeight,
                       row.name);
    // The COM text needs both a text number for the button and a port setting in the row; comPort
    // is only dereferenced after that test.
    if (const int64_t text = ALL_ComTextOfButton(row.settingsButton); text != 0 && row.comPort) {
      plat::TextGadget(kSettingsWindow, text, x, y + kComTextDrop, kModelButtonWidth, kComTextHeight,
                       "COM" + std::to_string(*row.comPort), plat::kTextCenter);
      plat::SetGadgetColour(text, plat::kColourFront, kComTextGrey);
    }
    // Only a model that got a button moves x on, so skipped models leave no gap.
    x += kModelButtonWidth;
    any = true;
  }
  if (any) {
    plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kFamilyLabelWidth, kModelButtonHeight,
                     family.label);
  }
  return any;
}

void BuildPage() {
  int y = kRowStep;
  ALL_AddSettingsModelRow(y, "ALL");
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Change currently selected instrument"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLabelWidth, ALL_Translate("Instrument currently selected"));
  plat::StringGadget(kSettingsWindow, kInstrumentField, kControlLeft, y, kFieldWidth, kRowHeight,
                     activeInstrument, plat::kStringReadOnly);
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Select instrument"));
  y += kRowStep;
  for (const FamilyRow& family : kFamilyRows) {
    // A family without buttons takes no height, so the next family or the update-check row moves
    // up into its place.
    if (BuildFamilyRow(family, y)) y += kFamilyRowStep;
  }
  // Has to follow the family rows, because buttons that do not exist yet are passed over when
  // colouring.
  ALL_ColourInstrumentButtons();
  ALL_AddSettingsLabel(y, kUpdateLabelWidth, ALL_Translate("Perform daily update check (default ENABLED)"),
                       " ---> ");
  gUpdateBox = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, kControlLeft, y, kUpdateBoxWidth,
                                    kRowHeight, ALL_Translate("Update Check"));
  plat::SetGadgetState(gUpdateBox, ALL_LowerCase(checkWebsiteForUpdate) == "yes" ? 1 : 0);
}

void StoreUpdateCheck() {
  checkWebsiteForUpdate = plat::GetGadgetState(gUpdateBox) == 1 ? "Yes" : "No";
  ALL_SaveSystemSettings();
}

}  // namespace

int64_t ALL_ComTextOfButton(int64_t button) {
  for (const ComText& c : kComTexts) {
    if (c.button == button) return c.text;
  }
  return 0;
}

int64_t ALL_SelectInstrument(int64_t control) {
  const ModelRow* row = RowOfButton(control);
  // A press on the active model ends here too, so it neither stops the link nor asks for a
  // restart.
  if (row == nullptr || activeInstrument == row->name) return 0;
  // The link is stopped while activeInstrument still names the model it was running for.
  ALL_CallStopService();
  activeInstrument = row->name;
  // Saved at once: the choice survives a program closed before the switch.
  ALL_SaveSystemSettings();
  RestartNeededFlag = 1;
  ALL_ColourInstrumentButtons();
  return 0;
}

int64_t ALL_ColourInstrumentButtons() {
  for (const ModelRow& row : ALL_ModelRows()) {
    // Rows without a button number, and models whose button was not built, are skipped. This also
    // lets the function run when the page is not on screen.
    if (row.settingsButton == 0 || !plat::GadgetExists(row.settingsButton)) continue;
    plat::SetGadgetColour(row.settingsButton, plat::kColourBack,
                          activeInstrument == row.name ? kButtonGreen : kButtonGrey);
  }
  if (plat::GadgetExists(kInstrumentField)) plat::SetGadgetText(kInstrumentField, activeInstrument);
  return 0;
}

int64_t ALL_SettingsPageInstrument(std::string_view mode, int64_t control) {
  const std::string lower = ALL_LowerCase(mode);
  if (lower == "setup") BuildPage();
  if (lower != "eventgadget") return 0;
  // The window sends each gadget event to all its pages, so most controls arriving here belong
  // elsewhere; both steps ignore numbers that are not theirs. The test for 0 keeps control 0 from
  // matching before the box is built.
  ALL_SelectInstrument(control);
  if (control == gUpdateBox && gUpdateBox != 0) StoreUpdateCheck();
  return 0;
}
