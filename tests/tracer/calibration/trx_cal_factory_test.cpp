// The calibration window's factory panel against a multimeter and a relay fixture on
// loopback: the fixture's commands, the two connects, "Measure", "Prep" and the
// messages of "Go!" without its devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/dmm_client.h"
#include "links/fixture_client.h"
#include "platform/files.h"
#include "tracer/calibration/trx_cal_factory_fixture.h"
#include "tracer/trx_state.h"

namespace trxtest {
namespace {

std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

TEST(FixtureCommandTest, TwoCommandsPerSetting) {
  EXPECT_EQ(ALL_FixtureCommand(0x03), "#010A03\r#010B00\r");
  EXPECT_EQ(ALL_FixtureCommand(0x00), "#010A00\r#010B00\r");
  EXPECT_EQ(ALL_FixtureCommand(0x80), "#010A80\r#010B00\r");
  // Only the low eight bits are sent, as two hex digits: 0x1AB gives AB, and bit 8 does not spill
  // over into the 0B command, which stays 00.
  EXPECT_EQ(ALL_FixtureCommand(0x1AB), "#010AAB\r#010B00\r");
  EXPECT_FALSE(ALL_SendFixtureSetting(0x01)) << "no connection: nothing to send on";
}

// The Script body only queues steps; they run inside TRX_CalibrationWindow. Steps made in the loop
// therefore copy their case instead of referring to the loop variable.
TEST_F(FactoryTest, FixtureCommandsPerListItem) {
  FakeLink();
  struct Case {
    int index;
    const char* first;
  };
  // List index and the first command it must send; the second command is 0B00 for every item.
  // Index 7 sends 00 and has to stay last, because the relay check after the window closes relies
  // on it.
  const std::vector<Case> cases = {
      {0, "#010A01\r"}, {1, "#010A03\r"}, {2, "#010A04\r"}, {3, "#010A10\r"},
      {4, "#010A20\r"}, {5, "#010A40\r"}, {6, "#010A80\r"}, {7, "#010A00\r"},
  };
  Script([&](const TrxCalControls&) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    // No fixture yet: nothing is sent, the list shows the choice all the same.
    plat::ScriptSelectGadgetItem(f.fixtureList, 4);
    At([&] {
      EXPECT_EQ(plat::GetGadgetState(f.fixtureList), 4);
      EXPECT_EQ(fixture_.Connections(), 0);
    });
    plat::ScriptClickGadget(f.fixtureConnect);
    for (const Case& k : cases) {
      plat::ScriptSelectGadgetItem(f.fixtureList, k.index);
      At([&, k] {
        SCOPED_TRACE(kTrxFixtureItems[k.index].caption);
        // Both commands of the setting must have arrived before the exact comparison, and the list
        // is emptied afterwards so that the next item again counts from zero.
        ASSERT_TRUE(fixture_.WaitForCommands(2, 5000));
        EXPECT_EQ(fixture_.Commands(), (std::vector<std::string>{k.first, "#010B00\r"}));
        EXPECT_EQ(plat::GetGadgetState(f.fixtureList), k.index);
        fixture_.ClearCommands();
      });
    }
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_TRUE(fixture_.BadCommands().empty());
  EXPECT_EQ(fixture_.Relays(), 0);
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(FactoryTest, ConnectsSaveTheAddressFirstAndReportFailures) {
  FakeLink();
  // Two ways to fail: the fixture peer is there but refuses, while the meter's port has no
  // listener at all.
  fixture_.Refuse(true);
  meter_.Stop();   // nothing listens on the meter's port now
  // Declared outside the script because one step stores the handle and a later step compares it.
  int64_t first = 0;
  Script([&](const TrxCalControls&) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    plat::ScriptSetGadgetText(f.dmmAddress, "127.0.0.1");
    plat::ScriptClickGadget(f.dmmConnect);
    plat::ScriptClickGadget(f.fixtureConnect);
    At([&] {
      EXPECT_EQ(DmmConnection, 0);
      EXPECT_EQ(FixtureConnection, 0);
      EXPECT_EQ(Text(f.dmmConnect), "Connect");
      EXPECT_EQ(Text(f.fixtureConnect), "Connect");
      // One dialog per failed attempt, in the order of the clicks: the meter's first, then the
      // fixture's.
      ASSERT_EQ(plat::ShownDialogs().size(), 2u);
      EXPECT_EQ(plat::ShownDialogs()[0].title, "Error");
      EXPECT_EQ(plat::ShownDialogs()[0].text, "Can't connect with DMM over TCP");
      EXPECT_EQ(plat::ShownDialogs()[1].text, "Can't connect with FIXTURE over TCP");
      // The addresses typed were saved before the attempts.
      std::string settings;
      ASSERT_TRUE(plat::ReadFile("settings/system_settings.json", settings));
      EXPECT_NE(settings.find("\"fixtureIPAddress\": \"127.0.0.1\""), std::string::npos);
      // Emptied here so that the check after the retry sees only dialogs the retry itself raised.
      plat::ClearShownDialogs();
      fixture_.Refuse(false);
    });
    // A different spelling of the loopback host than the one set up before, so the check on
    // fixtureIPAddress proves that the text was taken from the field.
    plat::ScriptSetGadgetText(f.fixtureAddress, "localhost");
    plat::ScriptClickGadget(f.fixtureConnect);
    At([&] {
      EXPECT_NE(FixtureConnection, 0);
      first = FixtureConnection;
      // The peer may count the connection a little after the client side reports it open, hence
      // the wait.
      EXPECT_TRUE(WaitFor([&] { return fixture_.Connections() == 1; }));
      EXPECT_EQ(fixtureIPAddress, "localhost");
      EXPECT_EQ(Text(f.fixtureConnect), "Connected");
      EXPECT_TRUE(plat::ShownDialogs().empty());
    });
    // A second Connect on an open connection does nothing.
    plat::ScriptSetGadgetText(f.fixtureAddress, "192.0.2.1");
    plat::ScriptClickGadget(f.fixtureConnect);
    At([&] {
      // Neither the handle nor the stored address may change, although the field now holds another
      // address.
      EXPECT_EQ(FixtureConnection, first);
      EXPECT_EQ(fixtureIPAddress, "localhost");
      EXPECT_EQ(Text(f.fixtureConnect), "Connected");
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_NE(FixtureConnection, 0) << "the connection outlives the window";
}

TEST_F(FactoryTest, MeasureShowsTheReadingInTheChosenRange) {
  FakeLink();
  struct Case {
    int index;
    double value;
    const char* shown;
    const char* configure;
    const char* range;
  };
  // The values also pin the number format: 1.5e-7 has to appear as 0.00000015, without an
  // exponent.
  const std::vector<Case> cases = {
      {2, 9.99876, "9.99876", "CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 10V"},
      {7, 0.0199873, "0.0199873", "CONFigure:CURRent:DC", "CURRent:DC:RANGe 100mA"},
      {12, 1.5e-7, "0.00000015", "CONFigure:CURRent:DC", "CURRent:DC:RANGe 1uA"},
  };
  double reading = 0.0;
  // The source reads the variable by reference at each query, so a step changes the meter's next
  // answer just by assigning to it. The variable has to outlive the window's run.
  meter_.SetReadingSource([&](const std::string&, const std::string&) { return std::optional<double>(reading); });
  Script([&](const TrxCalControls&) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    plat::ScriptClickGadget(f.dmmConnect);
    for (const Case& k : cases) {
      At([&, k] {
        reading = k.value;
        meter_.ClearCommands();
      });
      plat::ScriptSelectGadgetItem(f.dmmRange, k.index);
      plat::ScriptClickGadget(f.measure);
      At([&, k] {
        SCOPED_TRACE(kTrxDmmRangeTexts[k.index]);
        EXPECT_EQ(Text(f.dmmStatus), k.shown);
        // The command list was emptied before the range was selected, so this exact match also
        // shows that the selection alone sends nothing; configuration, range and query all come
        // from the Measure click.
        EXPECT_EQ(meter_.Commands(), (std::vector<std::string>{k.configure, k.range, "READ?"}));
      });
    }
    // The sequencer's range action: the list follows it.
    At([&] { plat::PostEvent(plat::kEventGadget, kTrxCalWindow, kTrxDmmRangeAction + 9); });
    // A separate step from the posting one, so that the window can handle the posted event in
    // between. The list index travels as an offset from kTrxDmmRangeAction, here 9.
    At([&] { EXPECT_EQ(plat::GetGadgetState(f.dmmRange), 9); });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(FactoryTest, PrepFillsTheResistorFields) {
  FakeLink();
  const int values[5] = {50, 51, 56, 61, 66};
  struct Case {
    const char* file;   // nullptr: no file
    std::vector<std::string> fields;
  };
  // The cases build on each other. The second file has three lines, so the last two fields, filled
  // by the first file, must become empty. The third case has no file and must keep what the second
  // one left.
  const std::vector<Case> cases = {
      {"563600\r\n9990\r\n1001\r\n100.2\r\n10.01\r\n", {"563600", "9990", "1001", "100.2", "10.01"}},
      {"500000\n10000\n1000", {"500000", "10000", "1000", "", ""}},
      {nullptr, {"500000", "10000", "1000", "", ""}},   // missing: unchanged
  };
  Script([&](const TrxCalControls& c) {
    for (const Case& k : cases) {
      At([&, k] {
        if (k.file != nullptr) {
          testsupport::WriteAll("prep.txt", k.file);
        } else {
          plat::DeleteFile("prep.txt");
        }
      });
      plat::ScriptClickGadget(TRX_FactoryControls().prep);
      At([&, k] {
        for (int v = 0; v < 5; ++v) EXPECT_EQ(Text(c.valueField[values[v]]), k.fields[static_cast<size_t>(v)]) << v;
        // Nothing clears the dialogs in this test, so the case that raises one has to be the last.
        if (k.file == nullptr) {
          ASSERT_EQ(plat::ShownDialogs().size(), 1u);
          EXPECT_EQ(plat::ShownDialogs()[0].title, "prep.txt is missing");
        } else {
          EXPECT_TRUE(plat::ShownDialogs().empty());
        }
      });
    }
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(FactoryTest, GoWithoutItsDevicesSaysWhich) {
  FakeLink();
  struct Case {
    bool meter, fixture;
    const char* message;
  };
  // The combination with both devices connected is left out, since these cases cover only the
  // refusals.
  const std::vector<Case> cases = {
      {false, false, "Connect DMM & Fixture first!"},
      {true, false, "Connect Fixture first!"},
      {false, true, "Connect DMM first!"},
  };
  Script([&](const TrxCalControls&) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    for (const Case& k : cases) {
      // Each case closes both connections and zeroes their handles before opening its own, so that
      // no device is carried over from the case before.
      At([&, k] {
        plat::TcpClose(DmmConnection);
        plat::TcpClose(FixtureConnection);
        DmmConnection = 0;
        FixtureConnection = 0;
        if (k.meter) ALL_ConnectDmm("127.0.0.1", kDmmScpiPort, false);
        if (k.fixture) ALL_ConnectFixture("127.0.0.1");
      });
      plat::ScriptClickGadget(f.go);
      At([&, k] {
        EXPECT_EQ(Text(f.dmmStatus), k.message);
        // A refused start leaves no trace: the step stays 0, and the button is released with its
        // caption unchanged.
        EXPECT_EQ(TRX_CalStep, 0);
        EXPECT_EQ(plat::GetGadgetState(f.go), 0);
        EXPECT_EQ(Text(f.go), "Go!");
      });
    }
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  // This holds even for the third case, where the fixture is connected: without the meter no relay
  // is switched.
  EXPECT_TRUE(fixture_.Commands().empty());
}

TEST(PrepFileTest, FiveLinesAsTheyStand) {
  // Both line endings are accepted, the spaces around 3 are kept, and the sixth line is dropped.
  EXPECT_EQ(TRX_PrepFileLines("1\r\n2\n 3 \r\n4\r\n5\r\n6\r\n"),
            (std::array<std::string, 5>{"1", "2", " 3 ", "4", "5"}));
  EXPECT_EQ(TRX_PrepFileLines(""), (std::array<std::string, 5>{}));
  // Empty lines keep their place, so x stays third, and a last line without a line end still
  // counts. Missing lines come back as empty strings.
  EXPECT_EQ(TRX_PrepFileLines("\n\nx"), (std::array<std::string, 5>{"", "", "x", "", ""}));
}

}  // namespace
}  // namespace trxtest
