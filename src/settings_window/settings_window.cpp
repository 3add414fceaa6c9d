// The Settings window: its tabs, its loop and its closing.
#include "settings_window/settings_window.h"

#include <iterator>
#include <string>

#include "common/translate.h"
#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/log.h"
#include "core/model_row.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_controls.h"
#include "settings_window/calibration_page.h"
#include "settings_window/colours_page.h"
#include "settings_window/comms_page.h"
#include "settings_window/file_export_page.h"
#include "settings_window/instrument_page.h"
#include "settings_window/language_page.h"
#include "common/settings_layout.h"
#include "settings_window/settings_state.h"
#include "settings_window/settings_window_testing.h"
#include "settings_window/setups_pages.h"
#include "settings_window/streaming_page.h"

namespace {

constexpr int kWindowWidth = 1300;
constexpr int kWindowHeight = 850;
constexpr int kPanelLeft = 5;
constexpr int kPanelWidth = 1290;
constexpr int kPanelHeight = 840;
constexpr int64_t kCloseSettleMs = 500;

int64_t gPanel;   // the open window's tab panel, 0 when none; main thread

// A family's own page, kept in its folder and reached through the operation table of
// the family's rows (the first that has one); an empty page when no row has one.
template <ModelFamily family>
int64_t FamilyPage(std::string_view mode, int64_t control) {
  for (const ModelRow& row : ALL_ModelRows()) {
    if (row.family == family && row.Ops().settingsPage != nullptr) return row.Ops().settingsPage(mode, control);
  }
  return 0;
}

constexpr SettingsPage kPages[] = {
    {"Language", false, ALL_SettingsPageLanguage},
    {"Instrument", false, ALL_SettingsPageInstrument},
    {"Comms", false, ALL_SettingsPageComms},
    {"Colours", false, ALL_SettingsPageColours},
    {"File Export", false, ALL_SettingsPageFileExport},
    {"Graph", false, ALL_SettingsPageGraph},
    {"Cursors", false, ALL_SettingsPageCursors},
    {"Calibration", false, ALL_SettingsPageCalibration},
    {"Setups", false, ALL_SettingsPageSetups},
    {"TRX Specific", true, FamilyPage<ModelFamily::CurveTracer>},
    {"PKM Specific", true, FamilyPage<ModelFamily::Picoammeter>},
    {"Data Streaming", true, ALL_SettingsPageStreaming},
};
static_assert(std::size(kPages) == 12);

// Help-topic context -> tab shown first; every other context shows tab 0.
struct ContextTab {
  int64_t context;
  int64_t tab;
};
constexpr ContextTab kContextTabs[] = {
    {1, 9},  {2, 5},  {3, 9},  {4, 9},  {5, 2},  {7, 10}, {8, 4},
    {10, 6}, {11, 9}, {12, 9}, {13, 4}, {14, 4}, {17, 8}, {18, 10},
};

std::string TabCaption(const SettingsPage& page, size_t index) {
  if (page.fixed) return page.caption;
  const std::string translated = ALL_Translate(page.caption);
  return index == 0 ? std::string(page.caption) + "/" + translated : translated;
}

void CallPages(std::string_view mode, int64_t control) {
  for (const SettingsPage& page : kPages) page.page(mode, control);
}

// A dialog's end: the main window active again, and the click that closed the dialog
// never reaches the main display.
void BackToMainWindow() {
  plat::ActivateWindow(kMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
}

}  // namespace

std::span<const SettingsPage> ALL_SettingsPages() { return kPages; }

int64_t ALL_SettingsTabPanelForTest() { return gPanel; }

int64_t ALL_SettingsTabOfContext(int64_t context) {
  for (const ContextTab& c : kContextTabs) {
    if (c.context == context) return c.tab;
  }
  return 0;
}

int64_t TRX_SettingsWindow(int64_t context) {
  if (plat::OpenWindow(kSettingsWindow, 0, 0, kWindowWidth, kWindowHeight, ALL_Translate("Settings"),
                       plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinCentred) == 0) {
    ALL_Report("Error", "", "TRX_SettingsWindow won't start");
    BackToMainWindow();
    return 0;
  }
  plat::ActivateWindow(kSettingsWindow);
  const int64_t panel =
      plat::PanelGadget(kSettingsWindow, plat::kNewNumber, kPanelLeft, kPanelLeft, kPanelWidth, kPanelHeight);
  gPanel = panel;
  for (size_t tab = 0; tab < std::size(kPages); ++tab) {
    // The caption first: the Language page's set-up reloads the language table.
    plat::AddGadgetItem(panel, TabCaption(kPages[tab], tab));
    plat::OpenGadgetList(panel, static_cast<int64_t>(tab));
    kPages[tab].page("setup", 0);
    plat::CloseGadgetList();
  }
  plat::SetGadgetState(panel, ALL_SettingsTabOfContext(context));

  for (bool open = true; open;) {
    CallPages("mainlogic", 0);
    // Nothing in the window is timed: clicks, and the stream's push thread with a new
    // result for the Streaming page, end the wait.
    const int64_t event = plat::WaitEvent(kLongestDialogWaitMs);
    if (event == plat::kEventGadget) {
      CallPages("eventgadget", plat::EventGadget());
    } else if (event == plat::kEventDeactivate && plat::EventWindow() == kSettingsWindow &&
               plat::ActiveWindow() != kSettingsWindow) {
      open = false;   // another window (or program) took the activation
    } else if (event == plat::kEventClose) {
      open = false;
      // The close box of another window ends this window and is then still acted on.
      if (plat::EventWindow() != kSettingsWindow) plat::PostEvent(plat::kEventClose, plat::EventWindow());
    }
  }

  plat::SleepMs(kCloseSettleMs);
  plat::CloseWindow(kSettingsWindow);
  gPanel = 0;
  BackToMainWindow();
  if (RestartNeededFlag == 1) {
    RestartNeededFlag = 0;
    ALL_CallSwitchInstrument();
  }
  return 0;
}
