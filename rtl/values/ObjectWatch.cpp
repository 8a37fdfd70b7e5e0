#include "rtl/values/ObjectWatch.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Zorbel::Rtl {
namespace {

// Which watch holds each watched object, and the lock over every watch's objects.
class TWatchedObjects {
 public:
  static TWatchedObjects& Instance() {
    // Never destroyed: objects with static storage are made and destroyed around it.
    static TWatchedObjects* const watched = new TWatchedObjects;
    return *watched;
  }

  std::mutex& Lock() { return FLock; }
  // The rest under Lock().
  TObjectWatch* WatchOf(const TObject* AObject) const {
    const auto found = FWatches.find(AObject);
    return found != FWatches.end() ? found->second : nullptr;
  }
  void Set(const TObject* AObject, TObjectWatch* AWatch) {
    FWatches[AObject] = AWatch;
    FCount.store(FWatches.size(), std::memory_order_relaxed);
  }
  void Erase(const TObject* AObject) {
    FWatches.erase(AObject);
    FCount.store(FWatches.size(), std::memory_order_relaxed);
  }
  // Without the lock, for the common case of none: a watch asked about its own objects while
  // none is watched anywhere holds none of them.
  bool Empty() const { return FCount.load(std::memory_order_relaxed) == 0; }

 private:
  std::mutex FLock;
  std::unordered_map<const TObject*, TObjectWatch*> FWatches;
  std::atomic<std::size_t> FCount{0};
};

}  // namespace

TObjectWatch::~TObjectWatch() {
  TWatchedObjects& watched = TWatchedObjects::Instance();
  const std::lock_guard guard(watched.Lock());
  for (TObject* object : FObjects) watched.Erase(object);
}

void TObjectWatch::Add(TObject* AObject) {
  TWatchedObjects& watched = TWatchedObjects::Instance();
  const std::lock_guard guard(watched.Lock());
  if (TObjectWatch* previous = watched.WatchOf(AObject)) previous->Forget(AObject);
  watched.Set(AObject, this);
  FObjects.insert(AObject);
}

bool TObjectWatch::Contains(const TObject* AObject) const {
  TWatchedObjects& watched = TWatchedObjects::Instance();
  if (watched.Empty()) return false;
  const std::lock_guard guard(watched.Lock());
  return watched.WatchOf(AObject) == this;
}

bool TObjectWatch::Remove(const TObject* AObject) {
  TWatchedObjects& watched = TWatchedObjects::Instance();
  if (watched.Empty()) return false;
  const std::lock_guard guard(watched.Lock());
  if (watched.WatchOf(AObject) != this) return false;
  watched.Erase(AObject);
  Forget(AObject);
  return true;
}

TObject* TObjectWatch::Extract() {
  TWatchedObjects& watched = TWatchedObjects::Instance();
  const std::lock_guard guard(watched.Lock());
  if (FObjects.empty()) return nullptr;
  TObject* object = *FObjects.begin();
  FObjects.erase(FObjects.begin());
  watched.Erase(object);
  return object;
}

std::size_t TObjectWatch::Count() const {
  const std::lock_guard guard(TWatchedObjects::Instance().Lock());
  return FObjects.size();
}

void Detail::EndWatchedObject(const TObject* AObject) {
  TWatchedObjects& watched = TWatchedObjects::Instance();
  if (watched.Empty()) return;
  const std::lock_guard guard(watched.Lock());
  if (TObjectWatch* watch = watched.WatchOf(AObject)) {
    watch->Forget(AObject);
    watched.Erase(AObject);
  }
}

}  // namespace Zorbel::Rtl
