// The Calibration page.
#include "settings_window/calibration_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/settings_layout.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "platform/ui.h"

namespace {

// Which active models enable a row: those named in the list (Member), or any whose
// name occurs within the list's text (Within).
enum class Match { Member, Within };

struct FamilyRow {
  int headingY;
  const char* heading;
  const char* label;
  const char* models;
  Match match;
};
constexpr FamilyRow kFamilies[] = {
    {48, "TRX803 Calibration", "Open TRX803 Calibration Window ---> ", "TRX803", Match::Member},
    {144, "PKM600 / PKM620 ADC Calibration", "Open PKM ADC Calibration Window ---> ", "PKM600,PKM620",
     Match::Member},
    {216, "PWX70 Two-Point Calibration", "Open PWX70 Calibration Window ---> ", "PWX70", Match::Member},
    {288, "SGX Calibration", "Open SGX Calibration Window ---> ", "SGX400,SGX401A,SGX500,SGX540,SGX580",
     Match::Within},
};
constexpr size_t kFamilyCount = std::size(kFamilies);
// The curve tracer's row has the listing's button above its window button.
constexpr size_t kListingFamily = 0;

constexpr int kLabelWidth = 288;
constexpr int kButtonLeft = 312;
constexpr int kButtonWidth = 216;
constexpr int kTextDrop = 3;

// The page built last (dynamic numbers; main thread): each family's window button and
// the procedure it opens (null while the button is disabled), the listing's button and
// its writer.
struct WindowButton {
  int64_t gadget = 0;
  int64_t (*open)() = nullptr;
};
WindowButton gWindowButtons[kFamilyCount];
int64_t gListingButton;
int64_t (*gWriteListing)();

bool ActiveModelIn(const FamilyRow& family) {
  const std::string_view models = family.models;
  if (family.match == Match::Within) return models.find(activeInstrument) != std::string_view::npos;
  for (size_t from = 0; from <= models.size();) {
    const size_t comma = std::min(models.find(',', from), models.size());
    if (models.substr(from, comma - from) == activeInstrument) return true;
    from = comma + 1;
  }
  return false;
}

// A row's text and button at y; the button is created disabled unless `enabled`.
int64_t AddRow(int y, const std::string& label, const std::string& caption, bool enabled) {
  plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y + kTextDrop, kLabelWidth, kRowHeight, label);
  const int64_t button =
      plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kButtonLeft, y, kButtonWidth, kRowHeight, caption);
  if (!enabled) plat::DisableGadget(button, true);
  return button;
}

void BuildPage() {
  ALL_AddSettingsModelRow(kRowStep, "ALL");
  const FamilyOps& active = ALL_ActiveModelRow().Ops();
  for (size_t f = 0; f < kFamilyCount; ++f) {
    const FamilyRow& family = kFamilies[f];
    const bool member = ActiveModelIn(family);
    int y = family.headingY;
    ALL_AddSettingsHeader(y, family.heading);
    y += kRowStep;
    if (f == kListingFamily) {
      gWriteListing = member ? active.writeReadableCalibration : nullptr;
      gListingButton = AddRow(y, ALL_Translate("Create Human Readable Calibration File") + " ---> ",
                              ALL_Translate("Create") + " HUMAN.TXT", gWriteListing != nullptr);
      y += kRowStep;
    }
    WindowButton& button = gWindowButtons[f];
    button.open = member ? active.calibrationWindow : nullptr;
    button.gadget = AddRow(y, family.label, "Open Calibration Window", button.open != nullptr);
  }
}

void WriteListing() {
  if (gWriteListing() == 1) return;
  plat::MessageBox("Cannot create HUMAN.TXT file", "Cannot create HUMAN.TXT file", plat::MessageIcon::Warning);
}

void HandleEvent(int64_t control) {
  if (control == gListingButton && gWriteListing != nullptr) {
    WriteListing();
    return;
  }
  for (const WindowButton& button : gWindowButtons) {
    if (control != button.gadget || button.open == nullptr) continue;
    button.open();
    // A calibration window gives the activation to the main window when it closes,
    // which would end the Settings window as well: this window is taken back, so that
    // the user returns to the page the window was opened from.
    plat::ActivateWindow(kSettingsWindow);
    return;
  }
}

}  // namespace

int64_t ALL_SettingsPageCalibration(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildPage, .event = HandleEvent});
}
