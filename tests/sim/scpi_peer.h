// A bench multimeter on the loopback interface for the tests: listens on 127.0.0.1 at
// a port the system chooses, records every command line it receives, answers "READ?"
// with the replies a test queued (none queued: silence), can delay or split a reply,
// push unrequested bytes and close the connection from its side. Its thread ends by
// itself after `lifetimeMs` at the latest, and is joined by Stop or the destructor.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class ScpiPeer {
 public:
  struct Reply {
    std::string bytes;        // sent as given, e.g. "+1.23456789E-03\n"
    int64_t delayMs = 0;      // after the "READ?" line arrived
    size_t splitAt = 0;       // > 0: the first splitAt bytes, then the rest after splitGapMs
    int64_t splitGapMs = 0;
  };

  explicit ScpiPeer(int64_t lifetimeMs = 60000);
  ~ScpiPeer();
  ScpiPeer(const ScpiPeer&) = delete;
  ScpiPeer& operator=(const ScpiPeer&) = delete;

  // Binds 127.0.0.1 port 0 and starts the thread; false when that fails.
  bool Start();
  int Port() const { return port_; }

  // A value in the meter's reply form: sign, mantissa with eight decimals, exponent,
  // line feed ("+1.00893800E+01\n").
  static std::string Reading(double value);

  void QueueReply(Reply reply);
  // The answer to a "READ?" when no queued reply waits: what the meter measures at
  // that moment (called on the peer's thread); null: silence.
  void SetReplySource(std::function<std::string()> source);
  void QueueReply(const std::string& bytes) { QueueReply(Reply{bytes}); }
  // The answer to a "READ?" when no queued reply waits, from what the meter measures in
  // its configured function and range: `source(function, range)` is called on the
  // peer's thread with the text after "CONFigure:" of the last configuration line
  // ("VOLTage:DC", "CURRent:DC"; "" before one) and the range of the last ":RANGe "
  // line ("10V", "100mA"; ""), and answered in the meter's reply form (Reading);
  // nullopt: silence. It takes precedence over SetReplySource.
  using ReadingSource = std::function<std::optional<double>(const std::string&, const std::string&)>;
  void SetReadingSource(ReadingSource source);
  // Bytes pushed to the connected client at once (or as soon as one connects).
  void SendUnsolicited(const std::string& bytes);
  // Closes the current client connection from the meter's side (on its thread, soon).
  void DropClient();
  // Client connections closed so far by DropClient.
  int Drops() const { return drops_.load(); }

  std::vector<std::string> Commands() const;  // lines received, without the line feed
  void ClearCommands();
  int Connections() const { return connections_.load(); }
  // Waits until at least n command lines have arrived; false on time-out.
  bool WaitForCommands(size_t n, int64_t timeoutMs) const;

  void Stop();

 private:
  struct Pending {
    int64_t dueMs;
    std::string bytes;
  };
  void Run();

  const int64_t lifetimeMs_;
  int listenFd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> drops_{0};

  mutable std::mutex mutex_;  // guards everything below
  std::deque<Reply> replies_;
  std::function<std::string()> source_;
  ReadingSource readingSource_;
  std::string function_, range_;   // as configured by the client
  std::vector<Pending> pending_;
  std::string unsolicited_;
  bool dropRequested_ = false;
  std::vector<std::string> commands_;
};

}  // namespace sim
