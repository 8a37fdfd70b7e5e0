#include "script/executor/MadeObjects.h"

#include "rtl/components/Collection.h"
#include "rtl/components/Component.h"
#include "rtl/values/FreedObjects.h"
#include "rtl/values/Interfaces.h"

namespace Zorbel {
namespace {

// The object a value names; an element read from an array arrives wrapped.
Rtl::TObject* ObjectNamedBy(const Rtl::TValue& AValue) {
  const Rtl::TValue& value = AValue.IsWrapped() ? AValue.Wrapped() : AValue;
  return value.IsObject() ? value.AsObject() : nullptr;
}

// Whether an owner or interface references will free the live object AObject.
bool HeldByOthers(const Rtl::TObject& AObject) {
  if (const auto* component = dynamic_cast<const Rtl::TComponent*>(&AObject)) {
    return component->Owner() != nullptr;
  }
  if (const auto* item = dynamic_cast<const Rtl::TCollectionItem*>(&AObject)) {
    return item->Collection() != nullptr;
  }
  if (const auto* counted = dynamic_cast<const Rtl::TInterfacedObject*>(&AObject)) {
    return counted->RefCount() > 0;
  }
  return false;
}

}  // namespace

void TZSMadeObjects::HandOver(const Rtl::TValue& AValue) {
  if (const Rtl::TObject* object = ObjectNamedBy(AValue)) FWatch.Remove(object);
}

Rtl::TObject* TZSMadeObjects::Held(const Rtl::TValue& AValue) const {
  Rtl::TObject* object = ObjectNamedBy(AValue);
  return object != nullptr && FWatch.Contains(object) ? object : nullptr;
}

void TZSMadeObjects::FreeForgotten() {
  // One at a time: freeing an object may free others the watch holds (an owner its components),
  // which leave it as they go.
  while (Rtl::TObject* object = FWatch.Extract()) {
    if (!HeldByOthers(*object)) Rtl::FreeObject(object);
  }
}

}  // namespace Zorbel
