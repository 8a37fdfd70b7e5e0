// The descriptions created at run time: placeholders for the host's own types (named when they
// are bound) and the system types TObject, TInterfacedObject, IInterface, TValue, Variant, TMethod
// and TArray<TValue>. Their members are bound by the binding layer, which installs itself here.
// Descriptions live for the whole program.
#include <atomic>
#include <mutex>

#include "rtl/values/MethodPointer.h"
#include "rtl/values/TypeInfo.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

namespace Detail {

TEnumerationTypeInfo* CreateEnumerationType(const std::type_info& ACppType, uint32_t ASize,
                                            bool ASigned) {
  return new TEnumerationTypeInfo(UnqualifiedTypeName(ACppType),
                                  TOrdinalTypeInfo::OrdTypeOf(ASize, ASigned));
}

TClassTypeInfo* CreateClassType(const std::type_info& ACppType, TClassTypeInfo::TProbe AProbe) {
  return new TClassTypeInfo(UnqualifiedTypeName(ACppType), ACppType, AProbe);
}

TInterfaceTypeInfo* CreateInterfaceType(const std::type_info& ACppType, const TGUID& AGuid,
                                        const TTypeInfo* AParent) {
  return new TInterfaceTypeInfo(UnqualifiedTypeName(ACppType), AGuid, ACppType,
                                AParent != nullptr ? AParent->AsInterface() : nullptr);
}

TRecordTypeInfo* CreateRecordType(const std::type_info& ACppType, uint32_t ASize,
                                  uint32_t AAlignment, const TDataOps* AOps) {
  return new TRecordTypeInfo(UnqualifiedTypeName(ACppType), ASize, AAlignment, AOps, ACppType);
}

TSetTypeInfo* CreateSetType(const std::type_info& ACppType, const TTypeInfo* AElementType) {
  return new TSetTypeInfo(UnqualifiedTypeName(ACppType), AElementType->AsOrdinal());
}

TDynArrayTypeInfo* CreateDynArrayType(const TTypeInfo* AElementType) {
  return new TDynArrayTypeInfo("TArray<" + std::string(AElementType->Name()) + ">", AElementType);
}

TMethodTypeInfo* CreateMethodType(TTypeKind AKind, TMethodKind AMethodKind,
                                  std::vector<TParamInfo> AParams, const TTypeInfo* AResultType,
                                  TMethodTypeInfo::TInvoker AInvoker, void* AGenericCode) {
  return new TMethodTypeInfo(AKind, {}, AMethodKind, std::move(AParams), AResultType, AInvoker,
                             AGenericCode);
}

namespace {
// Constant-initialised, so it is valid before any static constructor runs.
std::atomic<void (*)()> GSystemTypesBinder{nullptr};
}  // namespace

void InstallSystemTypesBinder(void (*ABinder)()) { GSystemTypesBinder.store(ABinder); }

void EnsureSystemTypes() {
  static std::atomic<bool> done{false};
  if (done.load(std::memory_order_acquire)) return;
  // Without the binding layer (or before its start-up) the system types stay unbound.
  void (*const binder)() = GSystemTypesBinder.load();
  if (binder == nullptr) return;
  static std::recursive_mutex lock;
  const std::lock_guard guard(lock);
  // The binding asks for these types itself: a nested call on this thread returns at once.
  static bool started = false;
  if (started) return;
  started = true;
  binder();
  done.store(true, std::memory_order_release);
}

}  // namespace Detail

TClass TypeInfo_TObject() { return static_cast<TClass>(TypeInfoOf<TObject>()); }

const TClassRefTypeInfo* TypeInfo_TClass() { return TypeInfo_TObject()->ClassRefType(); }

const TInterfaceTypeInfo* TypeInfo_IInterface() {
  return static_cast<const TInterfaceTypeInfo*>(TypeInfoOf<IInterface>());
}

const TMethodTypeInfo* TypeInfo_TMethod() {
  static const TMethodTypeInfo* const type =
      new TMethodTypeInfo(tkMethod, "System.TMethod", mkProcedure, {}, nullptr, nullptr, nullptr);
  return type;
}

const TRecordTypeInfo* TypeInfo_TValue() {
  static TRecordTypeInfo* const type = [] {
    auto* created = new TRecordTypeInfo("System.TValue", sizeof(TValue), alignof(TValue),
                                        &DataOpsOf<TValue>, typeid(TValue));
    return created;
  }();
  return type;
}

const TTypeInfo* TypeInfo_Variant() {
  static const TTypeInfo* const type =
      new TTypeInfo(tkVariant, "System.Variant", sizeof(TVariant), alignof(TVariant), vsBlock,
                    &DataOpsOf<TVariant>);
  return type;
}

const TDynArrayTypeInfo* TypeInfo_ValueArray() {
  static const TDynArrayTypeInfo* const type =
      new TDynArrayTypeInfo("System.TArray<TValue>", TypeInfo_TValue());
  return type;
}

}  // namespace Zorbel::Rtl
