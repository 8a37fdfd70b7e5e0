/*
 * Checks the atomic counters from one thread and then from four at once, checks that the reentrant
 * lock lets its owner in again but keeps another thread out, and checks that TStopwatch counts
 * ticks only while it runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "rtl/system/Stopwatch.h"
#include "rtl/system/Sync.h"

namespace Zorbel::Rtl {
namespace {

TEST(Sync, AtomicCountersCountEveryStepFromEveryThread) {
  int32_t depth = 0;
  EXPECT_EQ(AtomicIncrement(depth), 1);
  EXPECT_EQ(AtomicDecrement(depth), 0);
  EXPECT_EQ(AtomicDecrement(depth), -1);

  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // Each thread adds 10000 and subtracts 5000, once for every even i, so four threads must
      // leave exactly 20000; a lost update would change the total.
      for (int i = 0; i < 10000; ++i) {
        AtomicIncrement(counter);
        if (i % 2 == 0) AtomicDecrement(counter);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 4 * 5000);
}

TEST(Sync, ReentrantLockLetsItsOwnerInAndKeepsOthersOut) {
  TReentrantLock lock;
  TReentrantLockGuard outer(lock);
  {
    TReentrantLockGuard inner(lock);  // taking it again does not block
  }
  // try_lock runs on a separate thread through std::async so that the lock is tried from outside;
  // it must fail while outer still holds it.
  EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.try_lock(); }).get());
}

TEST(Stopwatch, CountsOnlyWhileRunning) {
  TStopwatch stopwatch = TStopwatch::StartNew();
  EXPECT_TRUE(stopwatch.IsRunning());
  stopwatch.Stop();
  const int64_t stopped = stopwatch.ElapsedTicks();
  EXPECT_GE(stopped, 0);
  // Once stopped, repeated reads give the same tick count, and seconds are that count divided by
  // Frequency.
  EXPECT_EQ(stopwatch.ElapsedTicks(), stopped);
  EXPECT_DOUBLE_EQ(stopwatch.ElapsedSeconds(),
                   static_cast<double>(stopped) / TStopwatch::Frequency);
  stopwatch.Start();
  stopwatch.Start();  // a second start keeps the time counted so far
  EXPECT_GE(stopwatch.ElapsedTicks(), stopped);
  stopwatch.Reset();
  EXPECT_FALSE(stopwatch.IsRunning());
  EXPECT_EQ(stopwatch.ElapsedTicks(), 0);
  EXPECT_EQ(stopwatch.ElapsedMilliseconds(), 0);
}

}  // namespace
}  // namespace Zorbel::Rtl
