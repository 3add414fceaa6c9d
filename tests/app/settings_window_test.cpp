// The Settings window in the running program: its tabs and closing, the model-tag
// row, and the Language, Instrument and Comms pages, driven by scripted steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "picoammeter/pkm_state.h"
#include "settings_fixture.h"
#include "app/model_switch.h"
#include "platform/files.h"
#include "common/translate.h"
#include "common/ui_text.h"
#include "core/settings.h"
#include "graph/screen.h"
#include "links/com_scan_testing.h"
#include "links/links_state.h"
#include "links/service_thread.h"
#include "platform/ui_controls.h"
#include "platform/ui_testing.h"
#include "settings_window/comms_page.h"
#include "settings_window/instrument_page.h"
#include "settings_window/language_page.h"
#include "common/settings_layout.h"
#include "settings_window/settings_state.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_testing.h"
#include "sim/trx_sim.h"
#include "platform/ui_extras.h"
#include "ribbon/ribbon_state.h"

namespace {

using apptest::SettingsTest;

// Tab positions count from 0, in the order of the captions checked in the first test below.
constexpr int64_t kTabLanguage = 0, kTabInstrument = 1, kTabComms = 2;

class CommsSettingsTest : public SettingsTest {
 protected:
  // The fake port source is set for the whole program, so it is taken away before the base
  // clean-up; otherwise a later test could scan the faked devices.
  void TearDown() override {
    ALL_SetComPortSourceForTest(nullptr);
    SettingsTest::TearDown();
  }
};

TEST_F(SettingsTest, ContextChoosesTheFirstTabAndAnyCloseEndsTheWindow) {
  // Pairs of context and expected tab: context 2, for example, must open tab 5, Graph, and context
  // 5 must open tab 2, Comms.
  Start("TRX803");
  const std::pair<int64_t, int64_t> cases[] = {{0, 0},  {2, 5}, {3, 9},  {5, 2},   {7, 10}, {10, 6},
                                               {13, 4}, {15, 0}, {17, 8}, {18, 10}, {23, 0}};
  for (const auto& [context, tab] : cases) {
    SCOPED_TRACE(context);
    int64_t shown = -1;
    Inspect([&] { shown = plat::GetGadgetState(ALL_SettingsTabPanelForTest()); });
    RunWindow(context);
    EXPECT_EQ(shown, tab);
  }

  // The window as built: title, size, the twelve captions.
  std::vector<std::string> captions;
  int width = 0, height = 0;
  std::string title;
  Inspect([&] {
    const int64_t panel = ALL_SettingsTabPanelForTest();
    for (int64_t t = 0; t < plat::CountGadgetItems(panel); ++t) captions.push_back(plat::GetGadgetItemText(panel, t));
    width = plat::WindowInnerWidth(kSettingsWindow);
    height = plat::WindowInnerHeight(kSettingsWindow);
    title = plat::WindowTitle(kSettingsWindow);
  });
  RunWindow();
  EXPECT_EQ(title, "Settings");
  EXPECT_EQ(width, 1300);
  EXPECT_EQ(height, 850);
  EXPECT_EQ(captions, (std::vector<std::string>{"Language/Language", "Instrument", "Comms", "Colours",
                                                "File Export", "Graph", "Cursors", "Calibration", "Setups",
                                                "TRX Specific", "PKM Specific", "Data Streaming"}));

  // A click on the main window ends it; a message box of a page does not, and the
  // main window's close box ends it and still reaches the main loop.
  struct Ending {
    const char* what;
    std::function<void()> script;
    bool closeReachesMainLoop;
  };
  const Ending endings[] = {
      {"main window activated", [] { plat::ScriptActivateWindow(kMainWindow); }, false},
      {"message box, then the main window",
       [] {
         Inspect([] { plat::MessageBox("Info", "From a page"); });
         // Gadget 60 is the German button on the first tab. Had the message box ended the window,
         // this click would be lost; the language checked at the end shows that it arrived.
         plat::ScriptClickGadget(60);   // still open: German is chosen
         plat::ScriptActivateWindow(kMainWindow);
       },
       false},
      {"own close box", [] { plat::ScriptCloseWindow(kSettingsWindow); }, false},
      {"main window's close box", [] { plat::ScriptCloseWindow(kMainWindow); }, true},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    // Both flags are set beforehand, so the zeros found after closing show that the window cleared
    // them.
    MouseDownFlag = 1;
    MouseDownPreviousFlag = 1;
    e.script();
    // Called directly and not through the fixture's RunWindow, because the steps and events left
    // over are examined here by hand.
    TRX_SettingsWindow(0);
    EXPECT_FALSE(plat::WindowExists(kSettingsWindow));
    EXPECT_EQ(plat::ActiveWindow(), kMainWindow);
    EXPECT_EQ(MouseDownFlag, 0);
    EXPECT_EQ(MouseDownPreviousFlag, 0);
    // Counted before ClearScript empties the queue. A remainder would mean that the window ended
    // on an earlier step than intended.
    const size_t unused = plat::ScriptStepsLeft();
    plat::ClearScript();
    EXPECT_EQ(unused, 0u);
    bool closeArrived = false;
    // Reads what the window left for the main loop until WaitEvent returns 0. In the last case the
    // main window's close event must still be among it.
    while (const int64_t event = plat::WaitEvent(1)) {
      if (event == plat::kEventClose && plat::EventWindow() == kMainWindow) closeArrived = true;
    }
    EXPECT_EQ(closeArrived, e.closeReachesMainLoop);
  }
  EXPECT_EQ(language, "German");
}

TEST_F(SettingsTest, ModelTagRowMarksTheActiveModelAndTheModelsOfThePage) {
  // The tags' expected looks in their order: Y yellow, D default, G grey.
  struct Case {
    const char* model;
    const char* list;
    int64_t result;
    const char* looks;   // PWX70 TRX803 PKM600 PKM620 SGX400 SGX401A SGX500 SGX540 SGX580
  };
  // For PKM600 with its own page, "GGYDGGGGG" makes the third tag yellow as the active model, the
  // fourth default as the page's other model and the rest grey. The result is 1 when the list
  // covers the active model. PWX700 matches none of the nine tags, so nothing turns yellow and the
  // result is 0 even for "ALL".
  const Case cases[] = {
      {"PKM600", "PKM600,PKM620", 1, "GGYDGGGGG"}, {"PKM600", "ALL", 1, "DDYDDDDDD"},
      {"TRX803", "PKM600,PKM620", 0, "GYDDGGGGG"}, {"TRX803", "ALL", 1, "DYDDDDDDD"},
      {"PWX700", "PKM600,PKM620", 0, "GGDDGGGGG"}, {"PWX700", "ALL", 0, "DDDDDDDDD"},
  };
  Start("TRX803");
  const std::string names[] = {"PWX70", "TRX803", "PKM600", "PKM620", "SGX400",
                               "SGX401A", "SGX500", "SGX540", "SGX580"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.list);
    // Assigned directly, so no model switch runs; the row needs just the name. The last line of
    // the test puts TRX803 back.
    activeInstrument = c.model;
    ASSERT_NE(plat::OpenWindow(kSettingsWindow, 0, 0, 1300, 100, "Tags", plat::kWinTitleBar), 0);
    // The tags take the next free numbers, in order.
    const int64_t first = plat::TextGadget(kSettingsWindow, plat::kNewNumber, 0, 0, 1, 1, "");
    // The gadget was made just to learn the next free number. Freeing it hands that number to the
    // first tag, so the nine tags run from first to first + 8.
    plat::FreeGadget(first);
    EXPECT_EQ(ALL_AddSettingsModelRow(24, c.list), c.result);
    for (int i = 0; i < 9; ++i) {
      SCOPED_TRACE(names[i]);
      const int64_t tag = first + i;
      EXPECT_EQ(plat::GetGadgetText(tag), names[i]);
      const char look = c.looks[i];
      // 0x00FFFF is full red and full green, hence yellow. -1 is reported for a colour left at its
      // default.
      EXPECT_EQ(plat::GetGadgetColour(tag, plat::kColourBack),
                look == 'Y' ? 0x00FFFF : look == 'G' ? 0xE6E6E6 : -1);
      EXPECT_EQ(plat::GetGadgetColour(tag, plat::kColourFront), look == 'G' ? 0xA0A0A0 : -1);
    }
    plat::CloseWindow(kSettingsWindow);
  }
  activeInstrument = "TRX803";
}

TEST_F(SettingsTest, InstrumentPageOffersTheModelsOfTheMode) {
  // Developer mode comes second, because the file that turns it on stays in the folder.
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    if (developer) testsupport::WriteAll("developermode.txt", "");
    Start("TRX803", R"("checkWebsiteForUpdate": "YES")", R"("pkm": {"pkm620ComPort": 7})");
    std::vector<int64_t> buttons;
    std::string comText, field;
    Inspect([&] {
      // The search runs two numbers past the last expected button, 103, so an extra one would be
      // noticed.
      for (int64_t b = 95; b <= 105; ++b) {
        if (plat::GadgetExists(b)) buttons.push_back(b);
      }
      comText = plat::GetGadgetText(108);
      field = plat::GetGadgetText(kInstrumentField);
    });
    RunWindow();
    const std::vector<int64_t> offered = developer ? std::vector<int64_t>{95, 96, 97, 98, 99, 100, 101, 102, 103}
                                                   : std::vector<int64_t>{95, 96, 97};
    EXPECT_EQ(buttons, offered);
    EXPECT_EQ(comText, "COM7");
    EXPECT_EQ(field, "TRX803");
    ALL_EndProgram();
  }
}

TEST_F(SettingsTest, ChoosingAnotherModelStopsTheLinkAtOnceAndSwitchesOnClosing) {
  Start("TRX803", "", R"("trx803": {"comPort": 9})");
  sim::TrxSim sim(9, 200);
  ASSERT_TRUE(sim.Ok());
  ConnectRequestFlag = 1;
  // The link must be up and the instrument state nonzero before the window opens; without that,
  // the zeros read later would not prove a stop.
  ASSERT_TRUE(RunPassesUntil([] { return status_USB == 1 && InstrumentState != 0; }));
  const std::string oldTitle = MainWindowTitle;

  int64_t statusWhileOpen = -1, stateWhileOpen = -1;
  std::string storedWhileOpen, fieldWhileOpen, titleWhileOpen;
  int64_t green = -1, grey = -1;
  ShowTab(kTabInstrument);
  // Button 97 is PKM620. The click is queued ahead of Inspect, which therefore sees the state
  // after the choice with the window still open.
  plat::ScriptClickGadget(97);
  Inspect([&] {
    statusWhileOpen = status_USB;
    stateWhileOpen = InstrumentState;
    storedWhileOpen = StoredMember("general", "activeInstrument");
    fieldWhileOpen = plat::GetGadgetText(kInstrumentField);
    green = plat::GetGadgetColour(97, plat::kColourBack);
    grey = plat::GetGadgetColour(95, plat::kColourBack);
    titleWhileOpen = MainWindowTitle;
  });
  RunWindow();
  EXPECT_EQ(statusWhileOpen, 0);
  EXPECT_EQ(stateWhileOpen, 0);
  EXPECT_EQ(storedWhileOpen, "PKM620");
  EXPECT_EQ(fieldWhileOpen, "PKM620");
  EXPECT_EQ(green, 0x00FF00);
  EXPECT_EQ(grey, 0xC0C0C0);
  // The change has two phases: the link stops and the name is stored at the click, while the title
  // stays as it was until the window has closed.
  EXPECT_EQ(titleWhileOpen, oldTitle);
  EXPECT_EQ(RestartNeededFlag, 0);
  EXPECT_EQ(MainWindowTitle, "ZELO " + ProgramVersion + " by Korvalen - PKM620 Dual Source Picoammeter");
  EXPECT_EQ(plat::WindowTitle(kMainWindow), MainWindowTitle);
}

TEST_F(SettingsTest, ModelChoicesCountOnceAndTheActiveButtonSavesNothing) {
  Start("TRX803");
  int switches = 0;
  // The functions installed below capture nothing, so they reach the local count through this
  // static pointer.
  static int* counter = nullptr;
  counter = &switches;
  // Replaces both hooks: the one that stops the service now does nothing, and the one that
  // switches the model counts its calls. The real pair is put back at the end of the test.
  ALL_InstallModelSwitch({[] { return int64_t{0}; }, [] {
                            ++*counter;
                            return int64_t{0};
                          }});
  struct Case {
    const char* what;
    std::vector<int64_t> clicks;
    int switches;
    const char* model;
  };
  // The cases run in order, each starting from the model the previous one left: the third ends on
  // PKM620, which the last expects unchanged. Going there and back still counts as one switch.
  const Case cases[] = {
      {"the active model", {95}, 0, "TRX803"},
      {"there and back", {96, 95}, 1, "TRX803"},
      {"two others", {96, 97}, 1, "PKM620"},
      {"a developer model without developer mode", {98, 103}, 0, "PKM620"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    switches = 0;
    // Removed before each case, so finding the file afterwards means that this case saved.
    plat::DeleteFile("settings/system_settings.json");
    ShowTab(kTabInstrument);
    for (int64_t button : c.clicks) plat::ScriptClickGadget(button);
    RunWindow();
    EXPECT_EQ(switches, c.switches);
    EXPECT_EQ(activeInstrument, c.model);
    EXPECT_EQ(RestartNeededFlag, 0);
    // Only a change saves.
    EXPECT_EQ(plat::FileExists("settings/system_settings.json"), c.clicks.size() > 1 && c.switches > 0);
  }
  // Nor does a direct call for a developer model.
  ALL_SelectInstrument(98);
  // The call went past the page, so the function itself has to refuse the number, not just the
  // missing button.
  EXPECT_EQ(activeInstrument, "PKM620");
  EXPECT_EQ(RestartNeededFlag, 0);
  ALL_InstallModelSwitch({ALL_StopServiceForInstrumentChange, ALL_SwitchInstrument});
}

TEST_F(SettingsTest, UpdateCheckBoxFollowsTheStoredTextAndStoresYesOrNo) {
  const std::pair<const char*, int64_t> cases[] = {{"YES", 1}, {"no", 0}, {"maybe", 0}};
  for (const auto& [stored, ticked] : cases) {
    SCOPED_TRACE(stored);
    Start("TRX803", std::string(R"("checkWebsiteForUpdate": ")") + stored + "\"");
    int64_t shown = -1;
    ShowTab(kTabInstrument);
    Inspect([&] {
      const int64_t box = FindByText("Update Check");
      shown = plat::GetGadgetState(box);
      plat::ScriptClickGadget(box);
    });
    RunWindow();
    EXPECT_EQ(shown, ticked);
    // The click reverses what was shown: "YES" ends as "No", and "maybe", shown unticked, ends as
    // "Yes".
    EXPECT_EQ(checkWebsiteForUpdate, ticked ? "No" : "Yes");
    EXPECT_EQ(StoredMember("general", "checkWebsiteForUpdate"), checkWebsiteForUpdate);
    ALL_EndProgram();
  }
}

TEST_F(SettingsTest, LanguageButtonsSpeakTheirOwnLanguageAndTheChoiceAppliesAfterClosing) {
  // A row pairs the English text with its translation. The French file leaves its own name empty
  // and Dutch has no file, so both buttons repeat the English name.
  testsupport::WriteAll("languages/german.csv",
                        "Settings,Einstellungen\nGerman,Deutsch\nLanguage,Sprache\n"
                        "Currently selected language,Aktuelle Sprache\n");
  testsupport::WriteAll("languages/french.csv", "French,\nSettings,Paramètres\n");   // no self-name
  testsupport::WriteAll("languages/english.csv", "English,English\n");
  Start("TRX803");
  // English has to be in force first, so that German is a change for the main loop to pick up
  // later.
  ASSERT_TRUE(RunPassesUntil([] { return PreviousLanguage == "English"; }));

  std::string german, french, dutch, field, tab0;
  Inspect([&] {
    german = plat::GetGadgetText(60);
    french = plat::GetGadgetText(59);
    dutch = plat::GetGadgetText(55);
  });
  plat::ScriptClickGadget(60);
  Inspect([&] {
    field = plat::GetGadgetText(kLanguageField);
    tab0 = plat::GetGadgetItemText(ALL_SettingsTabPanelForTest(), 0);
  });
  RunWindow();
  EXPECT_EQ(german, "German / Deutsch");
  EXPECT_EQ(french, "French / French");
  EXPECT_EQ(dutch, "Dutch / Dutch");   // no file
  EXPECT_EQ(field, "German");
  EXPECT_EQ(tab0, "Language/Language");   // the window keeps its language
  EXPECT_EQ(language, "German");
  // The window has closed, yet the texts are still English: they change in the main loop passes
  // that follow.
  EXPECT_EQ(UiText.Settings, "Settings");
  ASSERT_TRUE(RunPassesUntil([] { return PreviousLanguage == "German"; }));
  EXPECT_EQ(UiText.Settings, "Einstellungen");
  EXPECT_EQ(StoredMember("general", "language"), "German");

  // Reopened in German: its captions are German. German is in force; Dutch and then
  // German again store German and leave nothing to apply; the field names the choice.
  Inspect([&] { tab0 = plat::GetGadgetItemText(ALL_SettingsTabPanelForTest(), 0); });
  plat::ScriptClickGadget(55);
  plat::ScriptClickGadget(60);
  Inspect([&] { field = plat::GetGadgetText(kLanguageField); });
  RunWindow();
  EXPECT_EQ(tab0, "Language/Sprache");
  EXPECT_EQ(field, "German");
  EXPECT_EQ(language, "German");
  // A single pass is enough here, since German was already in force and there is nothing to load.
  ALL_RunMainLoopPass();
  EXPECT_EQ(PreviousLanguage, "German");

  // A number that is no language button changes nothing.
  ALL_SelectLanguage(67);
  EXPECT_EQ(language, "German");
}

// The devices the faked scan lists, set by each test.
std::vector<plat::ScannedComPort> gFakePorts;
// Takes the place of the system's port scan: it hands out a copy of gFakePorts and reports
// success.
bool FakePorts(std::vector<plat::ScannedComPort>& ports) {
  ports = gFakePorts;
  return true;
}

// The number goes into comNumber, the instance id and the device node, but the name is free, so a
// test can list a device whose name carries no number.
plat::ScannedComPort FakePort(int64_t com, const std::string& name) {
  plat::ScannedComPort port;
  port.comNumber = com;
  port.texts.friendlyName = name;
  port.texts.hardwareId = "USB\\VID_1A86&PID_7523&REV_0264";
  port.texts.instanceId = "USB\\VID_1A86&PID_7523\\" + std::to_string(com);
  port.texts.deviceNode = "/dev/ttyUSB" + std::to_string(com);
  return port;
}

TEST_F(CommsSettingsTest, CommsPageListsThePortsAndStoresTheChosenOne) {
  ALL_SetComPortSourceForTest(FakePorts);
  gFakePorts.clear();
  // 99 and 100 lie on either side of the highest port number that the page accepts.
  for (int64_t com : {3, 5, 12, 99, 100}) gFakePorts.push_back(FakePort(com, "USB Serial (COM" + std::to_string(com) + ")"));
  gFakePorts.push_back(FakePort(7, "No number here"));
  // Port 5 belongs to two models, so one row must name both. Port 3 belongs to the active PKM620.
  Start("PKM620", "", R"("trx803": {"comPort": 5}, "pkm": {"pkm600ComPort": 5, "pkm620ComPort": 3})");

  struct Page {
    int64_t list = 0, scan = 0, save = 0, field = 0;
  };
  // Finds the page's gadgets, then runs `steps` with them (queued inside the window).
  auto onPage = [](std::function<void(const Page&)> steps) {
    // `steps` is copied, because onPage has returned by the time the window runs this body.
    Inspect([steps] {
      Page page;
      page.scan = FindByText("Scan");
      page.save = FindByText("Update + Save");
      // Finds the port field by its text, which works as long as the active model's port is 3 when
      // the page opens.
      page.field = FindByText("COM 3");
      // The device table is recognised by its ten columns, and the search stops at the first
      // match.
      for (int64_t g = plat::kFirstDynamicNumber; g < plat::kFirstDynamicNumber + 2000 && !page.list; ++g) {
        if (plat::CountGadgetColumns(g) == 10) page.list = g;
      }
      steps(page);
    });
  };

  std::vector<std::string> zelo, names;
  std::string comText;
  std::vector<int> widths;
  int64_t selected = -2;
  std::string field;
  ShowTab(kTabComms);
  onPage([&](const Page& page) {
    ASSERT_NE(page.field, 0);   // "COM 3": the active model's port
    plat::ScriptClickGadget(page.scan);
    // Queued after the scan click, so the table is filled when it is read. `page` is copied
    // because it is gone by then.
    Inspect([&, page] {
      for (int64_t r = 0; r < plat::CountGadgetItems(page.list); ++r) {
        names.push_back(plat::GetGadgetItemText(page.list, r, 1));
        zelo.push_back(plat::GetGadgetItemText(page.list, r, 3));
      }
      for (int c = 0; c < 10; ++c) widths.push_back(plat::GadgetColumnWidth(page.list, c));
      selected = plat::GetGadgetState(page.list);
    });
    // COM12, then COM100 (refused), then COM99.
    for (int64_t row : {2, 4}) {
      // Rows count from 0: row 2 is COM12, row 4 is COM100 and row 3, chosen further down, is
      // COM99.
      plat::ScriptSelectGadgetItem(page.list, row);
      plat::ScriptClickGadget(page.save);
    }
    // Read before COM99 is saved, so "COM 12" shows that the refused COM100 left the earlier
    // choice in place.
    Inspect([&, page] { field = plat::GetGadgetText(page.field); });
    plat::ScriptSelectGadgetItem(page.list, 3);
    plat::ScriptClickGadget(page.save);
    Inspect([&] { comText = plat::GetGadgetText(108); });   // under the PKM620 button
  });
  RunWindow(5);
  EXPECT_EQ(names, (std::vector<std::string>{"USB Serial (COM3)", "USB Serial (COM5)", "USB Serial (COM12)",
                                             "USB Serial (COM99)", "USB Serial (COM100)", "No number here"}));
  EXPECT_EQ(zelo, (std::vector<std::string>{"PKM620", "TRX803 PKM600", "", "", "", ""}));
  EXPECT_EQ(widths, (std::vector<int>{50, 300, 70, 100, 100, 100, 150, 150, 100, 100}));
  EXPECT_EQ(selected, 0);   // the active model's port
  EXPECT_EQ(field, "COM 12");
  EXPECT_EQ(pkm620ComPort, 99);
  EXPECT_EQ(comText, "COM99");
  EXPECT_EQ(StoredMember("pkm", "pkm620ComPort"), "99");
}

TEST_F(CommsSettingsTest, CommsPageListsTwentyDevicesAndLeavesModelsWithoutAPortAlone) {
  ALL_SetComPortSourceForTest(FakePorts);
  gFakePorts.clear();
  // Five devices more than the 20 rows expected in the table.
  for (int64_t com = 1; com <= 25; ++com) gFakePorts.push_back(FakePort(com, "Port (COM" + std::to_string(com) + ")"));
  testsupport::WriteAll("developermode.txt", "");
  Start("SGX500", "", R"("trx803": {"comPort": 2})");
  int64_t rows = -1, selected = -2;
  std::string field = "unread";
  ShowTab(kTabComms);
  Inspect([&] {
    const int64_t scan = FindByText("Scan"), save = FindByText("Update + Save");
    int64_t list = 0;
    for (int64_t g = plat::kFirstDynamicNumber; g < plat::kFirstDynamicNumber + 2000 && !list; ++g) {
      if (plat::CountGadgetColumns(g) == 10) list = g;
    }
    // The read-only field sits just before the Scan button's label and button.
    field = plat::GetGadgetText(scan - 2);
    plat::ScriptClickGadget(scan);
    plat::ScriptRunForTest([&, list] {
      rows = plat::CountGadgetItems(list);
      selected = plat::GetGadgetState(list);
    });
    // Row 4 is COM5. The SGX500 has no port of its own to store it in, so TRX803's port must stay
    // 2.
    plat::ScriptSelectGadgetItem(list, 4);
    plat::ScriptClickGadget(save);
  });
  // Runs before RunWindow and so before the queued steps: the file checked at the end is one that
  // the window wrote.
  plat::DeleteFile("settings/system_settings.json");
  RunWindow(5);
  EXPECT_EQ(field, "");
  EXPECT_EQ(rows, 20);
  // With no port for the active model, the scan leaves no row selected.
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(trx803ComPort, 2);
  // Rewritten unchanged.
  EXPECT_EQ(StoredMember("trx803", "comPort"), "2");
  EXPECT_EQ(StoredMember("general", "activeInstrument"), "SGX500");
}

// Without "(COM" in capitals and a closing bracket after it the result is -1. Otherwise the digits
// after the first such place are read: "(COM3) and (COM4)" gives 3, "(COM7a)" gives 7 and "(COM)"
// gives 0.
TEST(ComNumberOfName, PortNumberBetweenComAndTheBracket) {
  const std::pair<const char*, int64_t> cases[] = {
      {"USB Serial (COM12)", 12}, {"(COM3) and (COM4)", 3}, {"X (COM)", 0}, {"X (COM7a)", 7},
      {"X (COM12", -1},           {"COM12", -1},             {"", -1},       {"(com5)", -1},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(ALL_ComNumberOfName(name), number) << name;
}

}  // namespace
