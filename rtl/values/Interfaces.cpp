/*
 * Implements the root interface's GUID, the lookup of an object's identity and the reference
 * counting of TInterfacedObject. InterfaceIdentity asks an object or interface for the root
 * interface and returns a pointer that owns no reference. TInterfacedObject answers only the root
 * GUID itself; other GUIDs are answered by TImplements before it falls back here.
 */
#include "rtl/values/Interfaces.h"

namespace Zorbel::Rtl {

const TGUID& IInterface::IID() {
  static const TGUID guid = StringToGUID("{00000000-0000-0000-C000-000000000046}");
  return guid;
}

IInterface* InterfaceIdentity(TObject* AObject) {
  if (auto* counted = dynamic_cast<TInterfacedObject*>(AObject))
    return static_cast<IInterface*>(counted);
  // A TInterfacedObject was returned above without an AddRef/Release pair, so asking never frees
  // an object that has no references yet.
  IInterface* identity = nullptr;
  if (AObject == nullptr || !AObject->GetInterface(IInterface::IID(), identity)) return nullptr;
  // GetInterface returns an AddRef'd reference; releasing it at once restores the count, so the
  // caller gets the identity without owning it.
  identity->_Release();
  return identity;
}

IInterface* InterfaceIdentity(IInterface* AIntf) {
  if (auto* counted = dynamic_cast<TInterfacedObject*>(AIntf))
    return static_cast<IInterface*>(counted);
  void* identity = nullptr;
  if (AIntf == nullptr || AIntf->QueryInterface(IInterface::IID(), &identity) != S_OK)
    return nullptr;
  auto* result = static_cast<IInterface*>(identity);
  result->_Release();
  return result;
}

int32_t TInterfacedObject::QueryInterface(const TGUID& AIID, void** AObj) {
  if (AIID != IInterface::IID()) {
    *AObj = nullptr;
    return E_NOINTERFACE;
  }
  auto* identity = static_cast<IInterface*>(this);
  identity->_AddRef();
  *AObj = identity;
  return S_OK;
}

int32_t TInterfacedObject::_AddRef() {
  return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t TInterfacedObject::_Release() {
  const int32_t count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // A new object starts at 0, so the first AddRef followed by its Release brings the count back to
  // 0 and deletes the object.
  if (count == 0) delete this;
  return count;
}

bool TInterfacedObject::GetInterface(const TGUID& AIID, IInterface*& AResult) {
  void* result = nullptr;
  const bool found = QueryInterface(AIID, &result) == S_OK;
  AResult = static_cast<IInterface*>(result);
  return found;
}

}  // namespace Zorbel::Rtl
