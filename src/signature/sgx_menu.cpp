// The signature analysers' menu bar, shortcuts and menu events.
#include "signature/sgx_menu.h"

#include <iterator>

#include "core/core_state.h"
#include "core/kvstore.h"
#include "core/log.h"
#include "graph/screen.h"
#include "platform/ui.h"
#include "platform/ui_menus.h"
#include "signature/calibration/sgx_cal_window.h"
#include "signature/sgx_colours.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_link.h"
#include "signature/sgx_main.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_settings.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_testplan.h"

namespace {

// Builds the menu bar from one table and turns each menu event into a stored setting, a view
// change or a call. Item numbers tie the parts together: the menu table gives them captions, while
// the choice, view and shortcut tables and a final switch give them effects. An event is looked up
// in these in turn and the first match ends the search, so a number must not appear in two of
// them. Settings live in the shared SGX_ variables and are written to the settings file as they
// change. Start-up creates the menu before the shortcuts and the comms thread; the shutdown stops
// the link and the thread before it removes shortcuts and menu.
enum class Entry { Title, Item, Separator, Open, Close };

// One step in building the menu. item is 0 unless the entry is an Item, and caption is null for
// separators and closes, which take no text.
struct MenuEntry {
  Entry kind;
  int64_t item;
  const char* caption;
};

// These helpers and the two constants below fill the unused fields, so that the table reads like
// the menu itself.
constexpr MenuEntry Title(const char* caption) { return {Entry::Title, 0, caption}; }
constexpr MenuEntry Item(int64_t item, const char* caption) { return {Entry::Item, item, caption}; }
constexpr MenuEntry Open(const char* caption) { return {Entry::Open, 0, caption}; }
constexpr MenuEntry kSeparator = {Entry::Separator, 0, nullptr};
constexpr MenuEntry kClose = {Entry::Close, 0, nullptr};

// The menu as it reads, top to bottom. The "(default)" marks are fixed captions.
constexpr MenuEntry kMenuEntries[] = {
    Title("File"),
    Item(5016, "New"),
    Item(5018, "Save"),
    kSeparator,
    Open("Open Recent"),
    Item(5440, "testplans/demo_A.ept"),
    Item(5441, "testplans/demo_B.ept"),
    Item(5442, "testplans/demo_C.ept"),
    Item(5443, "testplans/demo_D.ept"),
    Item(5444, "testplans/demo_E.ept"),
    Item(5445, "testplans/demo_F.ept"),
    Item(5446, "testplans/demo_G.ept"),
    Item(5447, "testplans/demo_H.ept"),
    kClose,
    kSeparator,
    Item(5194, "Calibrate ADC/DAC..."),
    Title("Mode"),
    Item(5153, "Compact"),
    Item(5155, "Advanced"),
    Title("Test"),
    Item(5193, "Allow Signature Overwrite (AUTO CAPTURE)"),
    Open("Open Circuit Detect Threshold (AUTO TEST/AUTO CAPTURE)"),
    Item(5163, "0.25%"),
    Item(5164, "0.5% (default)"),
    Item(5165, "1.0%"),
    kClose,
    Open("Stable Signature Detect Threshold (AUTO TEST/AUTO CAPTURE)"),
    Item(5171, "0.5%"),
    Item(5172, "1.0% (default)"),
    Item(5173, "2.0%"),
    kClose,
    Open("Stable Signature Delay (AUTO TEST/AUTO CAPTURE)"),
    Item(5166, " 2 cycles"),
    Item(5167, " 5 cycles"),
    Item(5168, "10 cycles (default)"),
    Item(5169, "15 cycles"),
    Item(5170, "20 cycles"),
    kClose,
    kSeparator,
    Open("Golden vs. Live Signature Difference Threshold (AUTO TEST)"),
    Item(5174, "0.5%"),
    Item(5175, "0.75%"),
    Item(5176, "1.0%"),
    Item(5177, "1.5% (default)"),
    Item(5178, "2.0%"),
    Item(5179, "3.0%"),
    Item(5180, "4.0%"),
    Item(5181, "5.0%"),
    kClose,
    kSeparator,
    Item(5192, "Collapse Test Tree"),
    Title("Scope"),
    Open("Graticule"),
    Item(5040, "On (default)"),
    Item(5041, "Off"),
    kClose,
    Open("Crosshairs"),
    Item(5042, "On (default)"),
    Item(5043, "Classic"),
    Item(5044, "Off"),
    kClose,
    kSeparator,
    Open("Crosshairs (mini-scopes)"),
    Item(5045, "On"),
    Item(5046, "Off (default)"),
    kClose,
    Title("Display"),
    Open("PCB Crosshairs"),
    Item(5051, "1 line"),
    Item(5052, "3 line"),
    kClose,
    kSeparator,
    Item(5050, "Display Colours"),
    Title("Views"),
    Item(5067, "9 mini-scopes (default)"),
    Item(5068, "6 mini-scopes + TestTree"),
    Item(5069, "3 mini-scopes + TestTree"),
    Item(5074, "3 mini-scopes + TestTree + BadTree"),
    Item(5070, "3 mini-scopes + PCB"),
    Item(5071, "3 mini-scopes + PCB + TestTree"),
    Item(5075, "2 mini-scopes + PCB + TestTree + BadTree"),
    Item(5072, "2 mini-scopes + PCB + TestTree"),
    Item(5076, "1 mini-scope + PCB+ TestTree + BadTree"),
    Item(5073, "PCB"),
};

// Items with an action of their own, handled in the switch of SGX_HandleMenuEvent. The numbers
// repeat those in kMenuEntries and have to be changed in both places.
constexpr int64_t kNewPlanItem = 5016;
constexpr int64_t kSavePlanItem = 5018;
constexpr int64_t kColoursItem = 5050;
constexpr int64_t kOverwriteItem = 5193;
constexpr int64_t kCalibrationItem = 5194;

// The shortcuts of the main window and the actions of their menu events.
struct Shortcut {
  // Upper-case letter, combined with the Alt flag both when the shortcut is added and when it is
  // removed.
  char letter;
  int64_t item;
  // Runs without arguments on the main thread, inside the menu event; its result is ignored.
  int64_t (*action)();
};

// These item numbers do not occur in kMenuEntries, so the menu bar does not show them. A key press
// arrives as a menu event with the item number and takes the same path as a click.
constexpr Shortcut kShortcuts[] = {
    {'W', 5188, SGX_GotoPrevRecord},    {'X', 5189, SGX_GotoNextRecord},
    {'Y', 5190, SGX_GotoPrevComponent}, {'Z', 5191, SGX_GotoNextComponent},
    {'B', 5182, SGX_GotoFirstRecord},   {'E', 5183, SGX_GotoLastRecord},
    {'R', 5187, SGX_ResetResults},         {'J', 5184, SGX_MarkGoodOrCapture},
    {'K', 5185, SGX_MarkBad},           {'L', 5186, SGX_ToggleAutoRun},
};

// All settings changed from this menu go to the one file kSgxSettingsFile, always as text; numbers
// are converted by the caller.
void SaveSetting(const char* key, const std::string& value) {
  ALL_SaveSettingsValue(kSgxSettingsFile, key, value);
}

}  // namespace

// The stored value can differ from the caption: "Compact" (5153) stores "Basic", and "0.5%
// (default)" (5164) stores "0.50%". Code that compares a setting has to use the spelling in this
// table. Rows are found by item number, so their order does not matter, but variable and key must
// name the same setting, or the value in memory and the one in the file drift apart.
const SgxMenuChoice kSgxMenuChoices[] = {
    {5153, &SGX_Mode, "Basic", "SGX_Mode", false},
    {5155, &SGX_Mode, "Advanced", "SGX_Mode", false},
    {5040, &SGX_Scope1GraticuleMode, "On", "SGX_Scope1GraticuleMode", true},
    {5041, &SGX_Scope1GraticuleMode, "Off", "SGX_Scope1GraticuleMode", true},
    {5042, &SGX_Scope1CrosshairMode, "On", "SGX_Scope1CrosshairMode", true},
    {5043, &SGX_Scope1CrosshairMode, "Classic", "SGX_Scope1CrosshairMode", true},
    {5044, &SGX_Scope1CrosshairMode, "Off", "SGX_Scope1CrosshairMode", true},
    {5045, &SGX_ScopeXCrosshairMode, "On", "SGX_ScopeXCrosshairMode", true},
    {5046, &SGX_ScopeXCrosshairMode, "Off", "SGX_ScopeXCrosshairMode", true},
    {5051, &SGX_PCBCrosshairType, "1 line", "SGX_PCBCrosshairType", true},
    {5052, &SGX_PCBCrosshairType, "3 line", "SGX_PCBCrosshairType", true},
    {5163, &SGX_OpenCircuitDetectThreshold, "0.25%", "SGX_OpenCircuitDetectThreshold", false},
    {5164, &SGX_OpenCircuitDetectThreshold, "0.50%", "SGX_OpenCircuitDetectThreshold", false},
    {5165, &SGX_OpenCircuitDetectThreshold, "1.00%", "SGX_OpenCircuitDetectThreshold", false},
    {5171, &SGX_StableSignatureDetectThreshold, "0.50%", "SGX_StableSignatureDetectThreshold", false},
    {5172, &SGX_StableSignatureDetectThreshold, "1.00%", "SGX_StableSignatureDetectThreshold", false},
    {5173, &SGX_StableSignatureDetectThreshold, "2.00%", "SGX_StableSignatureDetectThreshold", false},
    {5166, &SGX_SignatureCaptureDelay, "2 cycles", "SGX_SignatureCaptureDelay", false},
    {5167, &SGX_SignatureCaptureDelay, "5 cycles", "SGX_SignatureCaptureDelay", false},
    {5168, &SGX_SignatureCaptureDelay, "10 cycles", "SGX_SignatureCaptureDelay", false},
    {5169, &SGX_SignatureCaptureDelay, "15 cycles", "SGX_SignatureCaptureDelay", false},
    {5170, &SGX_SignatureCaptureDelay, "20 cycles", "SGX_SignatureCaptureDelay", false},
    {5174, &SGX_GoldenVsLiveThreshold, "0.50%", "SGX_GoldenVsLiveThreshold", false},
    {5175, &SGX_GoldenVsLiveThreshold, "0.75%", "SGX_GoldenVsLiveThreshold", false},
    {5176, &SGX_GoldenVsLiveThreshold, "1.00%", "SGX_GoldenVsLiveThreshold", false},
    {5177, &SGX_GoldenVsLiveThreshold, "1.50%", "SGX_GoldenVsLiveThreshold", false},
    {5178, &SGX_GoldenVsLiveThreshold, "2.00%", "SGX_GoldenVsLiveThreshold", false},
    {5179, &SGX_GoldenVsLiveThreshold, "3.00%", "SGX_GoldenVsLiveThreshold", false},
    {5180, &SGX_GoldenVsLiveThreshold, "4.00%", "SGX_GoldenVsLiveThreshold", false},
    {5181, &SGX_GoldenVsLiveThreshold, "5.00%", "SGX_GoldenVsLiveThreshold", false},
};
// The header declares the array without a length, so other sources need this count to loop over
// it; the same holds for the view table.
const size_t kSgxMenuChoiceCount = std::size(kSgxMenuChoices);

// The names must match those in the layout's view table letter for letter, because a name not
// found there is laid out as nine mini-scopes. Besides the mini-scopes they are matched as whole
// strings, so "2miniscopes+PCB+TestTree" and the longer name ending in "+BadTree" are separate
// views.
const SgxViewItem kSgxViewItems[] = {
    {5067, "9miniscopes"},
    {5068, "6miniscopes+TestTree"},
    {5069, "3miniscopes+TestTree"},
    {5070, "3miniscopes+PCB"},
    {5071, "3miniscopes+PCB+TestTree"},
    {5072, "2miniscopes+PCB+TestTree"},
    {5073, "PCB"},
    {5074, "3miniscopes+TestTree+BadTree"},
    {5075, "2miniscopes+PCB+TestTree+BadTree"},
    {5076, "miniscope+PCB+TestTree+BadTree"},
};
const size_t kSgxViewItemCount = std::size(kSgxViewItems);

int64_t SGX_BuildMenuAndStartComms() {
  SGX_CreateMenu();
  // SGX_CreateMenu returns 0 in either case, so success has to be asked for here.
  if (!plat::MenuExists(kSgxMenu)) {
    ALL_Report("Error", "SGX #0055", "Cannot create menu");
    QuitFlag = 1;
    return 0;   // the program ends: no shortcuts and no comms thread
  }
  SGX_AddKeyboardShortcuts();
  SGX_UpdateRecentFiles();
  SGX_RefreshControls();
  // The thread starts last, when the menu exists and the controls have been refreshed once. A
  // result of 0 means that it could not be created; the function still returns normally and the
  // menu stays usable.
  if (SGX_StartCommsThread() == 0) {
    ALL_WriteLog("CRITICAL: CreateThread failed for SGX_CommsThread");
    ALL_Report("Error", "SGX #0070", "Cannot create communications thread. USB comms will not function.");
  }
  return 0;
}

int64_t SGX_StopLinkForModelChange() {
  // Cleared before the close, so the hold is already off when the link goes down.
  SGX_CommsHold = 0;
  SGX_StopConnection();
  return 0;
}

// The device is closed while the comms thread still exists, and the thread is ended before the
// menu goes. The shortcuts are removed from the same table that added them, so a new row there
// needs no change here.
int64_t SGX_StopMenuAndComms() {
  SGX_StopLinkForModelChange();
  SGX_EndCommsThread();
  for (const Shortcut& shortcut : kShortcuts) {
    plat::RemoveKeyboardShortcut(kMainWindow, plat::kShortcutAlt | shortcut.letter);
  }
  plat::FreeMenu(kSgxMenu);
  return 0;
}

// Entries are applied in table order and each call continues where the previous one stopped: an
// item lands in the title or submenu opened last. An Open without its Close would therefore pull
// all later items of that menu into the submenu. When the menu bar cannot be created, nothing is
// added.
int64_t SGX_CreateMenu() {
  if (!plat::CreateMenuBar(kSgxMenu, kMainWindow)) return 0;
  for (const MenuEntry& entry : kMenuEntries) {
    switch (entry.kind) {
      case Entry::Title: plat::MenuTitle(entry.caption); break;
      case Entry::Item: plat::MenuItem(entry.item, entry.caption); break;
      case Entry::Separator: plat::MenuSeparator(); break;
      case Entry::Open: plat::OpenSubMenu(entry.caption); break;
      case Entry::Close: plat::CloseSubMenu(); break;
    }
  }
  return 0;
}

// Attaches each letter to the item number that SGX_HandleMenuEvent looks up: Alt+K raises item
// 5185, which runs SGX_MarkBad.
int64_t SGX_AddKeyboardShortcuts() {
  for (const Shortcut& shortcut : kShortcuts) {
    plat::AddKeyboardShortcut(kMainWindow, plat::kShortcutAlt | shortcut.letter, shortcut.item);
  }
  return 0;
}

// Item 5177, for example, is found in the choice table: SGX_GoldenVsLiveThreshold becomes "1.50%",
// the value is saved, the controls are refreshed, and no scope redraw is asked for because its
// redraw field is false. Item 5069 passes that table and is found among the views, where
// SGX_DisplayView becomes "3miniscopes+TestTree".
int64_t SGX_HandleMenuEvent() {
  const int64_t item = plat::EventMenu();
  for (const SgxMenuChoice& choice : kSgxMenuChoices) {
    if (choice.item != item) continue;
    *choice.variable = choice.value;
    SaveSetting(choice.key, choice.value);
    // Comes after the assignment, so that the refresh sees the new value.
    SGX_RefreshControls();
    if (choice.redraw) SGX_ScopeRedrawFlag = 1;
    return 0;
  }
  for (const SgxViewItem& view : kSgxViewItems) {
    if (view.item != item) continue;
    // The view is only stored here; the panes move when SGX_ComputeViewLayout next reads the name.
    SGX_DisplayView = view.view;
    SaveSetting("SGX_DisplayView", SGX_DisplayView);
    SGX_RefreshControls();
    return 0;
  }
  for (const Shortcut& shortcut : kShortcuts) {
    if (shortcut.item == item) {
      shortcut.action();
      return 0;
    }
  }
  // The item number is also the index: 5443 - 5440 = 3 opens the fourth recent plan. The path
  // comes from SGX_TestPlanFileNameRecent and not from the menu caption. The upper bound keeps the
  // index below kRecentPlans.
  if (item >= kSgxRecentFirstItem && item < kSgxRecentFirstItem + kRecentPlans) {
    SGX_OpenTestPlan(SGX_TestPlanFileNameRecent[item - kSgxRecentFirstItem]);
    return 0;
  }
  switch (item) {
    case kNewPlanItem:
      SGX_NewTestPlan();
      break;
    case kSavePlanItem:
      SGX_SaveTestPlanAsDialog();
      break;
    case kColoursItem:
      SGX_ColoursWindow();
      break;
    case kCalibrationItem:
      SGX_CalibrationWindow();
      break;
    case kOverwriteItem:
      // Any value other than 0 counts as on and turns to 0, so after the first toggle the setting
      // is 0 or 1, and the file receives "0" or "1".
      SGX_AllowSignatureOverwrite = SGX_AllowSignatureOverwrite == 0 ? 1 : 0;
      SaveSetting("SGX_AllowSignatureOverwrite", std::to_string(SGX_AllowSignatureOverwrite));
      SGX_RefreshControls();
      break;
    // An item that no table or case knows changes nothing.
    default:
      break;
  }
  return 0;
}
