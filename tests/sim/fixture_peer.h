// A calibration relay fixture on the loopback interface for the tests: listens on
// 127.0.0.1 at a port the system chooses, checks every 8-character command it
// receives ("#010A" + two hex digits + CR sets the relay byte, "#010B00" + CR is the
// second bank), records them, keeps the relay byte and tells a listener of each new
// setting. It can refuse connections, drop the connected client or stall (stop
// reading). Its thread ends by itself after `lifetimeMs` at the latest, and is joined by
// Stop or the destructor.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class FixturePeer {
 public:
  explicit FixturePeer(int64_t lifetimeMs = 60000);
  ~FixturePeer();
  FixturePeer(const FixturePeer&) = delete;
  FixturePeer& operator=(const FixturePeer&) = delete;

  // Binds 127.0.0.1 port 0 and starts the thread; false when that fails.
  bool Start();
  int Port() const { return port_; }
  void Stop();

  // Commands received in order, each 8 characters with its CR; and those that were
  // not a valid command (also 8-character pieces).
  std::vector<std::string> Commands() const;
  std::vector<std::string> BadCommands() const;
  void ClearCommands();
  // Waits until at least n commands have arrived; false on time-out.
  bool WaitForCommands(size_t n, int64_t timeoutMs) const;

  int Relays() const { return relays_.load(); }   // the relay byte, 0 at start
  int Connections() const { return connections_.load(); }
  // Called on the peer's thread with each new relay byte (after it is kept).
  void SetRelayListener(std::function<void(int)> listener);

  // Refusing: nothing listens on the port (a connect is refused); the connected client
  // stays. Lifted, the port listens again. Returns once the peer has done so.
  void Refuse(bool refuse);
  // Closes the connected client from the fixture's side (soon, on its thread).
  void DropClient() { drop_ = true; }
  // Stalled: nothing more is read from the client while set.
  void Stall(bool stalled) { stall_ = stalled; }

 private:
  void Run();
  void Take(const std::string& command);

  const int64_t lifetimeMs_;
  int listenFd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> refuse_{false};
  std::atomic<bool> listening_{false};
  std::atomic<bool> drop_{false};
  std::atomic<bool> stall_{false};
  std::atomic<int> relays_{0};
  std::atomic<int> connections_{0};

  mutable std::mutex mutex_;   // guards everything below
  std::vector<std::string> commands_;
  std::vector<std::string> bad_;
  std::function<void(int)> listener_;
};

}  // namespace sim
