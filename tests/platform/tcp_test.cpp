#include "platform/tcp.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "sim/scpi_peer.h"
#include "support/wait.h"

namespace {

// Waits until at least n bytes are waiting on the connection (bounded).
int64_t WaitForBytes(int64_t connection, int64_t n) {
  int64_t waiting = 0;
  testsupport::WaitFor([&] { return (waiting = plat::TcpBytesWaiting(connection)) >= n; });
  return waiting;
}

TEST(Tcp, SendsReceivesInPiecesAndSeesThePeerClose) {
  sim::ScpiPeer peer;
  ASSERT_TRUE(peer.Start());
  const int64_t c = plat::TcpConnect("localhost", peer.Port(), 2000);  // by host name
  ASSERT_NE(c, 0);

  EXPECT_EQ(plat::TcpBytesWaiting(c), 0);
  char buffer[64];
  EXPECT_EQ(plat::TcpReceive(c, buffer, sizeof buffer), 0);  // nothing yet: no wait, no error
  EXPECT_FALSE(plat::TcpPeerClosed(c));

  peer.QueueReply("+1.00000000E+00\n");
  ASSERT_TRUE(plat::TcpSend(c, "READ?\n"));
  ASSERT_EQ(WaitForBytes(c, 16), 16);
  ASSERT_EQ(plat::TcpReceive(c, buffer, 4), 4);  // at most n
  EXPECT_EQ(std::string(buffer, 4), "+1.0");
  EXPECT_EQ(plat::TcpBytesWaiting(c), 12);

  // Closed by the peer with bytes still unread: those come first, then the close shows.
  peer.DropClient();
  ASSERT_TRUE(testsupport::WaitFor([&peer] { return peer.Drops() == 1; }));
  EXPECT_FALSE(plat::TcpPeerClosed(c));
  EXPECT_EQ(plat::TcpReceive(c, buffer, sizeof buffer), 12);
  EXPECT_TRUE(testsupport::WaitFor([c] { return plat::TcpPeerClosed(c); }));
  EXPECT_EQ(plat::TcpReceive(c, buffer, sizeof buffer), -1);
  EXPECT_EQ(peer.Commands(), std::vector<std::string>{"READ?"});

  plat::TcpClose(c);
  EXPECT_EQ(plat::TcpBytesWaiting(c), -1);  // the id is dead for good
  EXPECT_FALSE(plat::TcpSend(c, "x"));
  EXPECT_TRUE(plat::TcpPeerClosed(c));
  plat::TcpClose(c);  // twice is harmless
}

TEST(Tcp, ConnectFailsFastWhenNobodyListensAndOnBadAddresses) {
  sim::ScpiPeer gone;
  ASSERT_TRUE(gone.Start());
  const int port = gone.Port();
  gone.Stop();
  const int64_t start = plat::ElapsedMs();
  EXPECT_EQ(plat::TcpConnect("127.0.0.1", port, 2000), 0);
  EXPECT_LT(plat::ElapsedMs() - start, 1000);
  EXPECT_EQ(plat::TcpConnect("", port, 100), 0);
  EXPECT_EQ(plat::TcpConnect("127.0.0.1", 0, 100), 0);
}

}  // namespace
