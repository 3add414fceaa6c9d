// TCP client connections. A connection is a positive id; 0 means "no connection".
// Ids are never reused, so a closed id stays dead even when the system reuses its
// socket. All functions are safe on any thread; none of them throws, none raises
// SIGPIPE.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

// Connects to host (numeric IPv4 or IPv6 address, or a host name) at port, giving up
// after timeoutMs in total (name look-up excepted). Returns the new connection's id,
// or 0 when no connection could be made.
int64_t TcpConnect(std::string_view host, int port, int64_t timeoutMs);

// Sends all bytes, waiting at most timeoutMs for the peer to take them. False when the
// connection is unknown, broken or closed by the peer, or the time ran out (part of
// the bytes may then have gone out).
bool TcpSend(int64_t connection, const void* bytes, size_t count, int64_t timeoutMs = 5000);
inline bool TcpSend(int64_t connection, std::string_view text, int64_t timeoutMs = 5000) {
  return TcpSend(connection, text.data(), text.size(), timeoutMs);
}

// Bytes that can be received now without waiting; -1 when the connection is unknown.
int64_t TcpBytesWaiting(int64_t connection);

// Receives at most maxBytes of what has arrived, without waiting. Returns the count
// (0 when nothing is waiting), or -1 when the connection is unknown or broken, or the
// peer has closed it and everything it sent has been received.
int64_t TcpReceive(int64_t connection, void* buffer, size_t maxBytes);

// True when the peer has closed the connection (or it broke) and nothing it sent is
// left to receive; also true for an unknown id. Does not wait.
bool TcpPeerClosed(int64_t connection);

// Closes the connection and forgets its id. Unknown ids are ignored.
void TcpClose(int64_t connection);

}  // namespace plat
