#include "rtl/values/FreedObjects.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "rtl/values/Object.h"

namespace Zorbel::Rtl {
namespace {

class TFreedObjects {
 public:
  static TFreedObjects& Instance() {
    // Never destroyed: objects with static storage are made and destroyed around it.
    static TFreedObjects* const freed = new TFreedObjects;
    return *freed;
  }

  void Add(const void* AAddress) {
    const std::lock_guard guard(FLock);
    FAddresses.insert(AAddress);
    FCount.store(FAddresses.size(), std::memory_order_relaxed);
  }
  void Remove(const void* AAddress) {
    if (FCount.load(std::memory_order_relaxed) == 0) return;
    const std::lock_guard guard(FLock);
    if (FAddresses.erase(AAddress) != 0) FCount.store(FAddresses.size(), std::memory_order_relaxed);
  }
  bool Contains(const void* AAddress) const {
    if (FCount.load(std::memory_order_relaxed) == 0) return false;
    const std::lock_guard guard(FLock);
    return FAddresses.contains(AAddress);
  }

 private:
  mutable std::mutex FLock;
  std::unordered_set<const void*> FAddresses;
  // The size of FAddresses, written under the lock; read without it for the common case of none.
  std::atomic<std::size_t> FCount{0};
};

}  // namespace

void FreeObject(TObject* AObject) {
  if (AObject == nullptr) return;
  TFreedObjects::Instance().Add(AObject);
  delete AObject;
}

bool IsFreedObject(const void* AAddress) { return TFreedObjects::Instance().Contains(AAddress); }

void Detail::ForgetFreedObject(const void* AAddress) { TFreedObjects::Instance().Remove(AAddress); }

}  // namespace Zorbel::Rtl
