// TCP client over POSIX sockets. Every socket is non-blocking; waits are poll() calls
// bounded by the caller's time-out. Connections live in a table of shared entries so
// that a close on one thread cannot pull the socket from under a send on another: each
// entry has its own lock, and a closed entry keeps fd -1 until its last user lets go.
#include "platform/tcp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
  std::mutex mutex;  // held around every use of fd
  int fd = -1;       // -1 once closed
};

std::mutex gTableMutex;                                  // guards gTable and gNextId
std::map<int64_t, std::shared_ptr<Connection>> gTable;   // open connections by id
int64_t gNextId = 1;

std::shared_ptr<Connection> Find(int64_t id) {
  std::lock_guard<std::mutex> lock(gTableMutex);
  auto it = gTable.find(id);
  return it == gTable.end() ? nullptr : it->second;
}

int64_t RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left.count() : 0;
}

// Waits until fd is ready for `events` or the deadline passes; true when ready.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ms = static_cast<int>(RemainingMs(deadline));
    const int r = poll(&p, 1, ms);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

// One connect attempt to one resolved address; the socket on success, -1 otherwise.
int ConnectOne(const addrinfo* ai, Clock::time_point deadline) {
  const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, deadline)) {
      close(fd);
      return -1;
    }
    int error = 0;
    socklen_t len = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
      close(fd);
      return -1;
    }
  }
  // Commands are short lines that should leave at once.
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

int64_t TcpConnect(std::string_view host, int port, int64_t timeoutMs) {
  if (host.empty() || port <= 0 || port > 65535) return 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string hostText(host);
  const std::string portText = std::to_string(port);
  if (getaddrinfo(hostText.c_str(), portText.c_str(), &hints, &list) != 0 || list == nullptr) return 0;
  int fd = -1;
  for (const addrinfo* ai = list; ai != nullptr && fd < 0; ai = ai->ai_next) {
    fd = ConnectOne(ai, deadline);
    if (RemainingMs(deadline) == 0) break;
  }
  freeaddrinfo(list);
  if (fd < 0) return 0;
  auto entry = std::make_shared<Connection>();
  entry->fd = fd;
  std::lock_guard<std::mutex> lock(gTableMutex);
  const int64_t id = gNextId++;
  gTable.emplace(id, std::move(entry));
  return id;
}

bool TcpSend(int64_t connection, const void* bytes, size_t count, int64_t timeoutMs) {
  auto entry = Find(connection);
  if (!entry) return false;
  std::lock_guard<std::mutex> lock(entry->mutex);
  if (entry->fd < 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = send(entry->fd, p, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      count -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(entry->fd, POLLOUT, deadline)) continue;
    return false;
  }
  return true;
}

int64_t TcpBytesWaiting(int64_t connection) {
  auto entry = Find(connection);
  if (!entry) return -1;
  std::lock_guard<std::mutex> lock(entry->mutex);
  if (entry->fd < 0) return -1;
  int waiting = 0;
  if (ioctl(entry->fd, FIONREAD, &waiting) != 0) return -1;
  return waiting;
}

int64_t TcpReceive(int64_t connection, void* buffer, size_t maxBytes) {
  auto entry = Find(connection);
  if (!entry) return -1;
  std::lock_guard<std::mutex> lock(entry->mutex);
  if (entry->fd < 0) return -1;
  if (maxBytes == 0) return 0;
  for (;;) {
    const ssize_t n = recv(entry->fd, buffer, maxBytes, MSG_DONTWAIT);
    if (n > 0) return n;
    if (n == 0) return -1;  // orderly close by the peer, nothing left
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  }
}

bool TcpPeerClosed(int64_t connection) {
  auto entry = Find(connection);
  if (!entry) return true;
  std::lock_guard<std::mutex> lock(entry->mutex);
  if (entry->fd < 0) return true;
  for (;;) {
    char probe;
    const ssize_t n = recv(entry->fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) return false;   // data still to be received
    if (n == 0) return true;   // orderly close
    if (errno == EINTR) continue;
    return !(errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void TcpClose(int64_t connection) {
  std::shared_ptr<Connection> entry;
  {
    std::lock_guard<std::mutex> lock(gTableMutex);
    auto it = gTable.find(connection);
    if (it == gTable.end()) return;
    entry = std::move(it->second);
    gTable.erase(it);
  }
  std::lock_guard<std::mutex> lock(entry->mutex);
  if (entry->fd >= 0) close(entry->fd);
  entry->fd = -1;
}

}  // namespace plat
