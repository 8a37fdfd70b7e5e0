#pragma once
// Objects whose end their watcher learns of, by address.
//
// A script run frees the host objects its script made and forgot, but by then any of them may
// have gone another way: freed by the script, by its component owner, by a host method. Nothing
// can be asked of an object that may be gone, so the run watches the objects instead:
// TObject's destructor strikes every watched object off its watch, and whatever a watch still
// holds is alive.
//
// All watches share one lock; while no object is watched anywhere, a destructor pays one atomic
// load.
#include <cstddef>
#include <unordered_set>

namespace Zorbel::Rtl {

class TObject;

namespace Detail {
// Called by TObject's destructor: AObject ends.
void EndWatchedObject(const TObject* AObject);
}  // namespace Detail

class TObjectWatch {
 public:
  TObjectWatch() = default;
  // Stops watching what it still holds; the objects stay as they are.
  ~TObjectWatch();
  TObjectWatch(const TObjectWatch&) = delete;
  TObjectWatch& operator=(const TObjectWatch&) = delete;

  // Watches the live object AObject; an object another watch held moves to this one.
  void Add(TObject* AObject);
  // True when AObject is an object of this watch, and so alive. Only the address is compared:
  // nothing is read from it.
  bool Contains(const TObject* AObject) const;
  // Stops watching AObject; false when this watch did not hold it.
  bool Remove(const TObject* AObject);
  // Stops watching one of the objects and returns it; nullptr when none is left. The objects
  // come in no particular order.
  TObject* Extract();
  std::size_t Count() const;

 private:
  friend void Detail::EndWatchedObject(const TObject* AObject);

  // Drops AObject from FObjects.
  void Forget(const TObject* AObject) { FObjects.erase(const_cast<TObject*>(AObject)); }

  // Under the lock all watches share.
  std::unordered_set<TObject*> FObjects;
};

}  // namespace Zorbel::Rtl
