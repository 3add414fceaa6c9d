// Start-up of the program in a temporary program folder: settings, the model's title
// and set-up, the main window, and the restore of "lastsave.json".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "app/model_table.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/setup_instrument.h"

namespace {

using apptest::AppTest;

TEST_F(AppTest, StartsWithoutSettingsAsCurveTracerAndWritesTheDefaults) {
  ASSERT_EQ(ALL_StartProgram(), 1);

  EXPECT_TRUE(plat::FileExists("settings/system_settings.json"));
  EXPECT_EQ(ReadJson("settings/system_settings.json")["general"]["activeInstrument"], "TRX803");
  EXPECT_EQ(activeInstrument, "TRX803");
  EXPECT_EQ(MainWindowTitle, "ZELO 26.006 by Korvalen - TRX803 Curve Tracer");
  EXPECT_EQ(plat::WindowTitle(26), MainWindowTitle);
  EXPECT_EQ(HelpMarkdownFile, "help/TRX803_manual.md");
  EXPECT_EQ(plat::WindowInnerWidth(26), 1400);
  EXPECT_EQ(plat::WindowInnerHeight(26), 900);

  // The set-up opened the screen at the window's size.
  EXPECT_EQ(ScreenOpenFlag, 1);
  EXPECT_TRUE(plat::ScreenOpen());
  EXPECT_EQ(DisplayWidth, 1400);
  EXPECT_EQ(ScreenHeight, 900);
  EXPECT_EQ(plat::ScreenWidth(), 1400);

  // The curve tracer's set-up: its calibration file and ribbon.
  EXPECT_EQ(CalibrationFileName, "settings/TRX803_cal.txt");
  EXPECT_EQ(RibbonShown[10], 1);    // Connect
  EXPECT_EQ(RibbonShown[586], 0);   // Key X
  EXPECT_EQ(RibbonShown[136], 1);   // high voltage
  EXPECT_EQ(RibbonShown[208], 1);   // NPN
  EXPECT_EQ(RibbonShown[280], 0);   // N-DEPL
  EXPECT_EQ(RibbonShown[757], 0);   // gang range: picoammeter only
  EXPECT_EQ(GraphKeysFlag, 1);
  EXPECT_EQ(CursorMeasurements, 1);
  EXPECT_EQ(KeyOrder, 0);
  // Without the instrument's calibration yet, the set-up says so.
  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Cannot find calibration file");
}

// A settings file that does not parse is kept aside and the defaults take over: the
// user hears it once, in a box over the window before the model's own boxes, naming
// the file and where the old one was kept. The next start finds a good file again.
TEST_F(AppTest, ADamagedSettingsFileIsToldOnceAtStartUp) {
  testsupport::WriteAll("settings/system_settings.json", R"({"general": {"activeInstrument": "PKM6)");
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(activeInstrument, "TRX803");
  const std::vector<plat::ShownDialog> shown = plat::ShownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Settings back to their defaults");
  EXPECT_EQ(shown[0].icon, plat::MessageIcon::Warning);
  const std::string file = plat::WorkingFolder() + "settings/system_settings.json";
  EXPECT_NE(shown[0].text.find(file + " is damaged"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find("kept as " + file + ".bad-"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[1].title, "Cannot find calibration file");

  ALL_EndProgram();
  plat::ClearShownDialogs();
  ASSERT_EQ(ALL_StartProgram(), 1);
  const std::vector<plat::ShownDialog> again = plat::ShownDialogs();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].title, "Cannot find calibration file");
}

// The stored name decides the title, the help file and the set-up; the program then
// runs under the model's own upper-case name, whatever the stored spelling.
TEST_F(AppTest, StoredModelChoosesTitleHelpAndSetUp) {
  struct Case {
    const char* stored;
    const char* model;
    const char* title;
    const char* help;
  };
  const Case cases[] = {
      {"TRX876", "TRX803", "ZELO 26.006 by Korvalen - TRX803 Curve Tracer", "help/TRX803_manual.md"},
      {"trx803", "TRX803", "ZELO 26.006 by Korvalen - TRX803 Curve Tracer", "help/TRX803_manual.md"},
      {"", "TRX803", "ZELO 26.006 by Korvalen - TRX803 Curve Tracer", "help/TRX803_manual.md"},
      {"pkm620", "PKM620", "ZELO 26.006 by Korvalen - PKM620 Dual Source Picoammeter",
       "help/PKM_manual.md"},
      {"PKM810", "PKM810", "ZELO 26.006 by Korvalen - PKM810 HV Source-Picoammeter",
       "help/TRX803_manual.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StoreModel(c.stored);
    ASSERT_EQ(ALL_StartProgram(), 1);
    EXPECT_EQ(activeInstrument, c.model);
    EXPECT_EQ(MainWindowTitle, c.title);
    EXPECT_EQ(plat::WindowTitle(26), c.title);
    EXPECT_EQ(HelpMarkdownFile, c.help);
    ALL_EndProgram();
  }
}

TEST_F(AppTest, LowerCaseStoredPicoammeterGetsItsOwnRibbonAndRedraw) {
  // The set-up and the redraw compare the name exactly: "pkm620" must reach them as
  // "PKM620", or the display would stay blank.
  StoreModel("pkm620");
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(CalibrationFileName, "settings/PKM620_cal.txt");
  EXPECT_EQ(RibbonShown[757], 1);   // gang range
  EXPECT_EQ(RibbonShown[181], 1);   // pause
  EXPECT_EQ(RibbonShown[136], 0);   // high voltage hidden
  EXPECT_EQ(ALL_RunRedrawChain(), 1);
}

TEST_F(AppTest, DeveloperModelsNeedTheDeveloperMarker) {
  StoreModel("SGX540");
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(DeveloperModeFlag, 0);
  EXPECT_EQ(activeInstrument, "TRX803");
  ALL_EndProgram();

  testsupport::WriteAll("developermode.txt", "");
  StoreModel("SGX540");
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(DeveloperModeFlag, 1);
  EXPECT_EQ(activeInstrument, "SGX540");
  EXPECT_EQ(MainWindowTitle, "ZELO 26.006 by Korvalen - SGX540 Analog Signature Analyser");
  EXPECT_EQ(HelpMarkdownFile, "help/SGX_manual.md");
  EXPECT_EQ(CalibrationFileName, "settings/SGX_cal.txt");
  EXPECT_EQ(RibbonShown[496], 1);   // comms readout
  EXPECT_EQ(RibbonShown[82], 0);    // cursor X
}

// A close of the main window that comes between its creation and the main loop's
// first pass (a user quick on the close box while the program starts) is not lost:
// the first pass ends the program, for every model.
TEST_F(AppTest, ACloseBeforeTheFirstPassEndsTheProgramInThatPass) {
  testsupport::WriteAll("developermode.txt", "");  // every model may start
  for (const char* model : {"TRX803", "PKM600", "PKM620", "PWX70", "PWX700", "SGX500", "TCX210"}) {
    SCOPED_TRACE(model);
    StoreModel(model);
    ASSERT_EQ(ALL_StartProgram(), 1);
    plat::ScriptCloseWindow(26);  // the window system's close, delivered at the first wait
    EXPECT_EQ(ALL_RunMainLoopPass(), 1);
    EXPECT_EQ(QuitFlag, 1);
    ALL_EndProgram();
    plat::ClearScript();
  }
}

// "lastsave.json" is applied only when it is not empty, parses, and was saved for the
// active model; otherwise nothing is restored and nothing is shown. The test member
// is Key X (id 586), which the set-up hides.
TEST_F(AppTest, LastSaveIsRestoredOnlyForTheSameModel) {
  struct Case {
    const char* content;
    int64_t keyX;
  };
  const Case cases[] = {
      {R"({"instrument": "TRX803", "smorgasbord": {"KeyX": 1}})", 1},
      {R"({"instrument": "PKM600", "smorgasbord": {"KeyX": 1}})", 0},
      {R"({"instrument": "trx803", "smorgasbord": {"KeyX": 1}})", 0},
      {R"({"smorgasbord": {"KeyX": 1}})", 0},
      {"{ broken", 0},
      {"", 0},
  };
  testsupport::WriteAll("settings/TRX803_cal.txt", "0\r\n");  // no box about a missing one
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    testsupport::WriteAll("setups/TRX803/lastsave.json", c.content);
    ASSERT_EQ(ALL_StartProgram(), 1);
    EXPECT_EQ(RibbonShown[586], c.keyX);
    EXPECT_TRUE(plat::ShownDialogs().empty());
    ALL_EndProgram();
    plat::ClearShownDialogs();
  }
}

class AppWithAssetsTest : public AppTest {
 protected:
  AppWithAssetsTest() : AppTest(true) {}
};

TEST_F(AppWithAssetsTest, StartUpBuildsTheWatermarkAndThePanelIcons) {
  ASSERT_EQ(ALL_StartProgram(), 1);
  ASSERT_TRUE(plat::ImageExists(2261));
  EXPECT_EQ(plat::ImageWidth(2261), 42);
  EXPECT_EQ(plat::ImageHeight(2261), 42);
  for (int64_t image : {2154, 2155, 2229, 1600, 1601}) EXPECT_TRUE(plat::ImageExists(image)) << image;
}

TEST_F(AppTest, ExportNumbersContinueFromTheFilesPresent) {
  testsupport::WriteAll("settings/system_settings.json",
                        R"({"csv": {"fileLocation": "out/", "prefix": "run"},
                            "png": {"fileLocation": "pics/", "prefix": "shot"}})");
  testsupport::WriteAll("out/run00007.csv", "x");
  testsupport::WriteAll("out/RUN00012.CSV", "x");
  testsupport::WriteAll("pics/shot00003.png", "x");
  ASSERT_EQ(ALL_StartProgram(), 1);
  EXPECT_EQ(CsvExportNumber, 12);
  EXPECT_EQ(PngNextNumber, 3);
}

// A save killed between its temporary file and the rename leaves that file behind;
// start-up removes such files of the program's stores, but neither one that a live
// writer holds nor any other file.
TEST_F(AppTest, StartUpRemovesTheTemporaryFilesOfUnfinishedSaves) {
  const std::vector<std::string> stale = {
      "settings/system_settings.json.tmp-Ab12Cd", "settings/comports.txt.tmp-000000",
      "setups/TRX803/lastsave.json.tmp-zzZZ99", "SGX_settings.txt.tmp-Q1w2E3",
      "results/Export_0002.csv.tmp-Xy7890"};
  const std::vector<std::string> others = {"settings/notes.tmp-1", "results/Export_0001.csv",
                                           "settings/a.tmp-abcde", "settings/b.tmp-abc-ef"};
  for (const std::string& name : stale) testsupport::WriteAll(name, "half a save");
  for (const std::string& name : others) testsupport::WriteAll(name, "kept");
  const std::string held = "settings/held.json.tmp-HeLd01";
  testsupport::WriteAll(held, "being written");
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  ASSERT_EQ(ALL_StartProgram(), 1);
  for (const std::string& name : stale) EXPECT_FALSE(plat::FileExists(name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(plat::FileExists(name)) << name;
  EXPECT_TRUE(plat::FileExists(held));
  ::close(fd);
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Removed 5 temporary file(s) left by saves that did not end"),
            std::string::npos);
}

}  // namespace

// The first redraw saves the settings; the active model's nicknames must survive it.
TEST_F(AppTest, TheActiveModelsNicknamesSurviveTheFirstSettingsSave) {
  testsupport::WriteAll("settings/system_settings.json",
                        R"({"general": {"activeInstrument": "TRX803"},
                            "channelNicknames": {"TRX803": {"CH1": "Collector"}, "PKM600": {"CH1": "Input"}}})");
  ASSERT_EQ(ALL_StartProgram(), 1);
  ASSERT_TRUE(RunPassesUntil([] { return PreviousLanguage == language; }));
  const plat::Json nick = ReadJson("settings/system_settings.json")["channelNicknames"];
  EXPECT_EQ(nick["TRX803"]["CH1"], "Collector");
  EXPECT_EQ(nick["PKM600"]["CH1"], "Input");
}
