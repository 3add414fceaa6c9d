// The "Display Colours" window driven by a script: chooser, cancel, defaults, the dark
// set, what is stored, and how the window ends.
#include "signature/sgx_colours.h"

#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/ui_extras.h"
#include "sgx_fixture.h"
#include "signature/sgx_settings.h"

namespace {

using sgxtest::SgxTest;

constexpr int64_t kGolden = 6, kDut = 7, kBackground = 8, kPanelWindow = 10, kHeaderText = 13;

class SgxColoursTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    if (HasFatalFailure()) return;
    OpenMainWindow();
    SGX_LoadSettings();   // the file holds the fourteen colour keys
    SGX_PanelRedrawFlag = 0;
    SGX_ScopeRedrawFlag = 0;
  }

  static int64_t SwatchPixel(int64_t row) {
    if (!plat::StartDrawing(plat::ImageTarget(kSgxSwatchImage + row))) return -1;
    const int64_t colour = plat::Point(50, 10);
    plat::StopDrawing();
    return colour;
  }

  static bool Holds(const std::string& line) {
    return testsupport::ReadAll("SGX_settings.txt").find(line + "\r\n") != std::string::npos;
  }
};

TEST_F(SgxColoursTest, ChosenAndDefaultColoursAreStoredAtOnce) {
  plat::ScriptClickGadget(kSgxColourButton + kGolden);
  plat::ScriptAnswerColour(0x123456);
  plat::ScriptClickGadget(kSgxColourButton + kDut);
  plat::ScriptAnswerColour(-1);   // cancelled
  plat::ScriptClickGadget(kSgxDefaultButton + kPanelWindow);
  plat::ScriptCloseWindow(kSgxColoursWindow);

  SGX_ColoursWindow();

  EXPECT_FALSE(plat::WindowExists(kSgxColoursWindow));
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  // The chooser starts at the row's colour.
  ASSERT_EQ(plat::ShownDialogs().size(), 2u);
  EXPECT_EQ(plat::ShownDialogs()[0].defaultText, std::to_string(0x00A5FF));
  EXPECT_EQ(plat::ShownDialogs()[1].defaultText, std::to_string(0xFF0000));

  EXPECT_EQ(SGX_ColourScopeXTraceGoldenSig, 0x123456);
  EXPECT_EQ(SGX_ColourScopeXTraceDUTSig, 0xFF0000);
  EXPECT_EQ(SGX_ColourPanelWindow, 0x7F1236);
  EXPECT_TRUE(Holds("SGX_ColourScopeXTraceGoldenSig=" + std::to_string(0x123456)));
  EXPECT_TRUE(Holds("SGX_ColourPanelWindow=" + std::to_string(0x7F1236)));
  EXPECT_TRUE(Holds("SGX_ColourScopeXTraceDUTSig=" + std::to_string(0xFF0000)));
  EXPECT_EQ(SwatchPixel(kGolden), 0x123456);
  EXPECT_EQ(SwatchPixel(kPanelWindow), 0x7F1236);
  EXPECT_EQ(SGX_PanelRedrawFlag, 1);
  EXPECT_EQ(SGX_ScopeRedrawFlag, 1);

  // They come back at the next start.
  ASSERT_TRUE(ALL_InitialiseGlobals());
  SGX_LoadSettings();
  EXPECT_EQ(SGX_ColourScopeXTraceGoldenSig, 0x123456);
  EXPECT_EQ(SGX_ColourPanelWindow, 0x7F1236);
}

TEST_F(SgxColoursTest, CancelAloneStoresNothing) {
  const std::string before = testsupport::ReadAll("SGX_settings.txt");
  plat::ScriptClickGadget(kSgxColourButton + kBackground);
  plat::ScriptAnswerColour(-1);
  plat::ScriptCloseWindow(kSgxColoursWindow);
  SGX_ColoursWindow();
  EXPECT_EQ(testsupport::ReadAll("SGX_settings.txt"), before);
  EXPECT_EQ(SGX_ColourBackground, 0x101010);
  EXPECT_EQ(SGX_PanelRedrawFlag, 0);
  EXPECT_EQ(SGX_ScopeRedrawFlag, 0);
}

TEST_F(SgxColoursTest, DefaultsAndTheDarkSetAreTwoDifferentSets) {
  for (int64_t row : {kGolden, kDut, kPanelWindow}) plat::ScriptClickGadget(kSgxDefaultButton + row);
  plat::ScriptCloseWindow(kSgxColoursWindow);
  SGX_ColoursWindow();
  EXPECT_EQ(SGX_ColourScopeXTraceGoldenSig, 0xFF0000);
  EXPECT_EQ(SGX_ColourScopeXTraceDUTSig, 0x00FFFF);
  EXPECT_EQ(SGX_ColourPanelWindow, 0x7F1236);

  plat::ScriptClickGadget(kSgxDarkModeButton);
  plat::ScriptCloseWindow(kSgxColoursWindow);
  SGX_ColoursWindow();
  for (int64_t row = 0; row < kSgxColourCount; ++row) {
    SCOPED_TRACE(kSgxColourRows[row].key);
    EXPECT_EQ(*kSgxColourRows[row].colour, kSgxColourRows[row].dark);
    EXPECT_TRUE(Holds(std::string(kSgxColourRows[row].key) + "=" + std::to_string(kSgxColourRows[row].dark)));
    EXPECT_EQ(SwatchPixel(row), kSgxColourRows[row].dark);
  }
  // The dark set is not the start-up set.
  EXPECT_EQ(SGX_ColourScopeXTraceGoldenSig, 0x00D7FF);
  EXPECT_EQ(SGX_ColourBackground, 0x2E362E);
  EXPECT_EQ(SGX_ColourHeaderText, 0x00A5FF);
  EXPECT_NE(kSgxColourRows[kHeaderText].initial, kSgxColourRows[kHeaderText].dark);
}

TEST_F(SgxColoursTest, AnotherProgramWindowTakingTheFocusClosesTheWindow) {
  plat::ScriptActivateWindow(kSgxColoursWindow);
  plat::ScriptCloseWindow(kMainWindow);   // meant for the main loop
  plat::ScriptActivateWindow(kMainWindow);
  // Steps that do nothing, then a close: should the focus change not end the window,
  // the close does, and the steps left over tell.
  for (int i = 0; i < 300; ++i) plat::ScriptMouseAt(99999, plat::kEventLeftButtonDown, 0, 0);
  plat::ScriptCloseWindow(kSgxColoursWindow);

  SGX_ColoursWindow();

  EXPECT_FALSE(plat::WindowExists(kSgxColoursWindow));
  EXPECT_GT(plat::ScriptStepsLeft(), 0u);
  // The main window's close request is still there for the main loop.
  plat::ClearScript();
  bool closeKept = false;
  for (int64_t e; !closeKept && (e = plat::WaitEvent(1)) != 0;) {
    closeKept = e == plat::kEventClose && plat::EventWindow() == kMainWindow;
  }
  EXPECT_TRUE(closeKept);
}

}  // namespace
