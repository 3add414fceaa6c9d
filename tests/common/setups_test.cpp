/*
 * Checks that the settings globals survive a save to a setup JSON file and a load back, and how
 * loading treats values of a wrong type or range and files that do not fit. Tests either save the
 * current globals or write a file by hand, load it, and compare the globals, the return code and
 * the recorded dialogs. ALL_InitialiseGlobals puts the defaults back in between, so a value found
 * after a load came from the file or from a correction. Saving also refreshes "lastsave.json" in
 * the model's folder, which ALL_RestoreLastSetup reads under stricter rules than a normal load.
 */
#include "common/setups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "tracer/trx_state.h"

namespace {

// Gives each test its own program folder, a scripted user interface whose dialogs can be
// inspected, and a fixed local time. TearDown takes the time source and the interface away again,
// so later tests do not inherit them.
class Setups : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // This fixed time makes the saved date predictable: 2026-03-04 05:06:07.
    plat::SetLocalTimeSourceForTest([] { return plat::DateTime{2026, 3, 4, 5, 6, 7, 0}; });
  }
  void TearDown() override {
    plat::SetLocalTimeSourceForTest(nullptr);
    testsupport::EndScriptedUi();
  }
  // Writes a setup file into the model's folder and returns its path.
  std::string Write(const std::string& name, const std::string& json) {
    // The folder call creates the folder when it is missing and returns it with a final separator,
    // so the name can simply be appended.
    const std::string path = ALL_GetSetupsFolder() + name;
    // Only the write uses the native form of the path. The caller gets the backslash form, which
    // is also what the messages show.
    testsupport::WriteAll(plat::NativePath(path), json);
    return path;
  }
  testsupport::ProgramFolder folder_;
};

TEST_F(Setups, FolderPerModelIsMadeWhenMissing) {
  EXPECT_EQ(ALL_GetSetupsFolder(), "setups\\TRX803\\");
  EXPECT_TRUE(plat::IsFolder("setups/TRX803"));
  // The configured location replaces only the root; the active model's name is still appended as a
  // subfolder.
  saveSetupFileLocation = "data\\keep\\";
  activeInstrument = "PKM620";
  EXPECT_EQ(ALL_GetSetupsFolder(), "data\\keep\\PKM620\\");
  EXPECT_TRUE(plat::IsFolder("data/keep/PKM620"));
}

TEST_F(Setups, SaveWritesEveryMemberAndLoadRestoresIt) {
  RibbonShown[163] = 1;
  RibbonShown[649] = 1;
  RibbonShown[793] = 1;
  KeyOrder = 1;
  MetadataOverlayMode = 3;
  maxVoltageID = 6;
  collectorSupplyPolarity = "Negative";
  collectorSupplyPulseLength = 0.0003;
  // In binary this sum is 0.30000000000000004. The file must say 0.3, so it shows that the saved
  // text is rounded.
  stepGeneratorPulseLength = 0.1 + 0.2;
  sampleRate = 50.0;
  decimalPlaces = 5;
  // Kept within the accepted range, because an invalid height would make the load correct other
  // timing values too.
  subGraphHeight = 333;
  utcOffsetHours = -7;
  pkmSampleRate = 2.0;
  upThreshold = 150.25;
  testConfigTemplate = 204;
  // The quotes here and the non-ASCII letter in the title show that text is escaped and encoded in
  // a way the load can undo.
  csvPrefix = "Run \"A\"";
  graphTitle = "2N3904 µ";
  offsetLevelVoltage = -1.5;
  // JSON has no way to write NaN, so this value follows the null path.
  maxCurrent = std::nan("");

  const std::string path = ALL_GetSetupsFolder() + "mine.json";
  EXPECT_EQ(ALL_SaveSetupJson(path), 0);
  const std::string text = testsupport::ReadAll("setups/TRX803/mine.json");
  // One save produces two files with identical bytes: the chosen one and the model's last setup.
  EXPECT_EQ(testsupport::ReadAll("setups/TRX803/lastsave.json"), text);
  ASSERT_FALSE(text.empty());
  size_t lineFeeds = 0, lineEnds = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++lineFeeds;
    // The test for i > 0 keeps text[i - 1] valid when the very first character is a line feed.
    if (i > 0 && text[i - 1] == '\r') ++lineEnds;
  }
  // Without a minimum, a document on a single line would have no line feeds and pass the next
  // comparison with 0 equal to 0.
  EXPECT_GT(lineFeeds, 100u);
  EXPECT_EQ(lineEnds, lineFeeds);  // every line ends in CR LF
  // Whole numbers are written without a decimal point. The comma in the pattern makes sure that
  // nothing follows the 2, such as ".0".
  EXPECT_NE(text.find("\"pkmSampleRate\": 2,"), std::string::npos);
  EXPECT_NE(text.find("\"upThreshold\": 150.25,"), std::string::npos);
  EXPECT_NE(text.find("\"downThreshold\": 5,"), std::string::npos);
  EXPECT_NE(text.find("\"sampleRate\": 50,"), std::string::npos);
  EXPECT_NE(text.find("\"pulseLength\": 0.0003,"), std::string::npos);
  EXPECT_NE(text.find("\"pulseLength\": 0.3,"), std::string::npos);
  EXPECT_NE(text.find("\"maxCurrent\": null,"), std::string::npos);

  plat::Json doc;
  ASSERT_TRUE(plat::ParseJson(text, doc));
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  // Compared as a vector, so the order of the top-level objects is fixed too.
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "instrument", "savedDate", "smorgasbord",
                                            "collectorSupply", "stepGenerator", "timing", "autoRange",
                                            "testConfig", "export", "modes", "directEntry"}));
  EXPECT_EQ(doc["version"], "V26002");
  EXPECT_EQ(doc["instrument"], "TRX803");
  EXPECT_EQ(doc["savedDate"], "2026-03-04 05:06:07");
  EXPECT_EQ(doc["smorgasbord"].size(), 43u);
  // The older name is still understood by the load but is no longer written.
  EXPECT_FALSE(doc["smorgasbord"].contains("RUN"));
  EXPECT_EQ(doc["collectorSupply"].size(), 8u);
  EXPECT_EQ(doc["stepGenerator"].size(), 10u);
  EXPECT_EQ(doc["timing"].size(), 10u);
  EXPECT_EQ(doc["autoRange"].size(), 5u);
  EXPECT_EQ(doc["testConfig"].size(), 4u);
  EXPECT_EQ(doc["export"].size(), 14u);
  EXPECT_EQ(doc["modes"].size(), 4u);
  EXPECT_EQ(doc["directEntry"].size(), 6u);

  // Puts the defaults back, otherwise the checks below would pass on the values still in memory.
  ASSERT_TRUE(ALL_InitialiseGlobals());
  // The return codes differ: a load gives 1 when applied and 0 when refused, while a save gives 0
  // on success and -1 on failure.
  EXPECT_EQ(ALL_LoadSetupJson(path), 1);
  EXPECT_TRUE(plat::ShownDialogs().empty());
  EXPECT_EQ(RibbonShown[163], 1);
  EXPECT_EQ(RibbonShown[793], 1);
  // The test never set this flag itself; the load derives it from the GraphKeys entry of the
  // ribbon.
  EXPECT_EQ(GraphKeysFlag, 1);
  EXPECT_EQ(KeyOrder, 1);
  EXPECT_EQ(MetadataOverlayMode, 3);
  EXPECT_EQ(maxVoltageID, 6);
  EXPECT_EQ(collectorSupplyPolarity, "Negative");
  EXPECT_DOUBLE_EQ(stepGeneratorPulseLength, 0.3);
  EXPECT_EQ(decimalPlaces, 5);
  // The file holds one number of decimal places, and the load applies it to both channels.
  EXPECT_EQ(PKM_DecimalPlacesCh2, 5);
  EXPECT_EQ(subGraphHeight, 333);
  EXPECT_EQ(utcOffsetHours, -7);
  EXPECT_EQ(pkmSampleRate, 2.0);
  EXPECT_EQ(upThreshold, 150.25);
  EXPECT_EQ(testConfigTemplate, 204);
  EXPECT_EQ(csvPrefix, "Run \"A\"");
  EXPECT_EQ(graphTitle, "2N3904 µ");
  EXPECT_EQ(offsetLevelVoltage, -1.5);
  EXPECT_EQ(maxCurrent, 0.0);  // written as null, read back as 0

  // Saving to "lastsave.json" itself leaves that one file.
  EXPECT_EQ(ALL_SaveSetupJson(ALL_GetSetupsFolder() + "lastsave.json"), 0);
  // The folder then holds just mine.json and lastsave.json, with no temporary file left behind.
  EXPECT_EQ(plat::ListFolder("setups/TRX803", "*").size(), 2u);
}

// A setup that cannot be written is said, file by file, and the old file stays.
TEST_F(Setups, AFailedSaveIsReportedAndKeepsTheOldFile) {
  const std::string last = ALL_GetSetupsFolder() + "lastsave.json";
  // The two writes are independent: the chosen path fails, yet the last setup is still written,
  // and a single failure is enough for -1.
  EXPECT_EQ(ALL_SaveSetupJson("no\\such\\folder\\mine.json"), -1);
  EXPECT_TRUE(plat::FileExists(last));  // the model's last setup still got its write

  // The last setup cannot be replaced (a folder stands in its place); the chosen
  // file is written all the same.
  plat::DeleteFile(last);
  // The folder is given a child so that it is not empty and cannot simply give way to a file.
  ASSERT_TRUE(plat::CreateFolders("setups/TRX803/lastsave.json/in-the-way"));
  EXPECT_EQ(ALL_SaveSetupJson(ALL_GetSetupsFolder() + "mine.json"), -1);
  EXPECT_TRUE(plat::FileExists("setups/TRX803/mine.json"));

  std::vector<std::string> boxes;
  for (const plat::ShownDialog& d : plat::ShownDialogs()) boxes.push_back(d.title + " | " + d.text);
  // There is one box for each failed file, in the order of the two saves, and each names the path
  // that failed.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error | Failed to save file: no\\such\\folder\\mine.json",
                                             "Error | Failed to save file: " + last}));
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Error ('ALL_SaveSetupJson') - Failed to save file: " + last),
            std::string::npos);
}

// Each case loads one file over known values and checks the globals it touches.
TEST_F(Setups, LoadConvertsAndCorrectsMembers) {
  // The function before runs after the reset and before the load, so it can plant values that the
  // file does not mention. The function check then shows whether the load kept, converted or
  // corrected them.
  struct Case {
    const char* what;
    const char* json;
    std::function<void()> before;
    std::function<void()> check;
  } cases[] = {
      {"sub-graph height resets every out-of-range timing value only",
       R"({"timing": {"subGraphHeight": 500}})",
       [] {
         // These values are planted out of range in memory, not in the file. The invalid height of
         // 500 in the file is what triggers their correction.
         timebaseIndex = 13;
         yScaleIndex = -1;
         yAxisMode = 4;
         decimationAlgo = 2;
         timeDisplayMode = 9;
         pkmSampleRate = 2.5;
         decimalPlaces = 9;
         upThreshold = 500;
       },
       [] {
         // The height falls back to 120, and the timebase, which may be at most 12, goes from 13
         // to 5.
         EXPECT_EQ(subGraphHeight, 120);
         EXPECT_EQ(timebaseIndex, 5);
         EXPECT_EQ(yScaleIndex, 0);
         EXPECT_EQ(yAxisMode, 0);
         EXPECT_EQ(decimationAlgo, 0);
         EXPECT_EQ(timeDisplayMode, 0);
         EXPECT_EQ(pkmSampleRate, 1.0);
         EXPECT_EQ(decimalPlaces, 9);   // only tested when the file has it
         EXPECT_EQ(upThreshold, 500);   // no "autoRange" object in the file
         // Shows that a timing value outside the correction keeps what it had.
         EXPECT_EQ(sampleRate, 50.0);
       }},
      {"bounds are inclusive",
       R"({"timing": {"subGraphHeight": 400, "timebaseIndex": 12, "yScaleIndex": 27,
           "pkmSampleRate": 0, "decimalPlaces": 3},
           "autoRange": {"upThreshold": 50, "downThreshold": 0.1, "measurementCount": 20,
           "modeChanOne": 0, "modeChanTwo": 1}})",
       [] {},
       [] {
         // These are limits that must be accepted unchanged. For the timebase, 12 passes here
         // while 13 is reset in the case above.
         EXPECT_EQ(subGraphHeight, 400);
         EXPECT_EQ(timebaseIndex, 12);
         EXPECT_EQ(yScaleIndex, 27);
         EXPECT_EQ(pkmSampleRate, 0.0);
         EXPECT_EQ(decimalPlaces, 3);
         EXPECT_EQ(PKM_DecimalPlacesCh2, 3);
         EXPECT_EQ(upThreshold, 50.0);
         EXPECT_EQ(downThreshold, 0.1);
         EXPECT_EQ(measurementCount, 20);
         EXPECT_EQ(modeChanOne, 0);
         EXPECT_EQ(modeChanTwo, 1);
       }},
      {"decimal places out of range give 4 on both channels",
       R"({"timing": {"decimalPlaces": 6}})", [] { PKM_DecimalPlacesCh2 = 5; },
       [] {
         // The 6 is above the limit of 5 and is replaced by 4. Channel 2 held a valid 5 and still
         // changes, because it follows the same member.
         EXPECT_EQ(decimalPlaces, 4);
         EXPECT_EQ(PKM_DecimalPlacesCh2, 4);
       }},
      {"auto-range values out of range",
       R"({"autoRange": {"modeChanOne": 3, "upThreshold": true, "downThreshold": 60,
           "measurementCount": 1}})",
       [] { modeChanTwo = -4; },
       [] {
         EXPECT_EQ(modeChanOne, 0);
         EXPECT_EQ(modeChanTwo, 0);  // out of range from elsewhere: reset too
         // The boolean first converts to 1, which is below the accepted range, so the threshold
         // becomes 101 instead of 1.
         EXPECT_EQ(upThreshold, 101.0);
         // The 60 is too high and becomes 5, and a measurement count of 1 is too low and also
         // becomes 5.
         EXPECT_EQ(downThreshold, 5.0);
         EXPECT_EQ(measurementCount, 5);
       }},
      {"older RUN name wins over RUNSTOP; GraphKeys also sets the flag",
       R"({"smorgasbord": {"RUNSTOP": 1, "RUN": 0, "GraphKeys": 0, "CSV": 1}})", [] {},
       [] {
         // The file gives RUNSTOP as 1 and RUN as 0, and the 0 is what remains.
         EXPECT_EQ(RibbonShown[163], 0);
         EXPECT_EQ(RibbonShown[649], 0);
         EXPECT_EQ(GraphKeysFlag, 0);
         EXPECT_EQ(RibbonShown[28], 1);
       }},
      {"type conversions",
       R"({"collectorSupply": {"maxVoltageID": 2.9, "maxCurrentID": -2.9, "maxPowerLimitID": true,
           "resistorMode": "3", "pulseLength": 1, "polarity": 5},
           "stepGenerator": {"steps": false, "pulseLength": [1]},
           "timing": {"pkmSampleRate": 2.7},
           "export": {"csvPrefix": 5, "pngPrefix": null}})",
       [] {},
       [] {
         // Fractions are cut towards zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
         EXPECT_EQ(maxVoltageID, 2);
         EXPECT_EQ(maxCurrentID, -2);
         EXPECT_EQ(maxPowerLimitID, 1);
         // Text is not parsed as a number, so "3" gives 0 and not 3.
         EXPECT_EQ(resistorMode, 0);
         EXPECT_EQ(collectorSupplyPulseLength, 1.0);
         // A text member that holds a number or null becomes empty text instead of keeping its
         // earlier value.
         EXPECT_EQ(collectorSupplyPolarity, "");
         EXPECT_EQ(stepGeneratorSteps, 0);
         // An array gives 0 for a numeric member.
         EXPECT_EQ(stepGeneratorPulseLength, 0.0);
         // This rate is cut to a whole number on loading even though it is stored as a
         // floating-point value, so 2.7 becomes 2.
         EXPECT_EQ(pkmSampleRate, 2.0);
         EXPECT_EQ(csvPrefix, "");
         EXPECT_EQ(pngPrefix, "");
         EXPECT_EQ(pngAutoName, "No");  // absent members stay
       }},
      {"an object of another type is skipped", R"({"timing": 7, "modes": {"graphTitle": "T"}})",
       [] { subGraphHeight = 999; },
       [] {
         // The 999 is out of range but survives, because skipping the object also skips its range
         // checks. The other objects in the file are still applied.
         EXPECT_EQ(subGraphHeight, 999);
         EXPECT_EQ(graphTitle, "T");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the defaults, so corrections made by one case cannot hide a fault in
    // the next.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    c.before();
    EXPECT_EQ(ALL_LoadSetupJson(Write("case.json", c.json)), 1);
    c.check();
  }
  // Conversions and corrections are silent; no case may bring up a message.
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

// A refused load returns 0, shows exactly one message and leaves the settings alone. The cases
// cover a missing file, broken JSON, a top level that is not an object, and two instrument names
// that do not match, one of them only in letter case.
TEST_F(Setups, RefusedFilesChangeNothing) {
  struct Case {
    const char* name;
    const char* json;   // nullptr: no file
    const char* message;
  } cases[] = {
      {"missing.json", nullptr, "Failed to load setup file: setups\\TRX803\\missing.json"},
      {"broken.json", "{\"timing\": {", "Failed to load setup file: setups\\TRX803\\broken.json"},
      {"array.json", "[1, 2]", "Failed to load setup file: setups\\TRX803\\array.json"},
      {"case.json", R"({"instrument": "trx803", "timing": {"subGraphHeight": 200}})",
       "This setup was saved for a different instrument (trx803). Cannot load."},
      {"other.json", R"({"instrument": "PKM600", "timing": {"subGraphHeight": 200}})",
       "This setup was saved for a different instrument (PKM600). Cannot load."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shown dialogs accumulate, so the list is cleared to let each case count its own single box.
    plat::ClearShownDialogs();
    const std::string path = c.json ? Write(c.name, c.json) : ALL_GetSetupsFolder() + c.name;
    // The answer has to be queued before the load, which brings up the box; the box then counts as
    // expected.
    plat::ScriptAnswerMessage(plat::kAnswerOk);
    EXPECT_EQ(ALL_LoadSetupJson(path), 0);
    // Still the default, although two of the files ask for 200.
    EXPECT_EQ(subGraphHeight, 120);
    ASSERT_EQ(plat::ShownDialogs().size(), 1u);
    EXPECT_EQ(plat::ShownDialogs()[0].kind, "message");
    EXPECT_EQ(plat::ShownDialogs()[0].title, "Load Setup");
    EXPECT_EQ(plat::ShownDialogs()[0].text, c.message);
    EXPECT_FALSE(plat::ShownDialogs()[0].unexpected);
  }
}

TEST_F(Setups, LastSaveIsRestoredOnlyForItsOwnModel) {
  const std::string noModel = R"({"timing": {"subGraphHeight": 200}})";
  Write("lastsave.json", noModel);
  // The file names no instrument, which is enough for the restore to refuse it, while a normal
  // load accepts it a few lines below.
  EXPECT_EQ(ALL_RestoreLastSetup(), 0);
  EXPECT_EQ(subGraphHeight, 120);
  // The Load Setup button applies the same file.
  EXPECT_EQ(ALL_LoadSetupJson(ALL_GetSetupsFolder() + "lastsave.json"), 1);
  EXPECT_EQ(subGraphHeight, 200);

  Write("lastsave.json", R"({"instrument": "TRX803", "timing": {"subGraphHeight": 250}})");
  EXPECT_EQ(ALL_RestoreLastSetup(), 1);
  EXPECT_EQ(subGraphHeight, 250);

  // Four files that must be refused: a name in the wrong letter case, a number in place of the
  // name, an empty file and JSON that breaks off.
  for (const char* other : {R"({"instrument": "trx803", "timing": {"subGraphHeight": 90}})",
                            R"({"instrument": 803, "timing": {"subGraphHeight": 90}})", "", "{"}) {
    Write("lastsave.json", other);
    EXPECT_EQ(ALL_RestoreLastSetup(), 0) << other;
  }
  // The 250 from the last successful restore is still there, so neither file asking for 90 was
  // applied even in part.
  EXPECT_EQ(subGraphHeight, 250);
  EXPECT_TRUE(plat::ShownDialogs().empty());  // the restore never shows a box
}

}  // namespace
