/*
 * Checks how channel tables are installed and turned into labels. An installer fills shared global
 * arrays and sets ChannelNicknameCount; ALL_GetChannelLabel then builds its text from those arrays
 * and the identity fields. ALL_InstallChannelTable picks the table by model name and lays the
 * nicknames stored in the settings file over the defaults, while ALL_SaveSystemSettings writes the
 * current ones back. Since all of this state is global, the order of installs within a test
 * matters.
 */
#include "common/channels.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "picoammeter/pkm_channels.h"
#include "power/pwx_channels.h"
#include "signature/sgx_channels.h"
#include "tracer/trx_channels.h"
#include "platform/json.h"
#include "support/program_folder.h"

namespace {

// folder_ is constructed with the fixture, before SetUp runs, so the globals are initialised with
// the program folder already in place.
class Channels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ALL_InitialiseGlobals()); }
  testsupport::ProgramFolder folder_;
};

// The default label starts with two colons because install id and device id are empty; the serial
// 1X1X1X follows, then an empty certificate, which gives "::1X1X1X::CH1".
TEST_F(Channels, EveryTableAndItsLabels) {
  struct Case {
    int64_t (*install)();
    int64_t count;
    int64_t channel;
    const char* description;
    const char* label;
  } cases[] = {
      {TRX_SetChannelNames, 10, 1, "Collector Voltage", "::1X1X1X::CH1(SI.V,Vc)"},
      {TRX_SetChannelNames, 10, 9, "Current Gain", "::1X1X1X::CH9(HFE)"},
      {TRX_SetChannelNames, 10, 10, "Transconductance", "::1X1X1X::CH10(GM)"},
      {PKM_SetChannelNamesSingle, 2, 2, "Source Voltage Output", "::1X1X1X::CH2(SI.V,Source)"},
      {PKM_SetChannelNamesDual, 4, 2, "Channel 2 Input", "::1X1X1X::CH2(SI.A,Input2)"},
      {PKM_SetChannelNamesDual, 4, 3, "Channel 1 Source", "::1X1X1X::CH3(SI.V,Source1)"},
      {PWX_SetChannelNames, 2, 2, "Input Current", "::1X1X1X::CH2(SI.A,Iin)"},
      {SGX_SetChannelNames, 2, 1, "Voltage Signal", "::1X1X1X::CH1(SI.V,Vsig)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // These installers return 0, whereas ALL_InstallChannelTable returns the number of channels.
    EXPECT_EQ(c.install(), 0);
    EXPECT_EQ(ChannelNicknameCount, c.count);
    EXPECT_EQ(ChannelDescription[c.channel], c.description);
    EXPECT_EQ(ALL_GetChannelLabel(c.channel), c.label);
  }

  // The identity fields come in the order install id, device id, serial, certificate.
  TRX_SetChannelNames();
  // The fields are set after the install and still show up, so the label is put together at the
  // time of the call.
  zeloInstallID = "inst";
  DeviceId.DeviceID = "dev";
  DeviceId.SerialID = "SN7";
  DeviceId.CalCertID = "cert";
  EXPECT_EQ(ALL_GetChannelLabel(2), "inst:dev:SN7:cert:CH2(SI.A,Ic)");
}

TEST_F(Channels, ChannelsOutsideTheTableHaveNoLabel) {
  EXPECT_EQ(ALL_GetChannelLabel(1), "");  // nothing installed yet
  TRX_SetChannelNames();
  PKM_SetChannelNamesSingle();  // rows 3..10 still hold the curve tracer's texts
  EXPECT_EQ(ChannelId[3], "CH3");
  // The count is now 2, so channels 3 and 10 are refused although their rows hold text. Channels
  // are numbered from 1, which rules out 0 and -1.
  for (int64_t channel : {int64_t{0}, int64_t{-1}, int64_t{3}, int64_t{10}, int64_t{33}}) {
    EXPECT_EQ(ALL_GetChannelLabel(channel), "") << channel;
  }
  ChannelNicknameCount = 1000;  // a count beyond the arrays is never read past them
  // 40 is below the count of 1000, so here the array size has to turn it away, not the count.
  EXPECT_EQ(ALL_GetChannelLabel(40), "");
}

TEST_F(Channels, StoredNicknamesReplaceTheDefaults) {
  testsupport::WriteAll(folder_.Path() + kSystemSettingsFile, R"({
    "channelNicknames": {
      "TRX803": {"CH1": "Vce", "CH2": "", "CH9": 5, "CH11": "beyond"},
      "trx803": {"CH3": "wrong case"},
      "PKM600": {"CH1": "Leak"}
    }})");
  activeInstrument = "TRX803";
  // The stored CH11 adds no row: the result stays at the table's own 10.
  EXPECT_EQ(ALL_InstallChannelTable(activeInstrument), 10);
  EXPECT_EQ(ChannelNickname[1], "Vce");
  // A stored empty string counts as a value and replaces the default "Ic"; the unit and comma
  // stay.
  EXPECT_EQ(ALL_GetChannelLabel(2), "::1X1X1X::CH2(SI.A,)");
  EXPECT_EQ(ALL_GetChannelLabel(9), "::1X1X1X::CH9()");  // not a string: empty
  EXPECT_EQ(ChannelNickname[3], "Vb");                   // member name is case-sensitive
  EXPECT_EQ(ChannelNickname[10], "GM");                  // absent key keeps the default

  activeInstrument = "PKM600";
  EXPECT_EQ(ALL_InstallChannelTable(activeInstrument), 2);
  EXPECT_EQ(ChannelNickname[1], "Leak");
  EXPECT_EQ(ChannelNickname[2], "Source");
  EXPECT_EQ(ALL_GetChannelLabel(3), "");  // the switch makes channel 3 invalid at once
}

TEST_F(Channels, ModelsWithoutATableListNoChannels) {
  activeInstrument = "TRX803";
  ALL_InstallChannelTable(activeInstrument);
  for (const char* model : {"TRX876", "TCX210", "PZT300", "PKM700", "PKM810"}) {
    EXPECT_EQ(ALL_InstallChannelTable(model), 0) << model;
  }
  EXPECT_EQ(ALL_InstallChannelTable("pwx700"), 2);  // compared upper-cased
  EXPECT_EQ(ALL_InstallChannelTable("SGX401A"), 2);

  // A missing, empty or broken settings file keeps the defaults.
  for (const char* content : {"", "{not json", "[1,2]", R"({"channelNicknames": 3})"}) {
    testsupport::WriteAll(folder_.Path() + kSystemSettingsFile, content);
    EXPECT_EQ(ALL_InstallChannelTable("TRX803"), 10);
    EXPECT_EQ(ChannelNickname[1], "Vc") << content;
  }
}

// The settings writer keeps the nicknames of the other models and stores the active
// model's table; the loader reads them back.
TEST_F(Channels, NicknamesOfOtherModelsAreKeptBySettingsSaves) {
  testsupport::WriteAll(folder_.Path() + kSystemSettingsFile, R"({
    "channelNicknames": {"PKM620": {"CH1": "Left", "CH4": "Right src"}, "SGX500": {"CH2": "I"}}})");
  activeInstrument = "TRX803";
  ALL_InstallChannelTable(activeInstrument);
  ChannelNickname[2] = "Icollector";
  ALL_SaveSystemSettings();

  plat::Json saved;
  ASSERT_TRUE(plat::LoadJsonFile(kSystemSettingsFile, saved));
  const plat::Json& store = saved["channelNicknames"];
  EXPECT_EQ(store["PKM620"]["CH4"], "Right src");
  EXPECT_EQ(store["SGX500"]["CH2"], "I");
  // All ten rows are stored, not just the one that was changed.
  EXPECT_EQ(store["TRX803"].size(), 10u);
  EXPECT_EQ(store["TRX803"]["CH2"], "Icollector");

  // Installing PKM620 overwrites the shared nickname array, so the "Icollector" found after
  // switching back can only have come from the file.
  activeInstrument = "PKM620";
  ALL_InstallChannelTable(activeInstrument);
  EXPECT_EQ(ChannelNickname[1], "Left");
  EXPECT_EQ(ChannelNickname[2], "Input2");
  EXPECT_EQ(ChannelNickname[4], "Right src");
  activeInstrument = "TRX803";
  ALL_InstallChannelTable(activeInstrument);
  EXPECT_EQ(ChannelNickname[2], "Icollector");
}

}  // namespace
