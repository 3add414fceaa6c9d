// A signature analyser through the shell: its start-up builds the menu and starts the
// comms thread, the main loop hands each menu event over once, and the quit path ends
// the thread.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/files.h"
#include "platform/ui_menus.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_state.h"

namespace {

using apptest::AppTest;

TEST_F(AppTest, SignatureAnalyserMenuEventsArriveOnceAndItsThreadEndsWithTheProgram) {
  testsupport::WriteAll("developermode.txt", "");
  StoreModel("SGX540");
  ASSERT_EQ(ALL_StartProgram(), 1);
  ASSERT_EQ(activeInstrument, "SGX540");
  EXPECT_TRUE(plat::MenuExists(kSgxMenu));
  EXPECT_TRUE(plat::FileExists("SGX_settings.txt"));
  EXPECT_EQ(plat::WindowInnerWidth(26), 1545);
  EXPECT_EQ(plat::WindowInnerHeight(26), 725);
  EXPECT_TRUE(SGX_CommsWorker.IsRunning());

  // A switch that one menu event flips: handed over twice, it would flip back.
  plat::ScriptChooseMenuItem(kSgxMenu, 5193);
  ASSERT_TRUE(RunPassesUntil([] { return plat::ScriptStepsLeft() == 0; }));
  for (int pass = 0; pass < 5; ++pass) ALL_RunMainLoopPass();
  EXPECT_EQ(SGX_AllowSignatureOverwrite, 1);
  EXPECT_TRUE(plat::MenuItemChecked(kSgxMenu, 5193));

  ALL_EndProgram();
  EXPECT_FALSE(SGX_CommsWorker.IsRunning());
  EXPECT_FALSE(SGX_CommsWorker.Started());
}

}  // namespace
