// The Setups, Graph and Cursors pages of the Settings window.
#include "settings_window/setups_pages.h"

#include <iterator>
#include <string>

#include "common/settings_layout.h"
#include "common/translate.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "platform/ui.h"

namespace {

// Builds three Settings pages and turns the user's changes into settings. The Setups and Graph
// procedures hand a build and an event function to ALL_RunSettingsPage; the Cursors one places its
// two rows itself. A build moves y down by kRowStep and keeps the new gadgets' numbers in
// file-level variables. The event functions compare the control they get with those numbers, so
// they need a build first, and a control they don't know ends without a save.
constexpr int kLocationLabelWidth = 144;
constexpr int kFieldLeft = 168;
constexpr int kLocationFieldWidth = 768;
constexpr int kChangeLeft = 960;
constexpr int kChangeWidth = 120;
constexpr int kPromptWidth = 360;
constexpr int kPrefixWidth = 360;
constexpr int kGapListWidth = 96;
constexpr int kGraphLabelWidth = 288;
constexpr int kGraphListWidth = 288;

constexpr const char* kGapItems[] = {"1", "2", "3", "4"};
// List items count from 0 but gaps from 1, so this offset is taken off to show ribbonGap and added
// back to store it: gap 3 is item 2. kGapItems must run on from this value without holes, or the
// texts and the stored numbers no longer agree.
constexpr int64_t kSmallestGap = 1;
// The position in the list is the value passed to setDecimation and expected from decimation(), so
// reordering the texts would change what a choice means.
constexpr const char* kDecimationItems[] = {"Min/Max (peaks preserved)", "LTTB (shape preserved)"};
constexpr const char* kInfoBoxItems[] = {"In Front of Traces (default)", "Behind Traces"};

// Gadgets of the pages built last (dynamic numbers, 0 before the first build); main
// thread.
int64_t gLocationField, gChangeButton, gPromptBox, gPrefixField, gGapList;
int64_t gDecimationList, gInfoBoxList;

template <size_t N>
int64_t AddList(int x, int y, int width, const char* const (&items)[N], int64_t shown) {
  const int64_t list = plat::ComboBoxGadget(kSettingsWindow, plat::kNewNumber, x, y, width, kRowHeight);
  for (const char* item : items) plat::AddGadgetItem(list, item);
  // A value outside the list selects nothing instead of a wrong item: ribbonGap 7 arrives here as
  // 6, is not below N = 4 and becomes -1. The setting itself is left alone.
  plat::SetGadgetState(list, shown >= 0 && shown < static_cast<int64_t>(N) ? shown : -1);
  return list;
}

// The operation table of the family whose traces follow the decimation choice (the
// first row that has one); nullptr when no family decimates.
const FamilyOps* DecimatingFamily() {
  for (const ModelRow& row : ALL_ModelRows()) {
    const FamilyOps& ops = row.Ops();
    // Both pointers are required because the Graph page reads through one and writes through the
    // other; callers then need to check only for nullptr.
    if (ops.decimation != nullptr && ops.setDecimation != nullptr) return &ops;
  }
  return nullptr;
}

void BuildSetupsPage() {
  int y = kRowStep;
  ALL_AddSettingsModelRow(y, "ALL");
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Setup Save/Load"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLocationLabelWidth, ALL_Translate("Save Location"));
  // Read-only: the folder changes through the button's dialog, which writes the new text back
  // here, so HandleSetupsEvent has no branch for this field.
  gLocationField = plat::StringGadget(kSettingsWindow, plat::kNewNumber, kFieldLeft, y, kLocationFieldWidth,
                                      kRowHeight, saveSetupFileLocation, plat::kStringReadOnly);
  gChangeButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kChangeLeft, y, kChangeWidth, kRowHeight,
                                     ALL_Translate("Change Location"));
  y += kRowStep;
  gPromptBox = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y, kPromptWidth, kRowHeight,
                                    "Prompt for setup name?");
  plat::SetGadgetState(gPromptBox, ALL_SettingIsYes(saveSetupPromptForName) ? 1 : 0);
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLocationLabelWidth, ALL_Translate("Default Prefix"));
  gPrefixField = plat::StringGadget(kSettingsWindow, plat::kNewNumber, kFieldLeft, y, kPrefixWidth, kRowHeight,
                                    saveSetupPrefix);
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Display"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kLocationLabelWidth, ALL_Translate("Ribbon Gap (px)"));
  gGapList = AddList(kFieldLeft, y, kGapListWidth, kGapItems, ribbonGap - kSmallestGap);
}

void ChangeSetupLocation() {
  const std::string folder =
      plat::ChooseFolderDialog("Choose save location for setup files", saveSetupFileLocation);
  // An empty result counts as a cancel: setting, field and saved settings stay as they were.
  if (folder.empty()) {
    ALL_ShowRequesterCanceled();
    return;
  }
  saveSetupFileLocation = folder;
  plat::SetGadgetText(gLocationField, folder);
  ALL_SaveSystemSettings();
}

void HandleSetupsEvent(int64_t control) {
  // ChangeSetupLocation saves by itself, and only after a folder was chosen. Falling through to
  // the common save would also save after a cancel.
  if (control == gChangeButton) {
    ChangeSetupLocation();
    return;
  }
  if (control == gPromptBox) {
    saveSetupPromptForName = ALL_CheckBoxYesNo(gPromptBox);
  } else if (control == gPrefixField) {
    saveSetupPrefix = plat::GetGadgetText(gPrefixField);   // taken as typed, empty included
  } else if (control == gGapList) {
    const int64_t item = plat::GetGadgetState(gGapList);
    // With no item selected the old gap stays; -1 would otherwise be stored as gap 0.
    if (item < 0) return;
    ribbonGap = item + kSmallestGap;
  } else {
    return;
  }
  ALL_SaveSystemSettings();
}

void BuildGraphPage() {
  int y = kRowStep;
  ALL_AddSettingsModelRow(y, "ALL");
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("Graph Settings"));
  y += kRowStep;
  ALL_AddSettingsLabel(y, kGraphLabelWidth, "Display Decimation Algorithm --->", "");
  // Without a decimating family the list shows item 0, and a choice made in it sets nothing.
  const FamilyOps* family = DecimatingFamily();
  gDecimationList =
      AddList(kControlLeft, y, kGraphListWidth, kDecimationItems, family ? family->decimation() : 0);
  y += kRowStep;
  ALL_AddSettingsLabel(y, kGraphLabelWidth, "INFO Box Draw Order --->", "");
  // The setting is the item number itself: 0 draws the box in front of the traces, 1 behind them.
  gInfoBoxList = AddList(kControlLeft, y, kGraphListWidth, kInfoBoxItems, metadataOverlayBehind);
}

void HandleGraphEvent(int64_t control) {
  if (control == gDecimationList) {
    const int64_t item = plat::GetGadgetState(gDecimationList);
    if (item < 0) return;
    // Kept by setups, not by the system settings; the save keeps the file in step with
    // the page's other changes.
    if (const FamilyOps* family = DecimatingFamily()) family->setDecimation(item);
  } else if (control == gInfoBoxList) {
    const int64_t item = plat::GetGadgetState(gInfoBoxList);
    if (item < 0) return;
    metadataOverlayBehind = item;
  } else {
    return;
  }
  ALL_SaveSystemSettings();
}

}  // namespace

int64_t ALL_SettingsPageSetups(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildSetupsPage, .event = HandleSetupsEvent});
}

int64_t ALL_SettingsPageGraph(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildGraphPage, .event = HandleGraphEvent});
}

// Has no control to react to, so it skips ALL_RunSettingsPage and does nothing in modes other than
// setup.
int64_t ALL_SettingsPageCursors(std::string_view mode, int64_t) {
  if (ALL_SettingsPageMode(mode) != PageMode::Setup) return 0;
  ALL_AddSettingsModelRow(kRowStep, "ALL");
  ALL_AddSettingsHeader(2 * kRowStep, ALL_Translate("Cursor Settings"));
  return 0;
}
