// The model table against the program's published facts: every model the program
// accepts has one row, with its title, help file, calibration file, channel table and
// developer-mode membership.
#include "app/model_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/globals.h"
#include "common/channels.h"
#include "common/setups.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/mouse.h"
#include "ribbon/dispatch.h"
#include "support/program_folder.h"
#include "tracer/calibration/trx_cal_window.h"

namespace {

// Installs one family block of one text member at `after`, which must be refused.
void RefuseFamilySettings(const char* after, const char* section, const char* member) {
  static std::string text;
  static SettingMember members[1];
  static SettingsBlock blocks[1];
  members[0] = SettingText(section, member, &text, "");
  blocks[0] = {after, members};
  const std::span<const SettingsBlock> families[] = {blocks};
  EXPECT_FALSE(ALL_InstallFamilySettings(families));
}

struct Expected {
  const char* model;
  const char* kind;
  const char* help;          // nullptr: the model keeps the help file it finds
  const char* calibration;   // nullptr: none
  int64_t channels;          // channels of its table; 0: none
  const char* firstNickname; // default nickname of channel 1
  bool developerOnly;
};

constexpr Expected kExpected[] = {
    {"TRX803", "Curve Tracer", "help/TRX803_manual.md", "settings/TRX803_cal.txt", 10, "Vc", false},
    {"TCX210", "Thermocouple Interface", nullptr, nullptr, 0, "", false},
    {"PZT300", "Potentiostat", nullptr, nullptr, 0, "", false},
    {"PKM600", "Source Picoammeter", "help/PKM_manual.md", "settings/PKM600_cal.txt", 2, "Input", false},
    {"PKM620", "Dual Source Picoammeter", "help/PKM_manual.md", "settings/PKM620_cal.txt", 4, "Input1",
     false},
    {"PKM700", "Dual Source Picoammeter", nullptr, nullptr, 0, "", false},
    {"PKM810", "HV Source-Picoammeter", nullptr, nullptr, 0, "", false},
    {"PWX70", "Power Analyser", nullptr, nullptr, 2, "Vin", true},
    {"PWX700", "Power Analyser", nullptr, nullptr, 2, "Vin", true},
    {"SGX400", "Analog Signature Analyser", "help/SGX_manual.md", "settings/SGX_cal.txt", 2, "Vsig", true},
    {"SGX401A", "Analog Signature Analyser", "help/SGX_manual.md", "settings/SGX_cal.txt", 2, "Vsig", true},
    {"SGX500", "Analog Signature Analyser", "help/SGX_manual.md", "settings/SGX_cal.txt", 2, "Vsig", true},
    {"SGX540", "Analog Signature Analyser", "help/SGX_manual.md", "settings/SGX_cal.txt", 2, "Vsig", true},
    {"SGX580", "Analog Signature Analyser", "help/SGX_manual.md", "settings/SGX_cal.txt", 2, "Vsig", true},
};

std::string Text(const char* text) { return text != nullptr ? text : "(none)"; }

TEST(ModelTable, EveryModelHasOneRowWithItsFacts) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  std::set<std::string> names;
  for (const ModelRow& row : ALL_ModelTable()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
  }
  EXPECT_EQ(names.size(), std::size(kExpected));

  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.model);
    const ModelRow* row = ALL_FindModelRow(e.model);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ALL_MakeWindowTitle(*row), std::string("ZELO 26.006 by Korvalen - ") + e.model + " " + e.kind);
    EXPECT_EQ(Text(row->help), Text(e.help));
    EXPECT_EQ(Text(row->calibrationFile), Text(e.calibration));
    EXPECT_EQ(row->developerOnly, e.developerOnly);
    EXPECT_NE(row->Ops().startup, nullptr);
    EXPECT_NE(row->Ops().periodic, nullptr);

    activeInstrument = e.model;
    EXPECT_EQ(ALL_InstallChannelTable(e.model), e.channels);
    if (e.channels > 0) {
      EXPECT_EQ(ChannelNickname[1], e.firstNickname);
    }
  }
}

// Names are found in any letter case; a name without a row falls back to the row
// marked as the fallback (the curve tracer's), which also names the model of a fresh
// start.
TEST(ModelTable, LookupsAndFallback) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  ASSERT_NE(ALL_FindModelRow("sgx401a"), nullptr);
  EXPECT_STREQ(ALL_FindModelRow("sgx401a")->name, "SGX401A");
  EXPECT_EQ(ALL_FindModelRowExact("sgx401a"), nullptr);
  EXPECT_EQ(ALL_FindModelRow("TRX876"), nullptr);
  EXPECT_STREQ(ALL_FallbackModelRow().name, "TRX803");
  activeInstrument = "TRX876";
  EXPECT_STREQ(ALL_ActiveModelRow().name, "TRX803");
  ALL_ResetCoreState();
  EXPECT_EQ(activeInstrument, "TRX803");
  EXPECT_EQ(HelpMarkdownFile, "help/TRX803_manual.md");
}

// Every row points to its family's table, complete; the models of one family share one
// table and no two families share one.
TEST(ModelTable, EveryRowReachesItsFamilyThroughOneCompleteTable) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  std::map<ModelFamily, const FamilyOps*> tableOf;
  std::map<const FamilyOps*, ModelFamily> familyOf;
  for (const ModelRow& row : ALL_ModelTable()) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.ops, nullptr);
    EXPECT_EQ(ALL_MissingFamilyHook(*row.ops), "");
    EXPECT_EQ(tableOf.try_emplace(row.family, row.ops).first->second, row.ops);
    EXPECT_EQ(familyOf.try_emplace(row.ops, row.family).first->second, row.family);
  }
  // The calibration page reaches the curve tracer's calibration window through its row.
  EXPECT_EQ(ALL_FindModelRow("TRX803")->Ops().calibrationWindow, &TRX_CalibrationWindow);
  EXPECT_EQ(ALL_FindModelRow("TCX210")->Ops().calibrationWindow, nullptr);
  EXPECT_EQ(ALL_MissingFamilyHook(FamilyOps{}), "startup");
  EXPECT_EQ(ALL_MissingFamilyHook(FamilyOps{.startup = [] {}}), "periodic");
}

int64_t gThreadEnds = 0;
int64_t CountThreadEnd() { return ++gThreadEnds; }

// Thread ends run once per family however many rows share its table.
TEST(ModelTable, ThreadEndsRunOncePerFamily) {
  const FamilyOps ops{.endThreads = CountThreadEnd};
  const FamilyOps other{.endThreads = CountThreadEnd};
  const ModelRow rows[] = {{.name = "A", .ops = &ops}, {.name = "B", .ops = &ops},
                           {.name = "C", .ops = &other}, {.name = "D"}};
  ALL_InstallModelTable(rows);
  gThreadEnds = 0;
  ALL_EndFamilyThreads();
  EXPECT_EQ(gThreadEnds, 2);
  ALL_InstallModelTables();
}

// The start-up check refuses to run with any upward call unregistered or a family table
// that lacks a required hook, and logs which.
TEST(ModelTable, StartupRefusesMissingWiring) {
  testsupport::ProgramFolder folder;
  const FamilyOps incomplete{.startup = [] {}};
  const ModelRow badRows[] = {{.name = "TRX803", .ops = &incomplete}};
  struct Case {
    const char* missing;   // what the log line names
    void (*unwire)();
  };
  const Case cases[] = {
      {"the press dispatcher", [] { ALL_RegisterHitAreaClick(nullptr); }},
      {"the Settings window", [] { ALL_RegisterSettingsWindow(nullptr); }},
      {"the shared control values", [] { ALL_RegisterSharedControls(nullptr); }},
      {"the family table of TRX803",
       [] {
         static const ModelRow rows[] = {{.name = "TRX803"}};
         ALL_InstallModelTable(rows);
       }},
      // A family's settings placed after a member the file does not have, or naming a
      // member the file has already: a save would lose or double them.
      {"the families' settings", [] { RefuseFamilySettings("general.noSuchMember", "pwx", "extra"); }},
      {"the families' settings", [] { RefuseFamilySettings("general.calEraseGuard", "general", "language"); }},
      {"one fallback model",
       [] {
         static const FamilyOps ops{.startup = [] {}, .periodic = [] { return int64_t{0}; }};
         static const ModelRow rows[] = {{.name = "TRX803", .ops = &ops}};
         ALL_InstallModelTable(rows);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    EXPECT_TRUE(ALL_CheckProgramWiring());
    c.unwire();
    EXPECT_FALSE(ALL_CheckProgramWiring());
    EXPECT_NE(testsupport::ReadAll("log.txt").find(std::string("Start-up refused: ") + c.missing),
              std::string::npos);
  }
  ASSERT_TRUE(ALL_InitialiseGlobals());
  ALL_InstallModelTable(badRows);
  EXPECT_FALSE(ALL_CheckProgramWiring());
  EXPECT_NE(testsupport::ReadAll("log.txt").find("the periodic hook of TRX803's family"),
            std::string::npos);
  ASSERT_TRUE(ALL_InitialiseGlobals());
}

}  // namespace
