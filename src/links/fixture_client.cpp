// Relay fixture client: the setting's two commands and the connection.
#include "links/fixture_client.h"

#include <cstdio>

#include "core/log.h"
#include "links/links_state.h"
#include "platform/tcp.h"

// Formats a relay setting as two commands and sends them over the one connection held in
// FixtureConnection, where 0 means none is open. A connect must succeed before a send; a failed
// send closes the connection and zeroes the handle, so the next connect opens a new one.
std::string ALL_FixtureCommand(int64_t setting) {
  char text[2 * kFixtureCommandChars + 1];
  // The mask keeps the setting to two digits (0x103 goes as 03), since %02X sets only a minimum
  // width.
  const int n = std::snprintf(text, sizeof text, "#010A%02X\r#010B00\r", static_cast<unsigned>(setting & 0xFF));
  return std::string(text, static_cast<size_t>(n));
}

bool ALL_ConnectFixture(std::string_view address) {
  if (FixtureConnection != 0) return true;
  FixtureConnection = plat::TcpConnect(address, ALL_BenchPort(kFixturePort), kFixtureConnectTimeoutMs);
  return FixtureConnection != 0;
}

bool ALL_SendFixtureSetting(int64_t setting) {
  if (FixtureConnection == 0) return false;
  const std::string bytes = ALL_FixtureCommand(setting);
  const std::string_view first = std::string_view(bytes).substr(0, kFixtureCommandChars);
  const std::string_view second = std::string_view(bytes).substr(kFixtureCommandChars);
  if (!plat::TcpPeerClosed(FixtureConnection) && plat::TcpSend(FixtureConnection, first, kFixtureSendTimeoutMs) &&
      plat::TcpSend(FixtureConnection, second, kFixtureSendTimeoutMs)) {
    return true;
  }
  // Characters 5 and 6 are the setting's digits: "03" in "#010A03\r".
  ALL_WriteLog("Fixture: setting " + bytes.substr(5, 2) + " not taken; the connection is closed");
  plat::TcpClose(FixtureConnection);
  FixtureConnection = 0;
  return false;
}
