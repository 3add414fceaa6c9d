// The menu bar and shortcuts driven as a user would, with the settings they store, the
// check marks and the window sizes of the control refresh.
#include "signature/sgx_menu.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui_menus.h"
#include "platform/ui_testing.h"
#include "sgx_fixture.h"
#include "signature/calibration/sgx_cal_window.h"
#include "signature/sgx_link.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_settings.h"
#include "support/wait.h"

namespace {

using sgxtest::SgxTest;
using Items = std::vector<int64_t>;

// Plays menu choices, shortcuts and window changes through the scripted UI and checks what they
// leave in the globals, in "SGX_settings.txt", in the check marks and in the window size. SetUp
// opens the main window, loads the settings and builds the menu, which also starts the comms
// thread that the base TearDown ends. A scripted choice has no effect until an event loop takes
// it, so Choose queues it and HandleNextMenuEvent then pumps events into SGX_HandleMenuEvent. The
// last two tests use the plain fixture, because they need no menu or no main window.
class SgxMenuTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    if (HasFatalFailure()) return;
    // The window comes first because the menu is attached to it; without one the build reports an
    // error and sets QuitFlag.
    OpenMainWindow();
    SGX_LoadSettings();
    SGX_BuildMenuAndStartComms();
    ASSERT_TRUE(plat::MenuExists(kSgxMenu));
  }

  // Takes window events as the main loop does, handing menu events over, until one
  // menu event was handled; false when none came within the bound.
  static bool HandleNextMenuEvent() {
    // Set by the step and read by the condition, so the loop ends after exactly one menu event.
    // Events of other kinds are taken and dropped.
    bool handled = false;
    return testsupport::StepUntil([&] { return handled; }, [&] {
      if (plat::WaitEvent(5) == plat::kEventMenu) {
        SGX_HandleMenuEvent();
        handled = true;
      }
    });
  }

  static bool Choose(int64_t item) {
    plat::ScriptChooseMenuItem(kSgxMenu, item);
    return HandleNextMenuEvent();
  }

  static std::string Settings() { return testsupport::ReadAll("SGX_settings.txt"); }
  // The line end is part of the search, so a longer value does not pass for a shorter one:
  // "SGX_Mode=Basic" is not found in "SGX_Mode=Basic-Auto".
  static bool Holds(const std::string& line) { return Settings().find(line + "\r\n") != std::string::npos; }
  static int Width() { return plat::WindowInnerWidth(kMainWindow); }
  static int Height() { return plat::WindowInnerHeight(kMainWindow); }
};

// Nothing has been chosen yet, so the marks and the 1545 x 725 size come from the loaded settings
// alone.
TEST_F(SgxMenuTest, StartUpMarksTheSettingsAndSizesTheWindowForTheMode) {
  EXPECT_EQ(Width(), 1545);
  EXPECT_EQ(Height(), 725);
  for (int64_t item : {5155, 5040, 5042, 5046, 5051, 5164, 5172, 5168, 5177, 5075}) {
    EXPECT_TRUE(plat::MenuItemChecked(kSgxMenu, item)) << item;
  }
  // Alternatives to the marked items, plus the overwrite switch 5193, which starts off.
  for (int64_t item : {5153, 5041, 5043, 5045, 5052, 5163, 5171, 5176, 5067, 5193}) {
    EXPECT_FALSE(plat::MenuItemChecked(kSgxMenu, item)) << item;
  }
  EXPECT_EQ(plat::MenuItemText(kSgxMenu, 5447), "testplans\\demo_H.ept");   // the recent list's entry 8
  EXPECT_EQ(plat::MenuItemText(kSgxMenu, 5076), "1 mini-scope + PCB+ TestTree + BadTree");
  EXPECT_TRUE(SGX_CommsWorker.IsRunning());
}

// The cases run in order on one window and one settings file, so each builds on the one before.
// Basic shrinks the window to 534 x 408, and the Advanced case after it restores the 1545 x 725
// that all later cases expect.
TEST_F(SgxMenuTest, EachChoiceStoresItsSettingAndMovesTheMarks) {
  struct Case {
    int64_t item;
    const std::string* variable;
    std::string value;
    std::string line;       // the setting's line in "SGX_settings.txt"; key only for a
                            // session choice, which the file must not hold
    Items checked, unchecked;
    int64_t redraw;         // SGX_ScopeRedrawFlag afterwards (0 before)
    int width, height;
  } cases[] = {
      {5153, &SGX_Mode, "Basic", "SGX_Mode=Basic", {5153}, {5155}, 1, 534, 408},
      {5155, &SGX_Mode, "Advanced", "SGX_Mode=Advanced", {5155}, {5153}, 1, 1545, 725},
      {5069, &SGX_DisplayView, "3miniscopes+TestTree", "SGX_DisplayView=3miniscopes+TestTree", {5069},
       {5075, 5067, 5073}, 1, 1545, 725},
      {5169, &SGX_SignatureCaptureDelay, "15 cycles", "SGX_SignatureCaptureDelay=15 cycles", {5169},
       {5168, 5166}, 0, 1545, 725},
      {5163, &SGX_OpenCircuitDetectThreshold, "0.25%", "SGX_OpenCircuitDetectThreshold=0.25%", {5163},
       {5164, 5165}, 0, 1545, 725},
      {5173, &SGX_StableSignatureDetectThreshold, "2.00%", "SGX_StableSignatureDetectThreshold=2.00%",
       {5173}, {5172}, 0, 1545, 725},
      {5175, &SGX_GoldenVsLiveThreshold, "0.75%", "SGX_GoldenVsLiveThreshold=0.75%", {5175}, {5177},
       0, 1545, 725},
      {5041, &SGX_Scope1GraticuleMode, "Off", "SGX_Scope1GraticuleMode=Off", {5041}, {5040}, 1, 1545,
       725},
      {5043, &SGX_Scope1CrosshairMode, "Classic", "SGX_Scope1CrosshairMode", {5043}, {5042, 5044}, 1, 1545, 725},
      {5045, &SGX_ScopeXCrosshairMode, "On", "SGX_ScopeXCrosshairMode", {5045}, {5046}, 1, 1545, 725},
      {5052, &SGX_PCBCrosshairType, "3 line", "SGX_PCBCrosshairType", {5052}, {5051}, 1, 1545, 725},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Cleared for each case, so that a 1 left by the previous choice cannot pass for this one's
    // redraw request.
    SGX_ScopeRedrawFlag = 0;
    ASSERT_TRUE(Choose(c.item));
    EXPECT_EQ(*c.variable, c.value);
    // An entry with "=" must be in the file as a whole line; a bare key must not occur in it at
    // all.
    if (c.line.find('=') != std::string::npos) {
      EXPECT_TRUE(Holds(c.line)) << Settings();
    } else {
      EXPECT_EQ(Settings().find(c.line), std::string::npos) << Settings();
    }
    for (int64_t item : c.checked) EXPECT_TRUE(plat::MenuItemChecked(kSgxMenu, item)) << item;
    for (int64_t item : c.unchecked) EXPECT_FALSE(plat::MenuItemChecked(kSgxMenu, item)) << item;
    EXPECT_EQ(SGX_ScopeRedrawFlag, c.redraw);
    EXPECT_EQ(Width(), c.width);
    EXPECT_EQ(Height(), c.height);
  }

  // The overwrite switch flips with each choice and lasts for the session only.
  ASSERT_TRUE(Choose(5193));
  EXPECT_EQ(SGX_AllowSignatureOverwrite, 1);
  EXPECT_TRUE(plat::MenuItemChecked(kSgxMenu, 5193));
  ASSERT_TRUE(Choose(5193));
  EXPECT_EQ(SGX_AllowSignatureOverwrite, 0);
  EXPECT_FALSE(plat::MenuItemChecked(kSgxMenu, 5193));
  EXPECT_EQ(Settings().find("SGX_AllowSignatureOverwrite"), std::string::npos);

  // The next start-up reads the stored choices back, not the session ones.
  ASSERT_TRUE(ALL_InitialiseGlobals());
  SGX_LoadSettings();
  EXPECT_EQ(SGX_SignatureCaptureDelay, "15 cycles");
  EXPECT_EQ(SGX_DisplayView, "3miniscopes+TestTree");
  EXPECT_EQ(SGX_Scope1GraticuleMode, "Off");
  EXPECT_EQ(SGX_Scope1CrosshairMode, "On");
}

TEST_F(SgxMenuTest, TheSameViewKeepsASizeTheUserChose) {
  // The resize is queued ahead of the menu choice and is therefore taken first by the same event
  // loop.
  plat::ScriptResizeWindow(kMainWindow, 1000, 700);
  ASSERT_TRUE(Choose(5075));   // the view already chosen
  EXPECT_EQ(Width(), 1000);
  EXPECT_EQ(Height(), 700);
  // A different view does set the size again, replacing the user's 1000 x 700.
  ASSERT_TRUE(Choose(5073));
  EXPECT_EQ(Width(), 1545);
  EXPECT_EQ(Height(), 725);

  // Values the menu does not offer leave their marks; "Basic-Auto" clears the mode's.
  SGX_GoldenVsLiveThreshold = "7.00%";
  SGX_Mode = "Basic-Auto";
  // Called directly, without a menu event, because no item could bring these values in. The
  // threshold's old mark at 5177 stays, and "Basic-Auto" gets the same width as "Basic".
  SGX_RefreshControls();
  EXPECT_TRUE(plat::MenuItemChecked(kSgxMenu, 5177));
  EXPECT_FALSE(plat::MenuItemChecked(kSgxMenu, 5153));
  EXPECT_FALSE(plat::MenuItemChecked(kSgxMenu, 5155));
  EXPECT_EQ(Width(), 534);
  // Unlike the threshold, an unknown view clears the marks of the whole group, 5067 to 5076.
  SGX_DisplayView = "gone";
  SGX_RefreshControls();
  for (int64_t item = 5067; item <= 5076; ++item) EXPECT_FALSE(plat::MenuItemChecked(kSgxMenu, item)) << item;
}

TEST_F(SgxMenuTest, TenAltShortcutsDeliverTheirMenuEvents) {
  const std::pair<char, int64_t> keys[] = {{'W', 5188}, {'X', 5189}, {'Y', 5190}, {'Z', 5191},
                                           {'B', 5182}, {'E', 5183}, {'R', 5187}, {'J', 5184},
                                           {'K', 5185}, {'L', 5186}};
  for (const auto& [letter, item] : keys) {
    SCOPED_TRACE(letter);
    plat::ScriptPressShortcut(kMainWindow, plat::kShortcutAlt | letter);
    int64_t event = 0;
    // Other events may arrive before the menu event, so the loop goes on until that one is the
    // latest taken; EventMenu then refers to it.
    ASSERT_TRUE(testsupport::StepUntil([&] { return event == plat::kEventMenu; },
                                       [&] { event = plat::WaitEvent(5); }));
    EXPECT_EQ(plat::EventMenu(), item);
    EXPECT_EQ(SGX_HandleMenuEvent(), 0);
  }
  // A scripted step that cannot be carried out is counted as skipped, so 0 means that every
  // shortcut was accepted.
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(SgxMenuTest, CalibrationItemOpensTheWizardOfTheConnectedModel) {
  PlugInstrument();
  // A live link is needed here, otherwise the later check that the wizard ended it would prove
  // nothing.
  SGX_StartConnection();
  ASSERT_EQ(status_USB, 1);
  EXPECT_EQ(plat::MenuItemText(kSgxMenu, 5194), "Calibrate ADC/DAC...");
  // All three steps are queued before any event is handled, because the wizard runs inside the
  // handling of the menu event. The title has to be read between opening and closing, as the
  // window is gone once the handler returns.
  plat::ScriptChooseMenuItem(kSgxMenu, 5194);
  std::string title;
  plat::ScriptRunForTest([&] { title = plat::WindowTitle(kSgxCalWindow); });
  plat::ScriptCloseWindow(kSgxCalWindow);
  ASSERT_TRUE(HandleNextMenuEvent());
  EXPECT_EQ(title, "Calibrate SGX540 ADC/DAC");
  EXPECT_FALSE(plat::WindowExists(kSgxCalWindow));
  EXPECT_EQ(status_USB, 0);   // the wizard ends the link
  // No step left over means the wizard's own event handling used up both the title read and the
  // close.
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_TRUE(Boxes().empty());
}

// Uses the base fixture because SgxMenuTest would open the main window, and the failure depends on
// there being none. The thread must not even have been started, not merely have stopped.
TEST_F(SgxTest, NoMenuEndsTheProgramWithoutAThread) {
  SGX_BuildMenuAndStartComms();   // no main window to carry the menu
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error - SGX #0055 | Cannot create menu"});
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_FALSE(SGX_CommsWorker.Started());
}

// Real controls come first, to show that the wrappers reach them; the same calls on an unknown
// number then have to be harmless.
TEST_F(SgxTest, ControlSafeWrappersLeaveMissingControlsAlone) {
  OpenMainWindow();
  const int64_t field = plat::StringGadget(kMainWindow, 5423, 10, 10, 100, 20, "12345");
  const int64_t box = plat::CheckBoxGadget(kMainWindow, 5424, 10, 40, 100, 20, "Box");
  ASSERT_NE(field, 0);
  ASSERT_NE(box, 0);
  EXPECT_EQ(SGX_GetControlTextSafe(5423), "12345");
  SGX_SetControlTextSafe(5423, "678");
  EXPECT_EQ(SGX_GetControlTextSafe(5423), "678");
  SGX_SetControlStateSafe(5424, 1);
  EXPECT_EQ(SGX_GetControlStateSafe(5424), 1);
  SGX_DisableControlSafe(5424, 1);
  plat::ScriptClickGadget(5424);
  // Takes events until none is waiting, so that the scripted click has been tried before the
  // skipped steps are counted.
  while (plat::WaitEvent(5) != 0) {
  }
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);   // a disabled control takes no click

  // For a number without a control, reads give an empty text or 0 and writes return 0. The last
  // check shows that no write created the control.
  EXPECT_EQ(SGX_GetControlTextSafe(9999), "");
  EXPECT_EQ(SGX_GetControlStateSafe(9999), 0);
  EXPECT_EQ(SGX_SetControlTextSafe(9999, "x"), 0);
  EXPECT_EQ(SGX_SetControlStateSafe(9999, 1), 0);
  EXPECT_EQ(SGX_DisableControlSafe(9999, 1), 0);
  EXPECT_FALSE(plat::GadgetExists(9999));
}

}  // namespace
