// Worker threads with a running flag and a bounded join. Mutexes are std::mutex.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace plat {

// One worker thread. Start runs fn on a new thread; IsRunning is true until fn has
// returned. JoinFor waits at most ms milliseconds: true when the thread ended (and was
// joined), false when it is still running (it is then detached and left to the
// process; a later JoinFor still waits for its end, and Start refuses while it runs).
// Start, IsRunning and JoinFor are called from the owning thread only.
class Worker {
 public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker();

  bool Start(std::function<void()> fn);
  bool IsRunning() const;
  bool JoinFor(int64_t ms);
  bool Started() const { return thread_.joinable(); }

 private:
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> running_;
};

}  // namespace plat
