/*
 * Stands in for the relay fixture with one background thread that accepts a client, cuts its byte
 * stream into 8-character commands and records them. The test's thread steers it through atomic
 * flags, which the loop picks up on its next pass, and reads the records under the mutex. The
 * listening socket is closed and reopened by the loop itself while it runs, so Stop joins the
 * thread before touching it.
 */
#include "sim/fixture_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/wait.h"

namespace sim {

namespace {

// Bounds how long an idle pass waits, and with it how late a changed flag is noticed.
constexpr int kPollMs = 2;
constexpr size_t kCommandChars = 8;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A listening socket on 127.0.0.1 at `port` (0: the system chooses); -1 on failure.
int Listen(int port, int* bound) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  // Lets Run bind the same port again after a refusal while a connection accepted on it is still
  // open.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return -1;
  }
  *bound = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

FixturePeer::FixturePeer(int64_t lifetimeMs) : lifetimeMs_(lifetimeMs) {}

FixturePeer::~FixturePeer() { Stop(); }

bool FixturePeer::Start() {
  // A running peer is not started twice. After Stop it can start again, on a newly chosen port.
  if (thread_.joinable()) return false;
  listenFd_ = Listen(0, &port_);
  if (listenFd_ < 0) return false;
  listening_ = true;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void FixturePeer::Stop() {
  stop_ = true;
  // Join comes first, because Run may close or replace listenFd_ until it ends.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

std::vector<std::string> FixturePeer::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

std::vector<std::string> FixturePeer::BadCommands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bad_;
}

void FixturePeer::ClearCommands() {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.clear();
  bad_.clear();
}

bool FixturePeer::WaitForCommands(size_t n, int64_t timeoutMs) const {
  return testsupport::WaitFor(
      [&] {
        // Locked inside the predicate, so the peer's thread can record commands between checks.
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_.size() >= n;
      },
      timeoutMs);
}

void FixturePeer::Refuse(bool refuse) {
  refuse_ = refuse;
  // Waits for Run to report the new state, but gives up at the time-out. Without a thread it
  // returns at once.
  testsupport::WaitFor([&] { return !thread_.joinable() || listening_ != refuse; }, 2000);
}

void FixturePeer::SetRelayListener(std::function<void(int)> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listener_ = std::move(listener);
}

// One 8-character piece: a relay setting, the second bank's 00, or a bad command.
void FixturePeer::Take(const std::string& command) {
  std::function<void(int)> listener;
  int setting = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command);
    // The size test comes first and protects the index 7.
    const bool framed = command.size() == kCommandChars && command.compare(0, 4, "#010") == 0 && command[7] == '\r';
    if (framed && command[4] == 'A' && HexDigit(command[5]) >= 0 && HexDigit(command[6]) >= 0) {
      // "#010A1F" with its CR gives 1 * 16 + 15 = 31.
      setting = HexDigit(command[5]) * 16 + HexDigit(command[6]);
      relays_ = setting;
      listener = listener_;
    } else if (!(framed && command.compare(4, 3, "B00") == 0)) {
      bad_.push_back(command);
    }
  }
  // Called on a copy after the lock is released, so the listener may call Commands or
  // SetRelayListener without deadlock.
  if (listener && setting >= 0) listener(setting);
}

void FixturePeer::Run() {
  const int64_t endMs = NowMs() + lifetimeMs_;
  int client = -1;
  std::string pending;
  while (!stop_ && NowMs() < endMs) {
    // Refusing: nothing listens on the port, so a connect is refused by the system.
    if (refuse_ && listenFd_ >= 0) {
      close(listenFd_);
      listenFd_ = -1;
    } else if (!refuse_ && listenFd_ < 0) {
      int bound = 0;
      // Binds the earlier port, so clients find the fixture where it was. A failure leaves -1 and
      // the next pass tries again.
      listenFd_ = Listen(port_, &bound);
    }
    listening_ = listenFd_ >= 0;
    // poll ignores a negative descriptor, so a missing listener or client needs no special case.
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {client, static_cast<short>(stall_ ? 0 : POLLIN), 0}};
    poll(fds, 2, kPollMs);

    if (listenFd_ >= 0 && fds[0].revents & POLLIN) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        if (client >= 0) close(client);   // the newest client wins
        client = fd;
        // Half a command from the replaced client must not join the new one's first bytes.
        pending.clear();
        ++connections_;
      }
    }
    // The flag is consumed only when a client exists; a request made without one drops the next
    // client.
    if (client >= 0 && drop_.exchange(false)) {
      close(client);
      client = -1;
      continue;
    }
    if (client >= 0 && !stall_ && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[512];
      // Must not block: after an accept in this pass, revents still describes the replaced client
      // and the new one may have sent nothing.
      const ssize_t n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        close(client);
        client = -1;
      } else if (n > 0) {
        pending.append(buffer, static_cast<size_t>(n));
        // TCP keeps no message borders, so one read may hold several commands or part of one.
        while (pending.size() >= kCommandChars) {
          Take(pending.substr(0, kCommandChars));
          pending.erase(0, kCommandChars);
        }
      }
    }
  }
  if (client >= 0) close(client);
}

}  // namespace sim
