#pragma once
// The re-entrant lock that guards an executor's value stack.
//
// Every stack operation runs under this lock, but taking a mutex for each of them would cost more
// than the operations themselves. So the thread that runs a block holds the lock for the whole
// run and each operation only checks that it is the owner (no atomic read-modify-write). Another
// thread that wants the lock announces itself; the running thread hands the lock over at its next
// safe point (a jump, a call) and takes it back afterwards, so each operation still happens
// entirely inside the lock and a foreign holder still excludes every operation while it holds it.
#include <atomic>
#include <mutex>
#include <thread>

namespace Zorbel {

class TZSStackLock {
 public:
  void Lock() {
    if (FOwner.load(std::memory_order_relaxed) == CurrentThread()) {
      ++FDepth;
      return;
    }
    FWaiting.fetch_add(1, std::memory_order_acq_rel);
    FMutex.lock();
    FWaiting.fetch_sub(1, std::memory_order_acq_rel);
    FOwner.store(CurrentThread(), std::memory_order_relaxed);
    FDepth = 1;
  }

  void Unlock() {
    if (--FDepth == 0) {
      FOwner.store(nullptr, std::memory_order_relaxed);
      FMutex.unlock();
    }
  }

  bool HasWaiting() const { return FWaiting.load(std::memory_order_relaxed) != 0; }

  // A safe point of the owning thread: lets a waiting thread take the lock, then takes it back.
  void YieldToWaiting() {
    if (FWaiting.load(std::memory_order_relaxed) != 0) [[unlikely]]
      HandOver();
  }

  // Releases the lock completely for a stretch of code that may block on other threads (native
  // calls), and takes it back at the same depth afterwards.
  class TUnlockedScope {
   public:
    explicit TUnlockedScope(TZSStackLock& ALock) : FLock(ALock), FDepth(ALock.ReleaseAll()) {}
    ~TUnlockedScope() { FLock.Reacquire(FDepth); }
    TUnlockedScope(const TUnlockedScope&) = delete;
    TUnlockedScope& operator=(const TUnlockedScope&) = delete;

   private:
    TZSStackLock& FLock;
    int FDepth;
  };

 private:
  // The address of a thread-local object: unique per thread and cheap to get.
  static const void* CurrentThread() {
    static thread_local const char tag = 0;
    return &tag;
  }

  int ReleaseAll() {
    const int depth = FDepth;
    if (depth > 0) {
      FDepth = 0;
      FOwner.store(nullptr, std::memory_order_relaxed);
      FMutex.unlock();
    }
    return depth;
  }

  void Reacquire(int ADepth) {
    if (ADepth == 0) return;
    Lock();
    FDepth = ADepth;
  }

  void HandOver() {
    const int depth = ReleaseAll();
    // Give the waiting thread the chance to take the lock before taking it again.
    while (FWaiting.load(std::memory_order_acquire) != 0 &&
           FOwner.load(std::memory_order_relaxed) == nullptr) {
      std::this_thread::yield();
    }
    Reacquire(depth);
  }

  std::mutex FMutex;
  std::atomic<const void*> FOwner{nullptr};
  std::atomic<int> FWaiting{0};
  int FDepth = 0;
};

// Holds the lock for a scope.
class TZSStackLockGuard {
 public:
  explicit TZSStackLockGuard(TZSStackLock& ALock) : FLock(ALock) { FLock.Lock(); }
  ~TZSStackLockGuard() { FLock.Unlock(); }
  TZSStackLockGuard(const TZSStackLockGuard&) = delete;
  TZSStackLockGuard& operator=(const TZSStackLockGuard&) = delete;

 private:
  TZSStackLock& FLock;
};

}  // namespace Zorbel
