#pragma once
// Re-entrant locking and atomic counters, as the executor's value stack and call depth need them.
#include <atomic>
#include <mutex>

namespace Zorbel::Rtl {

// A lock the owning thread may take again without blocking itself. The standard recursive mutex
// already is what is wanted: an uncontended lock or unlock is one atomic operation and no system
// call, and taking it again on the owning thread only counts.
using TReentrantLock = std::recursive_mutex;
using TReentrantLockGuard = std::lock_guard<TReentrantLock>;

// Atomically adds one to ATarget (or takes one away) and returns the new value. ATarget must be
// naturally aligned and, while any thread counts with these, be touched only through them.
template <typename T>
T AtomicIncrement(T& ATarget) {
  return std::atomic_ref<T>(ATarget).fetch_add(1, std::memory_order_acq_rel) + 1;
}

template <typename T>
T AtomicDecrement(T& ATarget) {
  return std::atomic_ref<T>(ATarget).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

}  // namespace Zorbel::Rtl
