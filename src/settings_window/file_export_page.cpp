// The File Export page.
#include "settings_window/file_export_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/export_names.h"
#include "common/settings_layout.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "platform/numtext.h"
#include "platform/ui.h"

namespace {

// Builds the controls for CSV and PNG export and turns their events into changed settings or
// running numbers. Two ExportKind records point at the program's settings and hold the gadget
// numbers, so the same helpers serve both kinds. The build must run before events are handled,
// because an event is recognised by comparing its control with the numbers stored then. Setting
// changes are saved as they happen, and a changed running number is followed by a redraw of the
// counter and preview. While the names are linked, changes to the CSV prefix or automatic naming
// are carried over to the PNG side.
constexpr int kTextDrop = 3;
constexpr int kBoxWidth = 240;
constexpr int kLocationLabelWidth = 144;
// The location row keeps 24 pixels between its parts: the field ends at 168 + 768 = 936, the
// button spans 960 to 1080 and the PNG enable box starts at 1104.
constexpr int kLocationLeft = 168;
constexpr int kLocationWidth = 768;
constexpr int kChangeLeft = 960;
constexpr int kChangeWidth = 120;
constexpr int kLabelWidth = 192;
constexpr int kFieldLeft = 240;
constexpr int kPrefixWidth = 360;
constexpr int kCounterWidth = 192;
constexpr int kResetLeft = 456;
constexpr int kPresetLeft = 624;
constexpr int kCounterButtonWidth = 144;
constexpr int kPreviewWidth = 960;
constexpr int kPngEnableLeft = 1104;
constexpr int kPngEnableWidth = 120;
constexpr int kLinkLeft = 288;
constexpr int kLinkWidth = 336;
constexpr int kIncludeWidth = 288;

// One kind of export: its settings, running number, name builders and, once the page
// is built, its gadgets (dynamic numbers; main thread).
struct ExportKind {
  // The pointers reach the program's own settings and counter, so a write through them takes
  // effect outside the page at once.
  std::string* location;
  std::string* prefix;
  int64_t* number;
  const char* locationCaption;
  const char* folderTitle;
  // Rescan stores the result unchanged as the running number, so it has to be the highest number
  // in use, not the next free one.
  int64_t (*findHighest)(std::string_view folder, std::string_view prefix);
  std::string (*makeName)(std::string_view prefix, int64_t number);
  // All 0 until the page is built; each build overwrites them with the new gadget numbers.
  int64_t locationField = 0, changeButton = 0, autoBox = 0, prefixField = 0, counterField = 0, resetButton = 0,
          presetButton = 0, preview = 0;
};
ExportKind gCsv{.location = &csvFileLocation,
                .prefix = &csvPrefix,
                .number = &CsvExportNumber,
                .locationCaption = "CSV Save Location",
                .folderTitle = "Choose file location for CSV file",
                .findHighest = ALL_FindHighestCsvNumber,
                .makeName = ALL_MakeCsvFileName};
ExportKind gPng{.location = &pngFileLocation,
                .prefix = &pngPrefix,
                .number = &PngNextNumber,
                .locationCaption = "PNG Save Location",
                .folderTitle = "Choose file location for PNG file",
                .findHighest = ALL_FindHighestPngNumber,
                .makeName = ALL_MakePngFileName};

// The boxes that only store their Yes/No setting.
struct YesNoBox {
  std::string* setting;
  int64_t gadget;
};
YesNoBox gCsvEnableBox{&csvFileEnabled, 0};
YesNoBox gPngEnableBox{&pngFileEnabled, 0};
// Shares its index with kIncludeCaptions and kIncludeLefts, so an entry added or moved here must
// be added or moved there too. HandleEvent also lists the four entries one by one.
YesNoBox gIncludeBoxes[] = {
    {&includeSubGraph, 0}, {&pngIncludeTopRibbon, 0}, {&includeLeftRibbon, 0}, {&includeRightRibbon, 0}};
constexpr const char* kIncludeCaptions[] = {"Include Sub-Graph", "Include Top Ribbon", "Include Left Ribbon",
                                            "Include Right Ribbon"};
constexpr int kIncludeLefts[] = {24, 336, 648, 960};
int64_t gLinkBox;   // "Use same name as CSV?"

int64_t AddBox(int x, int y, int width, const char* caption, const std::string& setting) {
  const int64_t box = plat::CheckBoxGadget(kSettingsWindow, plat::kNewNumber, x, y, width, kRowHeight, caption);
  plat::SetGadgetState(box, ALL_SettingIsYes(setting) ? 1 : 0);
  return box;
}

int64_t AddReadOnly(int x, int y, int width, const std::string& text) {
  return plat::StringGadget(kSettingsWindow, plat::kNewNumber, x, y, width, kRowHeight, text, plat::kStringReadOnly);
}

// The counter field and the preview of the next automatically named file.
void ShowCounter(const ExportKind& kind) {
  plat::SetGadgetText(kind.counterField, std::to_string(*kind.number));
  // The running number is the last one used, hence the + 1: a counter of 7 previews the name made
  // with 8, and a counter reset to 0 the name made with 1.
  plat::SetGadgetText(kind.preview, "Next file: " + kind.makeName(*kind.prefix, *kind.number + 1));
}

// The location row, without the PNG enable box.
void BuildLocationRow(ExportKind& kind, int y) {
  ALL_AddSettingsLabel(y + kTextDrop, kLocationLabelWidth, ALL_Translate(kind.locationCaption));
  kind.locationField = AddReadOnly(kLocationLeft, y, kLocationWidth, *kind.location);
  kind.changeButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kChangeLeft, y, kChangeWidth,
                                         kRowHeight, ALL_Translate("Change Location"));
}

// The prefix, counter and preview rows from y.
void BuildNamingRows(ExportKind& kind, int y) {
  ALL_AddSettingsLabel(y + kTextDrop, kLabelWidth, ALL_Translate("Filename Prefix"));
  kind.prefixField =
      plat::StringGadget(kSettingsWindow, plat::kNewNumber, kFieldLeft, y, kPrefixWidth, kRowHeight, *kind.prefix);
  y += kRowStep;
  ALL_AddSettingsLabel(y + kTextDrop, kLabelWidth, ALL_Translate("Current Counter"));
  kind.counterField = AddReadOnly(kFieldLeft, y, kCounterWidth, "");
  kind.resetButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kResetLeft, y, kCounterButtonWidth,
                                        kRowHeight, "Reset Counter");
  kind.presetButton = plat::ButtonGadget(kSettingsWindow, plat::kNewNumber, kPresetLeft, y, kCounterButtonWidth,
                                         kRowHeight, "Preset Counter");
  y += kRowStep;
  kind.preview =
      plat::TextGadget(kSettingsWindow, plat::kNewNumber, kPageLeft, y + kTextDrop, kPreviewWidth, kRowHeight, "");
  ShowCounter(kind);
}

// While linked, the PNG naming follows the CSV one and its own controls are greyed.
void SetPngNamingLocked(bool locked) {
  // The PNG location button and enable box are left out, so they stay usable while the names are
  // linked.
  for (const int64_t gadget :
       {gPng.autoBox, gPng.prefixField, gPng.counterField, gPng.resetButton, gPng.presetButton}) {
    plat::DisableGadget(gadget, locked);
  }
}

// Copies the CSV prefix and automatic naming to the PNG ones and shows them.
void CopyCsvNamingToPng() {
  pngPrefix = csvPrefix;
  pngAutoName = csvAutoName;
  plat::SetGadgetText(gPng.prefixField, pngPrefix);
  plat::SetGadgetState(gPng.autoBox, plat::GetGadgetState(gCsv.autoBox));
}

void BuildPage() {
  int y = kRowStep;
  ALL_AddSettingsModelRow(y, "ALL");
  y += kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("CSV Export"));
  y += kRowStep;
  gCsvEnableBox.gadget = AddBox(kPageLeft, y, kBoxWidth, "Enable CSV Save?", csvFileEnabled);
  y += kRowStep;
  BuildLocationRow(gCsv, y);
  y += kRowStep;
  gCsv.autoBox = AddBox(kPageLeft, y, kBoxWidth, "Enable Auto-Name?", csvAutoName);
  y += kRowStep;
  BuildNamingRows(gCsv, y);
  // The naming rows use three steps on their own copy of y, so the page moves on by four and
  // leaves one row empty before the next header.
  y += 4 * kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("PNG Export"));
  y += kRowStep;
  BuildLocationRow(gPng, y);
  gPngEnableBox.gadget = AddBox(kPngEnableLeft, y, kPngEnableWidth, "Enable PNG Save?", pngFileEnabled);
  y += kRowStep;
  gPng.autoBox = AddBox(kPageLeft, y, kBoxWidth, "Enable Auto-Name?", pngAutoName);
  gLinkBox = AddBox(kLinkLeft, y, kLinkWidth, "Use same name as CSV?", pngUseCSVName);
  y += kRowStep;
  BuildNamingRows(gPng, y);
  // This waits until both sets of naming rows exist, because the copy reads and writes their
  // gadgets. The counter is shown again since the preview built above still used the PNG prefix
  // from before the copy.
  if (ALL_SettingIsYes(pngUseCSVName)) {
    // In memory only until the next save; the PNG number is not rescanned here.
    CopyCsvNamingToPng();
    ShowCounter(gPng);
    SetPngNamingLocked(true);
  }
  y += 4 * kRowStep;
  ALL_AddSettingsHeader(y, ALL_Translate("PNG Capture Area"));
  y += kRowStep;
  for (size_t i = 0; i < std::size(gIncludeBoxes); ++i) {
    gIncludeBoxes[i].gadget =
        AddBox(kIncludeLefts[i], y, kIncludeWidth, kIncludeCaptions[i], *gIncludeBoxes[i].setting);
  }
}

void ChangeLocation(ExportKind& kind) {
  const std::string folder = plat::ChooseFolderDialog(kind.folderTitle, *kind.location);
  // An empty folder means the dialog was cancelled; the location, its field and the saved settings
  // stay as they are.
  if (folder.empty()) {
    ALL_ShowRequesterCanceled();
    return;
  }
  // The running number stays the one found for the old folder until the prefix is
  // edited or the program starts again.
  *kind.location = folder;
  plat::SetGadgetText(kind.locationField, folder);
  ALL_SaveSystemSettings();
}

// Searches with the stored folder and prefix, so a new prefix must be stored before the call. A
// number set by a reset or preset is replaced here.
void Rescan(ExportKind& kind) {
  *kind.number = kind.findHighest(*kind.location, *kind.prefix);
  ShowCounter(kind);
}

// The answer counts as the last number used: 12 makes the next file number 13, and a negative
// answer such as -5 is raised to 0.
void Preset(ExportKind& kind) {
  const std::string answer =
      plat::InputBox("Preset Counter", "Enter the starting counter value:", std::to_string(*kind.number));
  if (answer.empty()) return;   // also a cancelled box
  *kind.number = std::max<int64_t>(plat::LeadingInt(answer), 0);
  ShowCounter(kind);
}

// The counter and location buttons and the prefix field of a kind; false when the
// control is none of them.
bool HandleKindEvent(ExportKind& kind, int64_t control) {
  if (control == kind.changeButton) {
    ChangeLocation(kind);
  } else if (control == kind.resetButton) {
    *kind.number = 0;
    ShowCounter(kind);
  } else if (control == kind.presetButton) {
    Preset(kind);
  } else if (control == kind.prefixField) {
    *kind.prefix = plat::GetGadgetText(kind.prefixField);
    ALL_SaveSystemSettings();
    Rescan(kind);
    // Only an edit of the CSV prefix is carried over. pngPrefix is set before the PNG rescan
    // because the search uses it, and PNG needs its own search since it has its own folder and
    // number.
    if (&kind == &gCsv && ALL_SettingIsYes(pngUseCSVName)) {
      pngPrefix = csvPrefix;
      ALL_SaveSystemSettings();
      plat::SetGadgetText(gPng.prefixField, pngPrefix);
      Rescan(gPng);
    }
  } else {
    return false;
  }
  return true;
}

void HandleEvent(int64_t control) {
  if (HandleKindEvent(gCsv, control) || HandleKindEvent(gPng, control)) return;
  if (control == gCsv.autoBox) {
    csvAutoName = ALL_CheckBoxYesNo(gCsv.autoBox);
    ALL_SaveSystemSettings();
    if (ALL_SettingIsYes(pngUseCSVName)) {
      pngAutoName = csvAutoName;
      ALL_SaveSystemSettings();
      plat::SetGadgetState(gPng.autoBox, plat::GetGadgetState(gCsv.autoBox));
    }
    return;
  }
  if (control == gPng.autoBox) {
    pngAutoName = ALL_CheckBoxYesNo(gPng.autoBox);
    ALL_SaveSystemSettings();
    return;
  }
  if (control == gLinkBox) {
    pngUseCSVName = ALL_CheckBoxYesNo(gLinkBox);
    ALL_SaveSystemSettings();
    const bool linked = ALL_SettingIsYes(pngUseCSVName);
    if (linked) {
      // The copy comes before the rescan, so the PNG number is the one found for the prefix just
      // taken over.
      CopyCsvNamingToPng();
      ALL_SaveSystemSettings();
      Rescan(gPng);
    }
    // Unlinked, the PNG naming keeps what was copied from the CSV one.
    SetPngNamingLocked(linked);
    return;
  }
  // These boxes have no effect on other controls, so storing the setting is enough. A control that
  // matches none of them changes nothing.
  for (YesNoBox* box : {&gCsvEnableBox, &gPngEnableBox, &gIncludeBoxes[0], &gIncludeBoxes[1], &gIncludeBoxes[2],
                        &gIncludeBoxes[3]}) {
    if (control != box->gadget) continue;
    *box->setting = ALL_CheckBoxYesNo(box->gadget);
    ALL_SaveSystemSettings();
    return;
  }
}

}  // namespace

int64_t ALL_SettingsPageFileExport(std::string_view mode, int64_t control) {
  return ALL_RunSettingsPage(mode, control, {.build = BuildPage, .event = HandleEvent});
}
