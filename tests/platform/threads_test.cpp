#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/threads.h"
#include "support/wait.h"

namespace {

using testsupport::WaitFor;

// How long a test's thread waits to be released: far beyond any wait of the tests, so
// that only the test ends it.
constexpr int64_t kHoldMs = 60000;

TEST(Worker, RunsAndJoinsWithinTheBound) {
  // Shared with the thread, so no test frame is touched after the test returns.
  auto release = std::make_shared<std::atomic<bool>>(false);
  plat::Worker w;
  EXPECT_FALSE(w.Started());
  EXPECT_FALSE(w.Start(nullptr));
  EXPECT_TRUE(w.Start([release] {
    WaitFor([release] { return release->load(); }, kHoldMs);
  }));
  EXPECT_TRUE(w.Started());
  EXPECT_TRUE(w.IsRunning());
  EXPECT_FALSE(w.Start([] {}));  // one thread at a time
  release->store(true);
  EXPECT_TRUE(w.JoinFor(5000));
  EXPECT_FALSE(w.IsRunning());
  EXPECT_FALSE(w.Started());
  EXPECT_TRUE(w.JoinFor(0));  // nothing left to join
}

TEST(Worker, BoundedJoinDetachesAThreadThatDoesNotEnd) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  plat::Worker w;
  ASSERT_TRUE(w.Start([release] {
    WaitFor([release] { return release->load(); }, kHoldMs);
  }));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(w.JoinFor(30));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30));
  EXPECT_FALSE(w.Started());  // detached
  EXPECT_TRUE(w.IsRunning()); // and still honest about its state
  EXPECT_FALSE(w.JoinFor(0));
  EXPECT_FALSE(w.Start([] {}));  // never a second thread beside the detached one

  // A later bounded join still waits for the detached thread to end.
  std::thread releaser([release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release->store(true);
  });
  EXPECT_TRUE(w.JoinFor(5000));
  EXPECT_FALSE(w.IsRunning());
  releaser.join();
  // The detached thread has returned from its procedure; give it the moment it needs
  // to exit, so that no thread of this test outlives it (nothing to wait on).
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(Worker, StartsAgainAfterTheFirstRunEnded) {
  auto count = std::make_shared<std::atomic<int>>(0);
  plat::Worker w;
  ASSERT_TRUE(w.Start([count] { count->fetch_add(1); }));
  ASSERT_TRUE(WaitFor([&] { return !w.IsRunning(); }));
  EXPECT_TRUE(w.Started());  // ended but not yet joined
  EXPECT_TRUE(w.Start([count] { count->fetch_add(10); }));
  EXPECT_TRUE(w.JoinFor(5000));
  EXPECT_EQ(count->load(), 11);
}

TEST(Worker, DestructorJoinsAFinishingThread) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  {
    plat::Worker w;
    ASSERT_TRUE(w.Start([done] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      done->store(true);
    }));
  }
  EXPECT_TRUE(done->load());
}

}  // namespace
