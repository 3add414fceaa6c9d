/*
 * Plays the meter on one background thread that owns the listening socket's traffic and the client
 * socket, while tests steer it through fields shared under mutex_. Each pass of its loop accepts a
 * client, splits received bytes into lines, turns "READ?" into timed entries in pending_, and then
 * sends what is due. Start must succeed before a client can connect, and Stop must join the thread
 * before Start works again.
 */
#include "sim/scpi_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "support/wait.h"

namespace sim {

namespace {

constexpr int kPollMs = 2;

// Steady time, so a change of the wall clock moves neither due times nor the lifetime.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// send may take only part of the bytes, hence the loop; MSG_NOSIGNAL keeps a closed client from
// killing the process with SIGPIPE.
void SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away; the next read notices
    done += static_cast<size_t>(n);
  }
}

}  // namespace

ScpiPeer::ScpiPeer(int64_t lifetimeMs) : lifetimeMs_(lifetimeMs) {}

ScpiPeer::~ScpiPeer() { Stop(); }

bool ScpiPeer::Start() {
  // A thread that ended by its lifetime stays joinable, so this also refuses a restart until Stop
  // has run.
  if (thread_.joinable()) return false;
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 4) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  port_ = ntohs(addr.sin_port);
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

// The join comes before the close because Run uses listenFd_ without a lock. A second call finds
// nothing left to do.
void ScpiPeer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

std::string ScpiPeer::Reading(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.8E\n", value);
  return text;
}

void ScpiPeer::QueueReply(Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_.push_back(std::move(reply));
}

void ScpiPeer::SendUnsolicited(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  unsolicited_ += bytes;
}

// Only leaves a request, since the client socket is a local of Run.
void ScpiPeer::DropClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  dropRequested_ = true;
}

void ScpiPeer::SetReplySource(std::function<std::string()> source) {
  std::lock_guard<std::mutex> lock(mutex_);
  source_ = std::move(source);
}

void ScpiPeer::SetReadingSource(ReadingSource source) {
  std::lock_guard<std::mutex> lock(mutex_);
  readingSource_ = std::move(source);
}

std::vector<std::string> ScpiPeer::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void ScpiPeer::ClearCommands() {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.clear();
}

bool ScpiPeer::WaitForCommands(size_t n, int64_t timeoutMs) const {
  return testsupport::WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_.size() >= n;
      },
      timeoutMs);
}

void ScpiPeer::Run() {
  const int64_t endMs = NowMs() + lifetimeMs_;
  int client = -1;
  std::string line;
  while (!stop_ && NowMs() < endMs) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {client, POLLIN, 0}};
    poll(fds, client >= 0 ? 2 : 1, kPollMs);

    if (fds[0].revents & POLLIN) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        if (client >= 0) close(client);  // the newest client wins, like a one-socket meter
        client = fd;
        line.clear();
        ++connections_;
      }
    }

    if (client >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[512];
      // After an accept in this pass, revents still describes the replaced socket; MSG_DONTWAIT
      // then gives EAGAIN instead of blocking on the new one.
      const ssize_t n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        close(client);
        client = -1;
      } else if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        // One read may hold several lines or part of one; an unfinished line stays in `line` for
        // the next read.
        for (ssize_t i = 0; i < n; ++i) {
          if (buffer[i] != '\n') {
            line += buffer[i];
            continue;
          }
          commands_.push_back(line);
          if (line.rfind("CONFigure:", 0) == 0) function_ = line.substr(10);
          if (const size_t at = line.find(":RANGe "); at != std::string::npos) range_ = line.substr(at + 7);
          // Queued replies go first. The source runs with mutex_ held, so it must not call this
          // object's locking methods.
          if (line == "READ?" && replies_.empty() && readingSource_) {
            if (const std::optional<double> value = readingSource_(function_, range_)) {
              pending_.push_back({NowMs(), Reading(*value)});
            }
          } else if (line == "READ?" && replies_.empty() && source_) {
            pending_.push_back({NowMs(), source_()});
          } else if (line == "READ?" && !replies_.empty()) {
            Reply reply = std::move(replies_.front());
            replies_.pop_front();
            const int64_t due = NowMs() + reply.delayMs;
            // With delayMs 20, splitAt 5 and splitGapMs 30, "+1.23456789E-03\n" leaves as "+1.23"
            // after 20 ms and the rest after 50 ms. A splitAt of 0 or past the end sends it whole.
            if (reply.splitAt > 0 && reply.splitAt < reply.bytes.size()) {
              pending_.push_back({due, reply.bytes.substr(0, reply.splitAt)});
              pending_.push_back({due + reply.splitGapMs, reply.bytes.substr(reply.splitAt)});
            } else {
              pending_.push_back({due, reply.bytes});
            }
          }
          line.clear();
        }
      }
    }

    // Collected under the lock but sent after it is released, so a slow client cannot block the
    // test's calls.
    std::vector<std::string> toSend;
    bool drop = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Unrequested bytes wait for a client, whereas replies falling due without one are
      // discarded.
      if (client >= 0 && !unsolicited_.empty()) toSend.push_back(std::exchange(unsolicited_, {}));
      const int64_t now = NowMs();
      // Pending replies go out in the order they fell due.
      std::stable_sort(pending_.begin(), pending_.end(),
                       [](const Pending& a, const Pending& b) { return a.dueMs < b.dueMs; });
      while (!pending_.empty() && pending_.front().dueMs <= now) {
        toSend.push_back(std::move(pending_.front().bytes));
        pending_.erase(pending_.begin());
      }
      // Cleared even with no client, so an old request cannot close a later connection.
      drop = std::exchange(dropRequested_, false);
    }
    if (client >= 0) {
      for (const std::string& bytes : toSend) SendAll(client, bytes);
      if (drop) {
        close(client);
        client = -1;
        ++drops_;
      }
    }
  }
  if (client >= 0) close(client);
}

}  // namespace sim
