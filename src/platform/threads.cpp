// Worker threads with a shared running flag and a bounded join.
#include "platform/threads.h"

#include <chrono>
#include <system_error>

#include "platform/crash.h"

namespace plat {

namespace {

constexpr int64_t kDestructorJoinMs = 2000;  // bound for a worker still joinable at destruction
constexpr auto kPollInterval = std::chrono::milliseconds(1);

}  // namespace

Worker::~Worker() {
  if (thread_.joinable()) JoinFor(kDestructorJoinMs);
}

bool Worker::Start(std::function<void()> fn) {
  if (!fn) return false;
  if (IsRunning()) return false;  // also a detached thread that has not ended yet
  if (thread_.joinable()) thread_.join();  // ended already: the join returns at once
  // The flag is shared with the thread, so a detached thread can still clear it after
  // this Worker is gone.
  auto flag = std::make_shared<std::atomic<bool>>(true);
  try {
    thread_ = std::thread([flag, fn = std::move(fn)]() {
      PrepareThreadForCrashHook();  // a stack overflow here is reported too
      fn();
      flag->store(false, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    return false;  // no thread could be created (resource limits)
  }
  running_ = std::move(flag);
  return true;
}

bool Worker::IsRunning() const {
  return running_ && running_->load(std::memory_order_acquire);
}

bool Worker::JoinFor(int64_t ms) {
  // A thread detached by an earlier JoinFor that timed out is waited for by its flag.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  while (IsRunning() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
  if (!IsRunning()) {
    if (thread_.joinable()) thread_.join();  // fn has returned; only the thread's exit remains
    return true;
  }
  if (thread_.joinable()) thread_.detach();
  return false;
}

}  // namespace plat
