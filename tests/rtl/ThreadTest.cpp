/*
 * Tests TThread::Synchronize. On the main thread it runs the procedure directly; on a worker with
 * a dispatcher installed it passes the procedure on, waits for it, rethrows the procedure's
 * exception, and fails when the procedure is destroyed without running; with no dispatcher the
 * worker runs it itself. The fixture's dispatcher counts its calls and posts to TMainQueue, which
 * the test's thread drains while OnWorker runs the work on a second thread.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "rtl/system/Exceptions.h"
#include "rtl/system/Thread.h"

namespace Zorbel::Rtl {
namespace {

// The main thread's event loop in miniature: a worker posts procedures, the test's main thread
// runs them until the worker says it is done.
class TMainQueue {
 public:
  // Pushes under the lock and notifies only after releasing it, so a woken waiter can take the
  // lock at once.
  void Post(TThread::TProcedure AProcedure) {
    {
      std::lock_guard guard(FLock);
      FQueue.push_back(std::move(AProcedure));
    }
    FChanged.notify_all();
  }
  void Finish() {
    {
      std::lock_guard guard(FLock);
      FFinished = true;
    }
    FChanged.notify_all();
  }
  // Runs posted procedures on the calling thread until Finish; ADiscard drops them instead.
  void RunUntilFinished(bool ADiscard = false) {
    std::unique_lock guard(FLock);
    for (;;) {
      FChanged.wait(guard, [&] { return FFinished || !FQueue.empty(); });
      // The wait returns only when work is queued or Finish was called, so an empty queue here
      // means Finish; procedures posted before Finish are still run first.
      if (FQueue.empty()) return;
      TThread::TProcedure procedure = std::move(FQueue.front());
      FQueue.pop_front();
      // The lock is released while the procedure runs so that the worker can post or finish in the
      // meantime without blocking.
      guard.unlock();
      if (!ADiscard) procedure();
      // The procedure is destroyed here, outside the lock, whether it ran or was discarded.
      procedure = nullptr;
      guard.lock();
    }
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TThread::TProcedure> FQueue;
  bool FFinished = false;
};

class SynchronizeTest : public testing::Test {
 protected:
  // The dispatcher captures this fixture, so it is cleared before the fixture is destroyed and
  // cannot reach a later test.
  void TearDown() override { TThread::SetSynchronizeDispatcher(nullptr); }

  void InstallQueueDispatcher() {
    TThread::SetSynchronizeDispatcher([this](TThread::TProcedure AProcedure) {
      ++Dispatched;
      Queue.Post(std::move(AProcedure));
    });
  }
  // Runs AWork on a worker thread while the test's thread serves the queue.
  void OnWorker(const std::function<void()>& AWork, bool ADiscard = false) {
    // Calling Finish after the work lets RunUntilFinished return, so the join below does not wait
    // forever.
    std::thread worker([&] {
      AWork();
      Queue.Finish();
    });
    Queue.RunUntilFinished(ADiscard);
    worker.join();
  }

  TMainQueue Queue;
  int Dispatched = 0;
};

TEST_F(SynchronizeTest, RunsDirectlyOnTheMainThread) {
  InstallQueueDispatcher();
  ASSERT_TRUE(TThread::CurrentThreadIsMain());
  bool ran = false;
  TThread::Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
  // On the main thread Synchronize calls the procedure itself, so the dispatcher is never used.
  EXPECT_EQ(Dispatched, 0);
}

TEST_F(SynchronizeTest, WorkerHandsTheProcedureToTheMainThreadAndWaits) {
  InstallQueueDispatcher();
  std::optional<bool> ranOnMain;
  bool doneWhenReturned = false;
  OnWorker([&] {
    EXPECT_FALSE(TThread::CurrentThreadIsMain());
    TThread::Synchronize([&] { ranOnMain = TThread::CurrentThreadIsMain(); });
    // ranOnMain is set only inside the procedure, so having a value at this point shows that
    // Synchronize waited until the main thread had run it.
    doneWhenReturned = ranOnMain.has_value();
  });
  EXPECT_EQ(ranOnMain, true);
  EXPECT_TRUE(doneWhenReturned);
  EXPECT_EQ(Dispatched, 1);
}

TEST_F(SynchronizeTest, ErrorsOfTheProcedureReachTheWorker) {
  InstallQueueDispatcher();
  std::string message;
  OnWorker([&] {
    try {
      TThread::Synchronize([] { throw EAbort("raised on the main thread"); });
    } catch (const EAbort& e) {
      message = e.Message();
    }
  });
  EXPECT_EQ(message, "raised on the main thread");
}

TEST_F(SynchronizeTest, DiscardedProcedureFailsInsteadOfHanging) {
  InstallQueueDispatcher();
  bool ran = false;
  std::string message;
  OnWorker(
      [&] {
        try {
          TThread::Synchronize([&] { ran = true; });
        } catch (const Exception& e) {
          message = e.Message();
        }
      },
      /*ADiscard=*/true);
  EXPECT_FALSE(ran);
  // The queue destroyed the procedure without calling it, and Synchronize on the worker reports
  // this as an Exception instead of waiting forever.
  EXPECT_EQ(message, "Synchronize failed: the procedure was discarded without running");
}

TEST_F(SynchronizeTest, WithoutDispatcherTheWorkerRunsItItself) {
  std::optional<bool> ranOnMain;
  // TearDown has cleared any dispatcher, so Synchronize runs the procedure on the worker itself
  // and CurrentThreadIsMain is false; the queue still serves until Finish.
  OnWorker([&] { TThread::Synchronize([&] { ranOnMain = TThread::CurrentThreadIsMain(); }); });
  EXPECT_EQ(ranOnMain, false);
}

}  // namespace
}  // namespace Zorbel::Rtl
