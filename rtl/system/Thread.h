#pragma once
// The main thread and the synchronous hand-off of work to it, and sleeping.
#include <cstdint>
#include <functional>

namespace Zorbel::Rtl {

class TThread {
 public:
  using TProcedure = std::function<void()>;
  using TDispatcher = std::function<void(TProcedure AProcedure)>;

  // The main thread is the one that initialised the program; a host whose user interface runs on
  // another thread names that one by calling this on it.
  static void SetMainThread();
  static bool CurrentThreadIsMain();

  // Installs the host's dispatcher (an empty function removes it). It must see to it that the
  // procedure it receives runs on the main thread; it may run it before returning or post it to
  // the main thread's event loop.
  static void SetSynchronizeDispatcher(TDispatcher ADispatcher);

  // Runs AProcedure on the main thread and returns when it has finished: directly when called on
  // the main thread or when no dispatcher is installed, otherwise through the dispatcher. An
  // exception of AProcedure reaches the caller. When the dispatcher discards the procedure without
  // running it, Synchronize fails with an Exception instead of waiting for ever.
  static void Synchronize(const TProcedure& AProcedure);
};

// Suspends the calling thread for ATimeInMs milliseconds; 0 or less returns at once.
void Sleep(int32_t ATimeInMs);

}  // namespace Zorbel::Rtl
