#include "links/dmm_client.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/tcp.h"
#include "platform/ui.h"
#include "sim/scpi_peer.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "support/wait.h"

namespace {

using Lines = std::vector<std::string>;

TEST(DmmReply, ParsesTheFixedColumnsAndRejectsEverythingElse) {
  struct Case {
    const char* reply;
    std::optional<double> value;
  } cases[] = {
      {"+1.23456789E-03", 0.00123456789},
      {"-4.99876543E+00\n", -4.99876543},      // the sign is kept at E+00 too
      {"-4.99876543E+01\r\n", -49.9876543},
      {"+9.87654321E-15\n", 9.87654321e-15},
      {"-1.00000000E+12\n", -1e12},
      {"+0.00000000E+00\n", 0.0},
      {"+12345.6789E-03\n", 12.3456789},       // the point may stand anywhere
      {"", std::nullopt},
      {"+1.2345678\n", std::nullopt},           // too short
      {"+9.90000000E+37\n", std::nullopt},      // the meter's overload value
      {"+1.23456789E+13\n", std::nullopt},      // exponents beyond the meter's ranges
      {"+1.23456789E-16\n", std::nullopt},
      {" 1.23456789E+00\n", std::nullopt},      // no sign
      {"+1,23456789E+00\n", std::nullopt},      // a decimal comma
      {"+1.23.56789E+00\n", std::nullopt},
      {"+1.23456789e+00\n", std::nullopt},
      {"+1.23456789E+0\n", std::nullopt},
      {"+1.23456789E+001\n", std::nullopt},     // trailing digits would shift the value
      {"+1.00000000E+00\n+2.00000000E+00\n", std::nullopt},  // two answers: which one?
      {"+..........E+00\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const std::optional<double> got = ALL_ParseDmmReply(c.reply);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_DOUBLE_EQ(*got, *c.value);
    }
  }
}

class DmmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginScriptedUi();
    ALL_ResetLinkState();
    ASSERT_TRUE(peer_.Start());
  }
  void TearDown() override {
    if (DmmConnection != 0) plat::TcpClose(DmmConnection);
    ALL_ResetLinkState();
    testsupport::EndScriptedUi();
  }

  void Connect() {
    ALL_ConnectDmm("127.0.0.1", peer_.Port());
    ASSERT_NE(DmmConnection, 0);
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& d : plat::ShownDialogs()) out.push_back(d.title + " | " + d.text);
    return out;
  }

  testsupport::ProgramFolder folder_;
  sim::ScpiPeer peer_;
};

TEST_F(DmmTest, ConfiguresOnlyOnRangeChangesAndReadsEachReply) {
  Connect();
  peer_.QueueReply("+1.00000000E+01\n");
  peer_.QueueReply("+9.99999000E+00\n");
  peer_.QueueReply({"-1.50000000E-03\n", 0, /*splitAt=*/6, /*splitGapMs=*/40});  // in two pieces

  ALL_MeasureWithDmm("10V");
  EXPECT_DOUBLE_EQ(DmmReading, 10.0);
  EXPECT_EQ(DmmReadingValid, 1);
  ALL_MeasureWithDmm("10V");
  EXPECT_DOUBLE_EQ(DmmReading, 9.99999);
  ALL_MeasureWithDmm("1mA");
  EXPECT_DOUBLE_EQ(DmmReading, -0.0015);
  EXPECT_EQ(DmmReadingValid, 1);

  EXPECT_EQ(peer_.Commands(),
            (Lines{"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 10V", "READ?", "READ?",
                   "CONFigure:CURRent:DC", "CURRent:DC:RANGe 1mA", "READ?"}));
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(DmmTest, SilentOrGarbledMeterLeavesTheReadingInvalid) {
  Connect();
  DmmLastCommand = "4W";
  DmmReading = 123.0;
  DmmReadingValid = 1;

  const int64_t start = plat::ElapsedMs();
  ALL_MeasureWithDmm("4W");  // nothing queued: the meter stays silent
  const int64_t took = plat::ElapsedMs() - start;
  EXPECT_EQ(DmmReadingValid, 0);
  EXPECT_DOUBLE_EQ(DmmReading, 123.0);
  EXPECT_GE(took, 700);  // 500 ms, then 200 ms of looking
  EXPECT_LT(took, 1500);

  peer_.QueueReply("OVERLOAD\n");
  DmmReadingValid = 1;
  ALL_MeasureWithDmm("4W");
  EXPECT_EQ(DmmReadingValid, 0);
  EXPECT_DOUBLE_EQ(DmmReading, 123.0);

  const std::string log = testsupport::ReadAll("log.txt");
  EXPECT_NE(log.find("DMM: no reply to READ? in 4W"), std::string::npos) << log;
  EXPECT_NE(log.find("DMM: unreadable reply to READ? in 4W: \"OVERLOAD\\x0A\""), std::string::npos) << log;
  EXPECT_EQ(DmmConnection != 0, true);  // a silent meter is not a lost one
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(DmmTest, StaleInputIsDroppedBeforeReading) {
  Connect();
  DmmLastCommand = "1V";
  // The late answer to an earlier reading arrives before this one is asked for.
  peer_.SendUnsolicited("+7.77777777E-01\n");
  peer_.QueueReply("+2.50000000E-01\n");
  ASSERT_TRUE(testsupport::WaitFor([] { return plat::TcpBytesWaiting(DmmConnection) >= 16; }));

  ALL_MeasureWithDmm("1V");

  EXPECT_DOUBLE_EQ(DmmReading, 0.25);
  EXPECT_EQ(DmmReadingValid, 1);
  EXPECT_NE(testsupport::ReadAll("log.txt").find("DMM: dropped 16 stale bytes before READ?"),
            std::string::npos);
}

TEST_F(DmmTest, MeterThatClosedTheConnectionIsSeenAsDisconnected) {
  Connect();
  peer_.QueueReply("+1.00000000E+00\n");
  ALL_MeasureWithDmm("100V");
  ASSERT_EQ(DmmReadingValid, 1);

  peer_.DropClient();
  ASSERT_TRUE(testsupport::WaitFor([this] { return peer_.Drops() == 1; }));
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  ALL_MeasureWithDmm("100V");
  EXPECT_EQ(Boxes(), Lines{"Error - DMM | DMM not connected"});
  EXPECT_EQ(DmmConnection, 0);
  EXPECT_EQ(DmmReadingValid, 0);

  // Without a connection nothing is sent; a new connection configures the meter again.
  peer_.ClearCommands();
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  ALL_MeasureWithDmm("100V");
  EXPECT_EQ(plat::ShownDialogs().size(), 2u);
  Connect();
  testsupport::WaitFor([this] { return peer_.Connections() >= 2; });
  EXPECT_EQ(peer_.Connections(), 2);
  peer_.QueueReply("+5.00000000E+01\n");
  ALL_MeasureWithDmm("100V");
  EXPECT_DOUBLE_EQ(DmmReading, 50.0);
  EXPECT_EQ(peer_.Commands(), (Lines{"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 100V", "READ?"}));
}

TEST_F(DmmTest, ConnectReportsAnUnreachableMeterAndKeepsAnOpenConnection) {
  // A port with no listener: the peer's own port once it has stopped.
  sim::ScpiPeer gone;
  ASSERT_TRUE(gone.Start());
  const int deadPort = gone.Port();
  gone.Stop();
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  ALL_ConnectDmm("127.0.0.1", deadPort);
  EXPECT_EQ(DmmConnection, 0);
  EXPECT_EQ(Boxes(), Lines{"Error - DMM Connection | Cannot connect to DMM at 127.0.0.1"});

  Connect();
  const int64_t open = DmmConnection;
  ALL_ConnectDmm("127.0.0.2");  // another address: the open connection stays
  EXPECT_EQ(DmmConnection, open);
  plat::SleepMs(50);  // nothing to wait for: time for a wrong second connection to show
  EXPECT_EQ(peer_.Connections(), 1);
}

}  // namespace
