/*
 * Checks loading and saving of the settings file through the program's global variables: a test
 * writes JSON or sets globals, calls load or save, and then compares the globals, the file and the
 * log. Globals are put back to their defaults between cases, because a load leaves what the file
 * does not mention as it was. The later tests cover files that are damaged, unreadable or
 * unwritable and a token that cannot be protected, where the user's stored data has to survive a
 * save. The secret key lies in the test's own folder, so a test can spoil it without touching
 * another.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>

#include "common/common_state.h"
#include "app/globals.h"
#include "core/core_state.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_state.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/secret.h"
#include "platform/clock.h"
#include "tracer/trx_state.h"
#include "support/child_process.h"
#include "support/program_folder.h"

namespace {

// folder_ is built before SetUp and destroyed after TearDown, so both run while the folder exists.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running on half-set globals.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // The path is joined without a separator, so Path() has to end with one.
    plat::SetSecretKeyFileForTest(folder_.Path() + "secret.key");
    plat::CreateFolder("settings");
  }
  void TearDown() override {
    // The key path and the clock are process-wide; left set, they would reach into the next test,
    // and the key path would name a folder that is gone.
    plat::SetSecretKeyFileForTest("");
    plat::SetLocalTimeSourceForTest(nullptr);
  }

  static void WriteSettings(const std::string& json) { testsupport::WriteAll(kSystemSettingsFile, json); }
  static plat::Json ReadSettings() {
    plat::Json doc;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failure
    // the caller goes on with whatever doc holds.
    EXPECT_TRUE(plat::LoadJsonFile(kSystemSettingsFile, doc));
    return doc;
  }

  testsupport::ProgramFolder folder_;
};

TEST_F(SettingsTest, MissingOrBrokenFileLoadsNothingAndSaveWritesTheDefaults) {
  // Empty, malformed and cut-off text all count as a failed load, which returns 0.
  for (const char* content : {"", "{ not json", "[1, 2"}) {
    WriteSettings(content);
    // A value other than the default TRX803, so that a failed load which reset the globals would
    // be noticed.
    activeInstrument = "PKM600";
    EXPECT_EQ(ALL_LoadSystemSettings(), 0) << content;
    EXPECT_EQ(activeInstrument, "PKM600");
  }
  plat::DeleteFile(kSystemSettingsFile);
  EXPECT_EQ(ALL_LoadSystemSettings(), 0);
  plat::CreateFolder(kSystemSettingsFile);  // a folder in its place
  EXPECT_EQ(ALL_LoadSystemSettings(), 0);
  // The folder has to go before the save below, which needs to put a file at this path.
  std::filesystem::remove_all(kSystemSettingsFile);

  // The loop above left PKM600 in activeInstrument; the file is to show the defaults.
  ASSERT_TRUE(ALL_InitialiseGlobals());
  ALL_SaveSystemSettings();
  const plat::Json doc = ReadSettings();
  std::vector<std::string> keys;
  for (const auto& [k, v] : doc.items()) keys.push_back(k);
  // Comparing vectors checks the order of the members as well as their names, so a new section
  // must be added here at its place in the file.
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "general", "pwx", "trx803", "csv", "png", "naming",
                                            "pkm", "display", "colours", "pipeline", "channelNicknames"}));
  // The families' own members sit in their sections in the file's one order, between
  // the members every family shares.
  const auto members = [&doc](const char* section) {
    std::vector<std::string> names;
    for (const auto& [k, v] : doc[section].items()) names.push_back(k);
    return names;
  };
  EXPECT_EQ(members("pwx"), (std::vector<std::string>{"comPort", "triggerAvg", "syncSrc", "triggerLevel",
                                                      "triggerEdge"}));
  EXPECT_EQ(members("trx803"),
            (std::vector<std::string>{"comPort", "dmmIPAddress", "fixtureIPAddress", "hvAutoOff",
                                      "baseGateClampMode", "smallCurrentOffset", "slopeOffsetMeasuredVoltage",
                                      "slopeOffsetMeasuredCurrent", "liveReadings", "autoSave", "useName",
                                      "alternateDisplayColours", "sampleRate", "defaultTestSetupOnStart",
                                      "fileTestSetup", "saveSetupFileLocation", "saveSetupPromptForName",
                                      "saveSetupPrefix", "calEraseGuard", "icPointTimeoutMs"}));
  EXPECT_EQ(members("pkm"), (std::vector<std::string>{"pkm600ComPort", "pkm620ComPort", "decimalPlaces",
                                                      "autoRunOnConnect", "autoRange"}));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["general"]["activeInstrument"], "TRX803");
  EXPECT_EQ(doc["general"]["language"], "English");
  EXPECT_EQ(doc["trx803"]["saveSetupFileLocation"], "setups\\");
  // The text is compared because the JSON values 50 and 50.0 are equal, and == would not show
  // which one was written.
  EXPECT_EQ(doc["trx803"]["sampleRate"].dump(), "50.0");  // numbers are written as doubles
  EXPECT_EQ(doc["pkm"]["autoRange"]["upThreshold"].dump(), "101.0");
  // Counts stay integers: "5", not "5.0".
  EXPECT_EQ(doc["pkm"]["autoRange"]["measurementCount"].dump(), "5");
  EXPECT_EQ(doc["colours"]["masterCanvas"], 0x1E1E1E);
  EXPECT_EQ(doc["colours"].size(), 15u);  // accent colours are not stored
  EXPECT_EQ(doc["pipeline"]["csvDirectory"], "stream\\");
  EXPECT_TRUE(doc["channelNicknames"].is_object());
  EXPECT_TRUE(doc["channelNicknames"].empty());
  std::vector<std::string> colourKeys;
  for (const auto& [k, v] : doc["colours"].items()) colourKeys.push_back(k);
  EXPECT_EQ(colourKeys[4], "controlText");  // written before controlTextDim
  EXPECT_EQ(colourKeys[5], "controlTextDim");
}

// A setting out of range goes to a fixed value instead of the nearest bound: 7 decimal places give
// 4, and an upThreshold of 49.9 gives 101.0, while 200.0 lies on the bound and is kept. Integers
// beyond 64 bits are the exception and are clamped, so 1e30 gives INT64_MAX. Fractions are cut
// toward zero, so -3.7 gives -3.
TEST_F(SettingsTest, ValuesAreReadByKindAndCorrectedIntoRange) {
  // holds is a function because the globals must be read after the load; a plain bool would be
  // worked out while the table is being built.
  struct Case {
    const char* json;
    std::function<bool()> holds;
    const char* what;
  } cases[] = {
      {R"({"pkm":{"decimalPlaces":7}})", [] { return decimalPlaces == 4 && PKM_DecimalPlacesCh2 == 4; }, "dp 7"},
      {R"({"pkm":{"decimalPlaces":5}})", [] { return decimalPlaces == 5 && PKM_DecimalPlacesCh2 == 5; }, "dp 5"},
      {R"({"pkm":{"autoRange":{"upThreshold":49.9,"downThreshold":0.05}}})",
       [] { return upThreshold == 101.0 && downThreshold == 5.0; }, "thresholds low"},
      {R"({"pkm":{"autoRange":{"upThreshold":200.0,"downThreshold":50}}})",
       [] { return upThreshold == 200.0 && downThreshold == 50.0; }, "thresholds at bounds"},
      {R"({"autoRange":{"upThreshold":150}})", [] { return upThreshold == 101.0; }, "autoRange outside pkm"},
      {R"({"pipeline":{"intervalValue":0,"intervalMode":2}})", [] { return intervalValue == 100 && intervalMode == 0; }, "pipeline"},
      {R"({"pkm":{"autoRunOnConnect":2},"display":{"ribbonGap":0}})", [] { return autoRunOnConnect == 1 && ribbonGap == 2; }, "ranges"},
      // An erase guard of 0 would send an erase without its guard.
      {R"({"general":{"calEraseGuard":0},"trx803":{"calEraseGuard":0}})",
       [] { return calEraseGuard == 0xA55A && trxCalEraseGuard == kDefaultTrxCalEraseGuard; }, "erase guards 0"},
      {R"({"general":{"calEraseGuard":1}})", [] { return calEraseGuard == 1; }, "erase guard 1"},
      // A current point without a time-out, or one too short to reach its voltage.
      {R"({"trx803":{"icPointTimeoutMs":0}})", [] { return icPointTimeoutMs == 30000; }, "Ic time-out 0"},
      {R"({"trx803":{"icPointTimeoutMs":1000}})", [] { return icPointTimeoutMs == 1000; }, "Ic time-out 1 s"},
      {R"({"pwx":{"comPort":"3"}})", [] { return pwxComPort == 0; }, "string for integer"},
      {R"({"pwx":{"comPort":3.7}})", [] { return pwxComPort == 3; }, "truncated"},
      {R"({"pwx":{"comPort":-3.7}})", [] { return pwxComPort == -3; }, "truncated toward zero"},
      {R"({"pwx":{"comPort":true}})", [] { return pwxComPort == 1; }, "boolean"},
      {R"({"pwx":{"comPort":1e30}})", [] { return pwxComPort == INT64_MAX; }, "huge clamped"},
      {R"({"pwx":{"comPort":-1e30}})", [] { return pwxComPort == INT64_MIN; }, "huge negative clamped"},
      {R"({"pwx":{"comPort":18446744073709551615}})", [] { return pwxComPort == INT64_MAX; }, "unsigned clamped"},
      {R"({"pwx":{"triggerAvg":"0.5","syncSrc":5}})", [] { return triggerAvg == 0.0 && syncSrc.empty(); }, "wrong kinds"},
      {R"({"pwx":{"triggerLevel":false}})", [] { return triggerLevel == 0.0; }, "boolean number"},
      {R"({"colours":{"graphPaper":255}})", [] { return colours.graphPaper == 255 && colours.masterCanvas == 0x1E1E1E; }, "colour"},
      {R"({"general":"not an object","csv":{"prefix":"Run"}})", [] { return csvPrefix == "Run"; }, "section of wrong kind"},
      {R"([1,2,3])", [] { return activeInstrument == "TRX803"; }, "root not an object"},
  };
  for (const Case& c : cases) {
    // Without this reset a value from the previous case could satisfy or spoil the next one, since
    // many cases expect a default.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    WriteSettings(c.json);
    // Any text that parses counts as loaded, even when a value has the wrong kind or the root is
    // an array.
    EXPECT_EQ(ALL_LoadSystemSettings(), 1) << c.what;
    EXPECT_TRUE(c.holds()) << c.what;
  }
}

// A name is first matched without regard to letter case and then checked against developer mode:
// "sgx401a" becomes SGX401A with the flag at 1, but "sgx500" falls back to TRX803 with the flag at
// 0. TRX876 needs no developer mode.
TEST_F(SettingsTest, DeveloperModelsFallBackToTheCurveTracerWithoutDeveloperMode) {
  struct Case {
    int64_t developer;
    const char* file;
    const char* before;
    const char* expected;
  } cases[] = {
      {0, R"({"general":{"activeInstrument":"sgx500"}})", "TRX803", "TRX803"},
      {0, R"({"general":{"activeInstrument":"PWX700"}})", "TRX803", "TRX803"},
      {0, R"({"general":{"activeInstrument":"TRX876"}})", "TRX803", "TRX876"},
      // A known model in another letter case takes its own spelling.
      {0, R"({"general":{"activeInstrument":"trx803"}})", "TRX803", "TRX803"},
      {0, R"({"general":{"activeInstrument":"Pkm620"}})", "TRX803", "PKM620"},
      {1, R"({"general":{"activeInstrument":"sgx401a"}})", "TRX803", "SGX401A"},
      {0, R"({"csv":{}})", "PWX70", "TRX803"},  // no "general": the fallback still applies
      {1, R"({"general":{"activeInstrument":"SGX401A"}})", "TRX803", "SGX401A"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    DeveloperModeFlag = c.developer;
    // Set after the reset, which would overwrite it. It matters for the file without "general",
    // where PWX70 is still in place when the load checks the model.
    activeInstrument = c.before;
    WriteSettings(c.file);
    ASSERT_EQ(ALL_LoadSystemSettings(), 1);
    EXPECT_EQ(activeInstrument, c.expected) << c.file;
  }
}

TEST_F(SettingsTest, OnlyPlainLanguageNamesAreTaken) {
  // Slashes, backslashes, dots and an empty name lead to English; spaces, brackets and UTF-8
  // letters pass. The literal with the cedilla is split because a hex escape takes in every hex
  // digit that follows, and the "a" of "ais" is one.
  struct Case {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"German", "German"},
      {"Chinese (Simplified)", "Chinese (Simplified)"},
      {"Fran\xC3\xA7" "ais", "Fran\xC3\xA7" "ais"},
      {"../../etc/passwd", "English"},
      {"a\\b", "English"},
      {"de.csv", "English"},
      {"", "English"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    // Built as a document so that dump() escapes the backslash. Pasted raw into JSON text, a\b
    // would be read as a backspace escape.
    plat::Json doc = {{"general", {{"language", c.stored}}}};
    WriteSettings(doc.dump());
    ASSERT_EQ(ALL_LoadSystemSettings(), 1);
    EXPECT_EQ(language, c.expected) << c.stored;
  }
}

TEST_F(SettingsTest, RoundTripKeepsEverySettingAndProtectsTheToken) {
  activeInstrument = "PKM620";
  language = "German";
  // The comma and the quotes check that the text is escaped on saving and restored on loading.
  csvPrefix = "Bench, \"A\"";
  pkm620ComPort = 7;
  upThreshold = 150.5;
  colours.graphText = 0x123456;
  intervalValue = 250;
  httpAuthToken = "s3cr3t-token";
  ALL_SaveSystemSettings();

  const std::string raw = testsupport::ReadAll(kSystemSettingsFile);
  EXPECT_EQ(raw.find("s3cr3t-token"), std::string::npos);  // never stored in the clear
  // A save must leave no temporary file beside the settings.
  EXPECT_EQ(plat::ListFolder("settings", "*.tmp*").size(), 0u);

  // Wipes the globals, so the values compared below can only have come from the file.
  ASSERT_TRUE(ALL_InitialiseGlobals());
  ASSERT_EQ(ALL_LoadSystemSettings(), 1);
  EXPECT_EQ(activeInstrument, "PKM620");
  EXPECT_EQ(language, "German");
  EXPECT_EQ(csvPrefix, "Bench, \"A\"");
  EXPECT_EQ(pkm620ComPort, 7);
  EXPECT_EQ(upThreshold, 150.5);
  EXPECT_EQ(colours.graphText, 0x123456);
  EXPECT_EQ(intervalValue, 250);
  EXPECT_EQ(httpAuthToken, "s3cr3t-token");

  // A file of an older version with the token in plain text still loads.
  WriteSettings(R"({"pipeline":{"httpAuthToken":"plain-old-token"}})");
  ASSERT_EQ(ALL_LoadSystemSettings(), 1);
  EXPECT_EQ(httpAuthToken, "plain-old-token");
}

// Blocks of other models are tidied while they are kept: the number 5 for CH2 becomes an empty
// text, and the block that is no object becomes an empty one.
TEST_F(SettingsTest, OtherModelsNicknamesAreKeptAndTheActiveOneRebuilt) {
  WriteSettings(R"({"channelNicknames":{
      "PKM600":{"CH1":"Input","CH2":5},
      "TRX803":{"CH1":"stale"},
      "SGX500":"not an object"}})");
  activeInstrument = "TRX803";
  // Channels count from 1, so a count of 2 covers ChannelNickname[1] and [2], written as CH1 and
  // CH2.
  ChannelNicknameCount = 2;
  ChannelNickname[1] = "Collector";
  ChannelNickname[2] = "Base";
  ALL_SaveSystemSettings();
  // Held by value, because the document ReadSettings() returns ends with this statement.
  const plat::Json nick = ReadSettings()["channelNicknames"];
  // The order is part of the check: the active model's old block is dropped and the new one goes
  // to the end, so TRX803 moves behind SGX500 and "stale" is gone.
  EXPECT_EQ(nick.dump(),
            R"({"PKM600":{"CH1":"Input","CH2":""},"SGX500":{},"TRX803":{"CH1":"Collector","CH2":"Base"}})");

  // The file holds a TRX803 block from the save above, so this also shows that an existing block
  // is removed, not merely left unwritten.
  ChannelNicknameCount = 0;  // no channel table: no block for the active model
  ALL_SaveSystemSettings();
  EXPECT_FALSE(ReadSettings()["channelNicknames"].contains("TRX803"));
}

// A file that does not parse still holds the user's settings: it is kept beside the
// new one under a dated name, and the log says where, before the defaults replace it.
TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndLoggedBeforeTheDefaults) {
  // A fixed time makes the dated name predictable, 20250305-140709, and puts all the cases into
  // the same second so that their names collide.
  plat::SetLocalTimeSourceForTest([] {
    plat::DateTime t;
    t.year = 2025;
    t.month = 3;
    t.day = 5;
    t.hour = 14;
    t.minute = 7;
    t.second = 9;
    return t;
  });
  // The junk text is given its length of 20 because it contains a NUL, at which a string made from
  // the bare literal would end.
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"cut short", R"({"general": {"activeInstrument": "PKM620", "language": "Ger)"},
      {"a number out of range", R"({"general": {"activeInstrument": "PKM620"}, "pwx": {"triggerLevel": 1e400}})"},
      {"junk", std::string("\x7F" "ELF\x02\x01\0 not settings", 20)},
  };
  const std::string base = std::string(kSystemSettingsFile) + ".bad-20250305-140709";
  // Counts the files kept so far. The first has no number; n = 1 then gives "-2" and n = 2 gives
  // "-3".
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    WriteSettings(c.content);
    EXPECT_EQ(ALL_LoadSystemSettings(), 0);
    ALL_SaveSystemSettings();  // what start-up does after a failed load
    EXPECT_EQ(ReadSettings()["general"]["activeInstrument"], "TRX803");
    // The same second again: the next kept file gets a number of its own.
    const std::string kept = n == 0 ? base : base + "-" + std::to_string(n + 1);
    // The kept file must equal the damaged one byte for byte, including the NUL in the junk case.
    EXPECT_EQ(testsupport::ReadAll(kept), c.content);
    EXPECT_NE(testsupport::ReadAll("log.txt").find("is not valid JSON; kept as " + kept + "; starting with defaults"),
              std::string::npos);
    // The user is told once, with both files where they lie.
    const std::string notice = ALL_TakeSettingsNotice();
    EXPECT_NE(notice.find(plat::WorkingFolder() + kSystemSettingsFile + " is damaged"), std::string::npos) << notice;
    EXPECT_NE(notice.find("went back to its default"), std::string::npos) << notice;
    EXPECT_NE(notice.find("kept as " + plat::WorkingFolder() + kept + "."), std::string::npos) << notice;
    // Taking the notice empties it, which also lets the next case start without an old one.
    EXPECT_EQ(ALL_TakeSettingsNotice(), "");
    ++n;
  }
}

// A file the program may not read is never replaced, whatever is saved later.
TEST_F(SettingsTest, AnUnreadableFileIsLeftAlone) {
  const std::string mine = R"({"general": {"activeInstrument": "PKM620"}})";
  WriteSettings(mine);
  // Both folders are opened to everyone, so the child can write its log and could replace the
  // settings file by name. That the file survives is then the program's choice and not the
  // folder's permissions.
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod("settings", 0777), 0);
  ASSERT_EQ(::chmod(kSystemSettingsFile, 0), 0);
  // File modes do not hold back root, so the load has to happen in a process without those rights.
  // Expectations that failed in the child would not reach this process, so the outcome travels in
  // the exit status: 0 when all three conditions hold, otherwise 1.
  const testsupport::ChildEnd end = testsupport::RunChildWithoutRights([] {
    const int64_t loaded = ALL_LoadSystemSettings();
    ALL_SaveSystemSettings();  // start-up after the failed load
    ALL_SaveSystemSettings();  // a setting changed later
    const bool told = ALL_TakeSettingsNotice().find(" cannot be read, so every setting is at its default") !=
                      std::string::npos;
    // _exit skips the exit handlers and static destructors that the child shares with the test
    // program.
    _exit(loaded == 0 && activeInstrument == "TRX803" && told ? 0 : 1);
  });
  ::chmod(kSystemSettingsFile, 0644);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  // Readable again only because the mode was put back after the child ended.
  EXPECT_EQ(testsupport::ReadAll(kSystemSettingsFile), mine);
  const std::string log = testsupport::ReadAll("log.txt");
  EXPECT_NE(log.find("Cannot read file:settings/system_settings.json; running on defaults"), std::string::npos) << log;
  const size_t notSaved = log.find("Not saved: settings/system_settings.json");
  EXPECT_NE(notSaved, std::string::npos) << log;
  // Two saves were refused, so the search goes on behind the first message to show that the second
  // one was silent.
  EXPECT_EQ(log.find("Not saved", notSaved + 1), std::string::npos) << "logged once: " << log;
}

// Without a usable key the token cannot be protected: the file keeps what it held,
// and a token the user typed meanwhile is never written in the clear.
TEST_F(SettingsTest, ATokenThatCannotBeProtectedKeepsTheStoredValue) {
  // The protected value must be made while the key is still usable; the cases below store it again
  // after the key has been spoilt.
  httpAuthToken = "s3cr3t";
  ALL_SaveSystemSettings();
  const std::string sealed = ReadSettings()["pipeline"]["httpAuthToken"];
  // rfind with position 0 tests whether the text starts with the prefix, so the cases really begin
  // with a protected value.
  ASSERT_EQ(sealed.rfind("enc1:", 0), 0u);
  // A key that others may read is refused: nothing can be protected any more.
  ASSERT_EQ(::chmod((folder_.Path() + "secret.key").c_str(), 0644), 0);

  const struct {
    const char* what;
    std::string stored;
    const char* typed;  // nullptr: the token as loaded
  } cases[] = {
      {"protected value", sealed, nullptr},
      {"protected value, new token typed", sealed, "typed-token"},
      {"plain old value", "plain-old-token", nullptr},
      {"plain old value, new token typed", "plain-old-token", "typed-token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    plat::Json doc = {{"pipeline", {{"httpAuthToken", c.stored}}}};
    WriteSettings(doc.dump());
    // The load succeeds even when the protected token cannot be opened; only the token is
    // affected, not the other settings.
    ASSERT_EQ(ALL_LoadSystemSettings(), 1);
    // Set after the load, which would otherwise overwrite it, just as a user would type it into
    // the running program.
    if (c.typed != nullptr) httpAuthToken = c.typed;
    ALL_SaveSystemSettings();
    // The second save shows that the first one did not lose track of the stored value, and gives
    // the log a chance to repeat itself.
    ALL_SaveSystemSettings();
    EXPECT_EQ(ReadSettings()["pipeline"]["httpAuthToken"], c.stored);
    // The whole file is searched, so the typed token may not turn up under another member either.
    EXPECT_EQ(testsupport::ReadAll(kSystemSettingsFile).find("typed-token"), std::string::npos);
  }
  // Logged once per run (each case starts a run of its own), not once per save.
  const std::string log = testsupport::ReadAll("log.txt");
  size_t lines = 0;
  for (size_t at = log.find("Cannot protect the HTTP token"); at != std::string::npos;
       at = log.find("Cannot protect the HTTP token", at + 1)) {
    ++lines;
  }
  // Four cases with two saves each make eight attempts but only four lines.
  EXPECT_EQ(lines, std::size(cases));
}

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFileAndIsLogged) {
  // With a plain file in the folder's place, no path below it can be created. This stops root as
  // well, which removing write permission would not.
  std::filesystem::remove_all("settings");
  testsupport::WriteAll("settings", "a file where the folder should be");
  ALL_SaveSystemSettings();
  // The save must not clear the obstacle out of its way: what it finds there stays unchanged.
  EXPECT_EQ(testsupport::ReadAll("settings"), "a file where the folder should be");
  EXPECT_NE(testsupport::ReadAll("log.txt").find("Cannot write file:settings/system_settings.json"),
            std::string::npos);
}

}  // namespace
