#pragma once
// Reference-counted interfaces found by GUID. An interface is an abstract class deriving from
// IInterface that names its GUID and parent with ZORBEL_INTERFACE; a class implements interfaces
// by deriving from TImplements<TInterfacedObject, IFoo, IBar>, which answers QueryInterface for
// them (and their ancestors) and keeps one reference count for the whole object.
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "rtl/system/Guid.h"
#include "rtl/values/Object.h"

namespace Zorbel::Rtl {

// Results of QueryInterface.
inline constexpr int32_t S_OK = 0;
inline constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

// Declares an interface's parent and GUID inside its class body.
#define ZORBEL_INTERFACE(AParent, AGuidText)                                         \
  using TInterfaceParent = AParent;                                                  \
  static const ::Zorbel::Rtl::TGUID& IID() {                                         \
    static const ::Zorbel::Rtl::TGUID guid = ::Zorbel::Rtl::StringToGUID(AGuidText); \
    return guid;                                                                     \
  }

class IInterface {
 public:
  using TInterfaceParent = void;
  static const TGUID& IID();

  // Stores an AddRef'd reference of the interface AIID in *AObj and answers S_OK, or answers
  // E_NOINTERFACE and stores nullptr.
  virtual int32_t QueryInterface(const TGUID& AIID, void** AObj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  // Interfaces are released, never deleted through.
  ~IInterface() = default;
};

// An owning reference to an interface (AddRef on copy, Release when dropped).
template <typename I>
class TInterfacePtr {
 public:
  TInterfacePtr() = default;
  TInterfacePtr(std::nullptr_t) {}
  // Takes a new reference to AIntf.
  explicit TInterfacePtr(I* AIntf) : FIntf(AIntf) {
    if (FIntf) FIntf->_AddRef();
  }
  TInterfacePtr(const TInterfacePtr& AOther) : TInterfacePtr(AOther.FIntf) {}
  TInterfacePtr(TInterfacePtr&& AOther) noexcept : FIntf(std::exchange(AOther.FIntf, nullptr)) {}
  TInterfacePtr& operator=(TInterfacePtr AOther) noexcept {
    std::swap(FIntf, AOther.FIntf);
    return *this;
  }
  ~TInterfacePtr() {
    if (FIntf) FIntf->_Release();
  }

  // Adopts a reference the caller already owns (as QueryInterface returns).
  static TInterfacePtr Adopt(I* AIntf) {
    TInterfacePtr result;
    result.FIntf = AIntf;
    return result;
  }

  I* Get() const { return FIntf; }
  I* operator->() const { return FIntf; }
  I& operator*() const { return *FIntf; }
  explicit operator bool() const { return FIntf != nullptr; }
  friend bool operator==(const TInterfacePtr& A, const TInterfacePtr& B) {
    return A.FIntf == B.FIntf;
  }

 private:
  I* FIntf = nullptr;
};

// Asks AIntf for the interface I; empty when it does not implement it.
template <typename I>
TInterfacePtr<I> Supports(IInterface* AIntf) {
  void* result = nullptr;
  if (AIntf == nullptr || AIntf->QueryInterface(I::IID(), &result) != S_OK) return {};
  return TInterfacePtr<I>::Adopt(static_cast<I*>(static_cast<IInterface*>(result)));
}
template <typename I>
TInterfacePtr<I> Supports(TObject* AObject) {
  IInterface* result = nullptr;
  if (AObject == nullptr || !AObject->GetInterface(I::IID(), result)) return {};
  return TInterfacePtr<I>::Adopt(static_cast<I*>(result));
}

// The object's identity: its reference to the root interface (the same for every interface of
// the object); nullptr when it implements none. Not AddRef'd, and asking does not change the
// reference count of a reference-counted object.
IInterface* InterfaceIdentity(TObject* AObject);
IInterface* InterfaceIdentity(IInterface* AIntf);

// Root of the reference-counted classes: the object frees itself when its last interface
// reference is released. A new object starts with no references.
class TInterfacedObject : public TObject, public IInterface {
 public:
  int32_t QueryInterface(const TGUID& AIID, void** AObj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  bool GetInterface(const TGUID& AIID, IInterface*& AResult) override;
  int32_t RefCount() const { return FRefCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<int32_t> FRefCount{0};
};

namespace Detail {
// The reference AIntf as its interface I or one of I's ancestors with the GUID AIID (the root
// interface excluded: the object's identity answers that); nullptr when none matches.
template <typename I>
IInterface* QueryInterfaceChain(I* AIntf, const TGUID& AIID) {
  if constexpr (std::is_same_v<I, IInterface>) {
    return nullptr;
  } else {
    if (AIID == I::IID()) return static_cast<IInterface*>(AIntf);
    return QueryInterfaceChain<typename I::TInterfaceParent>(AIntf, AIID);
  }
}
}  // namespace Detail

// TBase (TInterfacedObject or a class derived from it) implementing the interfaces TIntfs.
template <typename TBase, typename... TIntfs>
class TImplements : public TBase, public TIntfs... {
 public:
  using TBase::TBase;

  int32_t QueryInterface(const TGUID& AIID, void** AObj) override {
    IInterface* found = nullptr;
    ((found = found ? found : Detail::QueryInterfaceChain<TIntfs>(this, AIID)), ...);
    if (found == nullptr) return TBase::QueryInterface(AIID, AObj);
    found->_AddRef();
    *AObj = found;
    return S_OK;
  }
  int32_t _AddRef() override { return TBase::_AddRef(); }
  int32_t _Release() override { return TBase::_Release(); }
};

}  // namespace Zorbel::Rtl
