// "SGX_settings.txt" at start-up: defaults, the lookup rules, the test plan's fallback
// and the colours that come back.
#include "signature/sgx_settings.h"

#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/ui_extras.h"
#include "sgx_fixture.h"

namespace {

using sgxtest::SgxTest;

// Compared byte for byte with the file, so the order of the lines and the CRLF ends count as much
// as the values. The current plan is also the first of the eight recent ones.
const std::string kDefaultLines =
    "SGX_Mode=Advanced\r\n"
    "SGX_DisplayView=2miniscopes+PCB+TestTree+BadTree\r\n"
    "SGX_TestPlanFileName=testplans\\demo_A.ept\r\n"
    "SGX_TestPlanFileNameRecent1=testplans\\demo_A.ept\r\n"
    "SGX_TestPlanFileNameRecent2=testplans\\demo_B.ept\r\n"
    "SGX_TestPlanFileNameRecent3=testplans\\demo_C.ept\r\n"
    "SGX_TestPlanFileNameRecent4=testplans\\demo_D.ept\r\n"
    "SGX_TestPlanFileNameRecent5=testplans\\demo_E.ept\r\n"
    "SGX_TestPlanFileNameRecent6=testplans\\demo_F.ept\r\n"
    "SGX_TestPlanFileNameRecent7=testplans\\demo_G.ept\r\n"
    "SGX_TestPlanFileNameRecent8=testplans\\demo_H.ept\r\n"
    "SGX_Scope1GraticuleMode=On\r\n"
    "SGX_GoldenVsLiveThreshold=1.50%\r\n"
    "SGX_SignatureCaptureDelay=10 cycles\r\n"
    "SGX_OpenCircuitDetectThreshold=0.50%\r\n"
    "SGX_StableSignatureDetectThreshold=1.00%\r\n";

// Colours are stored as decimal numbers, while the checks below use hexadecimal: 1052688 is
// 0x101010, 42495 is 0x00A5FF and 7371891 is 0x707C73. These lines follow directly after the ones
// above in a new file.
const std::string kDefaultColourLines =
    "SGX_ColourScope1Background=0\r\n"
    "SGX_ColourScope1Outline=34816\r\n"
    "SGX_ColourScope1Graticule=34816\r\n"
    "SGX_ColourScope1Text=16777215\r\n"
    "SGX_ColourScopeXCrosshair=34816\r\n"
    "SGX_ColourScopeXTraceLiveSig=255\r\n"
    "SGX_ColourScopeXTraceGoldenSig=42495\r\n"
    "SGX_ColourScopeXTraceDUTSig=16711680\r\n"
    "SGX_ColourBackground=1052688\r\n"
    "SGX_ColourPanel=7371891\r\n"
    "SGX_ColourPanelWindow=2228224\r\n"
    "SGX_ColourPanelText=16777215\r\n"
    "SGX_ColourHeader=0\r\n"
    "SGX_ColourHeaderText=34816\r\n";

class SgxSettingsTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that function, so without this check the
    // window would be opened on a half-built fixture.
    if (HasFatalFailure()) return;
    OpenMainWindow();
  }
};

TEST_F(SgxSettingsTest, FirstStartWritesTheDefaultsAndAnEmptyDemonstrationPlan) {
  SGX_LoadSettings();

  EXPECT_EQ(testsupport::ReadAll("SGX_settings.txt"), kDefaultLines + kDefaultColourLines);
  EXPECT_TRUE(plat::IsFolder("testplans"));
  // The new plan consists of separators alone, without even a line end.
  EXPECT_EQ(testsupport::ReadAll("testplans/demo_A.ept"), std::string(576, ','));
  EXPECT_TRUE(plat::FileExists("settings/system_settings.json"));
  EXPECT_EQ(SGX_TestPlanFileName, "testplans\\demo_A.ept");
  EXPECT_EQ(SGX_PcbImageLoaded, "");
  // The same value as the default SGX_ColourBackground line, which shows that start-up also paints
  // the window.
  EXPECT_EQ(plat::WindowColour(kMainWindow), 0x101010);
  // Start-up only raises these requests; the layout and the sending are left to the periodic
  // procedure.
  EXPECT_EQ(SGX_ApplySettingsPending, 1);
  EXPECT_EQ(SGX_SendSettingsRequest, 1);
  EXPECT_EQ(SGX_ScopeRedrawFlag, 1);
  EXPECT_EQ(SGX_LastPortState, 99);

  // A second start reads them back and adds nothing.
  SGX_LoadSettings();
  EXPECT_EQ(testsupport::ReadAll("SGX_settings.txt"), kDefaultLines + kDefaultColourLines);
}

TEST_F(SgxSettingsTest, StoredLinesAndWhatStartUpMakesOfThem) {
  struct Case {
    const char* what;
    std::string file;
    // A function and not an expected value, since each case looks at different globals and they
    // hold the result only after the load.
    std::function<void()> check;
  } cases[] = {
      {"a key in lower case", "sgx_mode=Basic\r\n", [] { EXPECT_EQ(SGX_Mode, "Basic"); }},
      {"the later of two lines", "SGX_Mode=Basic\r\nSGX_Mode=Basic-Auto\r\n",
       [] { EXPECT_EQ(SGX_Mode, "Basic-Auto"); }},
      {"a value is taken as it stands", "SGX_GoldenVsLiveThreshold=7.25%\r\n",
       [] { EXPECT_EQ(SGX_GoldenVsLiveThreshold, "7.25%"); }},
      {"the crosshair lasts for the session only", "SGX_Scope1CrosshairMode=Off\r\n",
       [] { EXPECT_EQ(SGX_Scope1CrosshairMode, "On"); }},
      {"a deleted plan falls back to the demonstration plan",
       "SGX_TestPlanFileName=testplans\\gone.ept\r\n",
       [] { EXPECT_EQ(SGX_TestPlanFileName, "testplans\\demo_A.ept"); }},
      {"a plan that exists is kept", "SGX_TestPlanFileName=testplans\\mine.ept\r\n",
       [] { EXPECT_EQ(SGX_TestPlanFileName, "testplans\\mine.ept"); }},
      {"a stored colour comes back, also to the main window", "SGX_ColourBackground=255\r\n", [] {
         EXPECT_EQ(SGX_ColourBackground, 255);
         // The setting and the window are checked separately, because the colour could be read
         // back without reaching the window.
         EXPECT_EQ(plat::WindowColour(kMainWindow), 255);
       }},
      {"a stored colour that is none keeps the start-up colour",
       "SGX_ColourScopeXTraceGoldenSig=orange\r\nSGX_ColourPanel=16777216\r\n", [] {
         // The text is no number at all, and 16777216 below is 0xFFFFFF plus one, just beyond the
         // largest colour. Both leave the default in place instead of becoming 0 or being cut to
         // fit.
         EXPECT_EQ(SGX_ColourScopeXTraceGoldenSig, 0x00A5FF);
         EXPECT_EQ(SGX_ColourPanel, 0x707C73);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a value loaded by the previous case could pass for the result of the current
    // one.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    testsupport::WriteAll("SGX_settings.txt", c.file);
    // Needed by the case whose plan exists. The file gone.ept is not created, so that case has to
    // fall back.
    testsupport::WriteAll("testplans/mine.ept", "1,2,3");
    SGX_LoadSettings();
    c.check();
    // Lines of keys the start-up reads are appended after the stored ones.
    const std::string file = testsupport::ReadAll("SGX_settings.txt");
    // Only the beginning is compared, as missing keys are added behind it. The stored part must
    // stay unchanged, even a repeated key, an unusable colour or a plan that was replaced in
    // memory.
    EXPECT_EQ(file.substr(0, c.file.size()), c.file);
  }
}

}  // namespace
