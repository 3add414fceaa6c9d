// The wizard's multimeter readings against the SCPI peer: configuration only on a range
// change, both reply forms, and every way a reading fails.
#include "signature/calibration/sgx_cal_dmm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "links/dmm_client.h"
#include "platform/clock.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "signature/calibration/sgx_cal_state.h"
#include "sim/scpi_peer.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "support/wait.h"

namespace {

using Lines = std::vector<std::string>;

// The accepted rows start with an explicit sign and end either after the mantissa or after a
// complete exponent of E, sign and two digits; the line ending may be absent. The rejected rows
// show that the whole text has to match: two replies run together give no value, not the first
// one.
TEST(SgxDmmReply, TakesBothFormsAndNothingElse) {
  struct Case {
    const char* reply;
    std::optional<double> value;
  } cases[] = {
      {"+2.50000000E-03\n", 0.0025},
      {"-1.00000000E+01\r\n", -10.0},
      {"+5.00000000E+00", 5.0},
      {"+0.12500000\n", 0.125},         // no exponent field
      {"-0.12500000\r\n", -0.125},
      {"01.0000000E+00\n", std::nullopt},   // a leading digit, not a sign
      {"0.12500000\n", std::nullopt},
      {"+0.12500000E\n", std::nullopt},     // a partial exponent field
      {"+0.12500000E+0\n", std::nullopt},
      {"+9.90000000E+37\n", std::nullopt},  // overload
      {"OVERLOAD\n", std::nullopt},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"+1.00000000E+00\n+2.00000000E+00\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const std::optional<double> got = SGX_ParseDmmReply(c.reply);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_DOUBLE_EQ(*got, *c.value);
    }
  }
}

// The code under test keeps its connection, configured range and last reading in globals, so the
// fixture resets the calibration state before and after each test and gives each one its own peer.
class SgxDmmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    SGX_ResetCalibrationState();
    ASSERT_TRUE(peer_.Start());
  }
  void TearDown() override {
    if (DmmScpiConnection != 0) plat::TcpClose(DmmScpiConnection);
    SGX_ResetCalibrationState();
    testsupport::EndScriptedUi();
  }

  void Connect() {
    ASSERT_EQ(SGX_ConnectDmm("127.0.0.1", peer_.Port()), 1);
    ASSERT_NE(DmmScpiConnection, 0);
  }

  // Flattens each dialog to "title | text". The list grows through a test, so a second failure is
  // expected together with the first.
  static Lines Boxes() {
    Lines out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title + " | " + d.text);
    return out;
  }

  testsupport::ProgramFolder folder_;
  sim::ScpiPeer peer_;
};

TEST_F(SgxDmmTest, ReadingsConfigureOnRangeChangesAndFailWithoutAValue) {
  Connect();
  struct Step {
    const char* range;
    std::optional<std::string> reply;   // nullopt: the meter stays silent
    Lines commands;
    bool valid;
    double reading;                     // DmmScpiReading afterwards
    // Shortest time the call may take: 1000 with a configuration, 500 for READ? alone, 700 when no
    // reply comes. There is no upper bound, so a busy machine does not fail the test.
    int64_t minMs;
  } steps[] = {
      {"10V", "+2.50000000E-03\n", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 10V", "READ?"}, true, 0.0025, 1000},
      {"10V", "+0.12500000\n", {"READ?"}, true, 0.125, 500},
      {"100mV", "-1.00000000E+01\n", {"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 100mV", "READ?"}, true,
       -10.0, 1000},
      {"100mV", "01.0000000E+00\n", {"READ?"}, false, -10.0, 500},
      {"100mV", "OVERLOAD\n", {"READ?"}, false, -10.0, 500},
      {"100mV", "+9.90000000E+37\n", {"READ?"}, false, -10.0, 500},
      {"100mV", std::nullopt, {"READ?"}, false, -10.0, 700},
      {"1mA", "+1.00000000E-03\n", {"CONFigure:CURRent:DC", "CURRent:DC:RANGe 1mA", "READ?"}, true, 0.001,
       1000},
      {"4W", "+1.00000000E+02\n", {"READ?"}, true, 100.0, 500},   // not a range of the list
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.range + (": " + s.reply.value_or("silence")));
    peer_.ClearCommands();
    if (s.reply) peer_.QueueReply(*s.reply);
    const int64_t start = plat::ElapsedMs();
    // The return value is 0 for good and failed readings alike; DmmScpiReadingValid tells them
    // apart.
    EXPECT_EQ(SGX_MeasureWithDmm(s.range), 0);
    EXPECT_GE(plat::ElapsedMs() - start, s.minMs);
    EXPECT_EQ(peer_.Commands(), s.commands);
    EXPECT_EQ(DmmScpiReadingValid, s.valid ? 1 : 0);
    EXPECT_DOUBLE_EQ(DmmScpiReading, s.reading);
    EXPECT_EQ(SGX_CalDmmRange, s.range);
    if (s.reply) {
      EXPECT_EQ(DmmScpiResponse, *s.reply);
    }
  }
  // "4W" sent no configuration, so the configured range stays that of the row before, although
  // SGX_CalDmmRange followed the request.
  EXPECT_EQ(DmmScpiConfiguredRange, "1mA");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SgxDmmTest, LateReplyIsNotTakenForTheNextReading) {
  Connect();
  // With the range already marked as configured the call sends only READ?, and it gives up before
  // the reply, held back 900 ms, arrives.
  DmmScpiConfiguredRange = "10V";
  peer_.QueueReply(sim::ScpiPeer::Reply{"+7.77777777E+00\n", /*delayMs=*/900});
  SGX_MeasureWithDmm("10V");
  EXPECT_EQ(DmmScpiReadingValid, 0);
  // The stale reply is 16 bytes with its line feed. Waiting for all of them puts the old
  // 7.77777777 in the receive buffer before the next reading, which must drop it to return 2.0.
  ASSERT_TRUE(testsupport::WaitFor([] { return plat::TcpBytesWaiting(DmmScpiConnection) >= 16; }));

  peer_.QueueReply("+2.00000000E+00\n");
  SGX_MeasureWithDmm("10V");
  EXPECT_EQ(DmmScpiReadingValid, 1);
  EXPECT_DOUBLE_EQ(DmmScpiReading, 2.0);
}

TEST_F(SgxDmmTest, NoConnectionOrAClosedOneShowsTheBoxAndConnectWorksAgain) {
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  DmmScpiReading = 3.0;
  SGX_MeasureWithDmm("10V");
  EXPECT_EQ(Boxes(), Lines{"Error | DMM not connected"});
  EXPECT_DOUBLE_EQ(DmmScpiReading, 3.0);
  EXPECT_EQ(DmmScpiReadingValid, 0);

  Connect();
  peer_.QueueReply("+1.00000000E+00\n");
  SGX_MeasureWithDmm("10V");
  ASSERT_EQ(DmmScpiReadingValid, 1);

  peer_.DropClient();
  ASSERT_TRUE(testsupport::WaitFor([this] { return peer_.Drops() == 1; }));
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  SGX_MeasureWithDmm("10V");
  EXPECT_EQ(Boxes(), (Lines{"Error | DMM not connected", "Error | DMM not connected"}));
  EXPECT_EQ(DmmScpiConnection, 0);
  EXPECT_EQ(DmmScpiReadingValid, 0);
  EXPECT_DOUBLE_EQ(DmmScpiReading, 1.0);

  // A new connection configures the meter again.
  peer_.ClearCommands();
  Connect();
  ASSERT_TRUE(testsupport::WaitFor([this] { return peer_.Connections() == 2; }));
  peer_.QueueReply("+5.00000000E+01\n");
  SGX_MeasureWithDmm("10V");
  EXPECT_DOUBLE_EQ(DmmScpiReading, 50.0);
  // The range is the same "10V" as before the drop, so it is the new connection that brings the
  // configuration commands back.
  EXPECT_EQ(peer_.Commands(), (Lines{"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 10V", "READ?"}));
}

TEST_F(SgxDmmTest, ConnectKeepsAnOpenConnectionAndReplacesOneTheMeterClosed) {
  Connect();
  const int64_t first = DmmScpiConnection;
  EXPECT_EQ(SGX_ConnectDmm("127.0.0.1", peer_.Port()), 1);
  EXPECT_EQ(DmmScpiConnection, first);

  peer_.DropClient();
  ASSERT_TRUE(testsupport::WaitFor([this] { return peer_.Drops() == 1; }));
  // The peer's drop and its arrival at this end are separate events; connecting before the close
  // is seen could keep the old handle.
  ASSERT_TRUE(testsupport::WaitFor([] { return plat::TcpPeerClosed(DmmScpiConnection); }));
  EXPECT_EQ(SGX_ConnectDmm("127.0.0.1", peer_.Port()), 1);
  EXPECT_NE(DmmScpiConnection, first);
  EXPECT_TRUE(testsupport::WaitFor([this] { return peer_.Connections() == 2; }));

  sim::ScpiPeer gone;
  ASSERT_TRUE(gone.Start());
  const int deadPort = gone.Port();
  gone.Stop();
  // An open connection would be kept and reported as 1, so it has to go before the dead port is
  // tried.
  plat::TcpClose(DmmScpiConnection);
  DmmScpiConnection = 0;
  EXPECT_EQ(SGX_ConnectDmm("127.0.0.1", deadPort), 0);
  EXPECT_EQ(DmmScpiConnection, 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
