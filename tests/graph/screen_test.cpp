// The windowed drawing screen of main window 26 and the display size it keeps.
#include "graph/screen.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "support/program_folder.h"

namespace {

// No window is opened during set-up, so a test that needs one calls OpenMainWindow first, and the
// last test can rely on there being none.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::InitApplication());
    ASSERT_TRUE(ALL_InitialiseGlobals());
    ALL_ResetScreenState();
    plat::EnableScripting(true);
    plat::ClearShownDialogs();
  }
  void TearDown() override {
    // Goes before CloseWindow because closing the screen records the window's size, which needs
    // the window to exist still.
    ALL_CloseDrawingScreen();
    plat::CloseWindow(kMainWindow);
    plat::ClearScript();
    // Drains the events left behind by the window and the script, so that none reaches the next
    // test.
    while (plat::WaitEvent(1) != 0) {
    }
    plat::EnableScripting(false);
  }
  static void OpenMainWindow(int width, int height) {
    ASSERT_EQ(plat::OpenWindow(kMainWindow, 0, 0, width, height, "Main",
                               plat::kWinTitleBar | plat::kWinSizeable),
              kMainWindow);
  }
  testsupport::ProgramFolder folder_;   // the panel icons are looked for here
};

TEST_F(ScreenTest, FirstOpenTakesTheWindowSizeAndLaterOpensTheRecordedOne) {
  OpenMainWindow(640, 480);
  ALL_OpenDrawingScreen();
  EXPECT_EQ(ScreenOpenFlag, 1);
  EXPECT_TRUE(plat::ScreenOpen());
  EXPECT_EQ(DisplayWidth, 640);
  EXPECT_EQ(ScreenHeight, 480);
  EXPECT_EQ(MainWindowWidth, 640);
  EXPECT_EQ(plat::ScreenWidth(), 640);
  EXPECT_EQ(plat::ScreenHeight(), 480);

  // The window grows; the display size follows only at the next close.
  plat::ResizeWindow(kMainWindow, 800, 500);
  // Opening again while open changes nothing: the window is 800 wide by now, yet the screen stays
  // at 640. The close below records 800 x 500, and the open after it uses that.
  ALL_OpenDrawingScreen();
  EXPECT_EQ(plat::ScreenWidth(), 640);
  ALL_CloseDrawingScreen();
  EXPECT_EQ(ScreenOpenFlag, 0);
  EXPECT_FALSE(plat::ScreenOpen());
  EXPECT_EQ(DisplayWidth, 800);
  EXPECT_EQ(ScreenHeight, 500);
  ALL_OpenDrawingScreen();
  EXPECT_EQ(plat::ScreenWidth(), 800);
  EXPECT_EQ(plat::ScreenHeight(), 500);
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(ScreenTest, CloseWhenNotOpenOnlyRecordsTheSize) {
  OpenMainWindow(700, 400);
  // No screen was ever opened, so 700 x 400 can only have come from the window itself.
  ALL_CloseDrawingScreen();
  EXPECT_EQ(ScreenOpenFlag, 0);
  EXPECT_EQ(DisplayWidth, 700);
  EXPECT_EQ(ScreenHeight, 400);
  EXPECT_EQ(MainWindowHeight, 400);
  EXPECT_FALSE(plat::ScreenOpen());
}

TEST_F(ScreenTest, AScreenThatCannotOpenIsReportedAndLeavesTheFlag) {
  OpenMainWindow(640, 480);
  // Set by hand in place of a size recorded by an earlier close. It has to win over the window's
  // own 640 x 480, with which the open would succeed.
  DisplayWidth = 100000;   // wider than any surface the layer can make
  ScreenHeight = 480;
  // Queued before the call, since the error message is shown and answered inside
  // ALL_OpenDrawingScreen.
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  ALL_OpenDrawingScreen();
  EXPECT_EQ(ScreenOpenFlag, 0);
  EXPECT_FALSE(plat::ScreenOpen());
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Error");
  EXPECT_EQ(plat::ShownDialogs()[0].text, "Can't open windowed screen!");
}

TEST_F(ScreenTest, NoWindowOpensNothingAndSaysNothing) {
  // Unlike a screen that fails to open, a missing window raises no message.
  ALL_OpenDrawingScreen();
  EXPECT_EQ(ScreenOpenFlag, 0);
  EXPECT_FALSE(plat::ScreenOpen());
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

}  // namespace
