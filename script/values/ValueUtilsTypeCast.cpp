// TValueUtils.TypeCast: the `as` operator.
#include <fmt/format.h>

#include "rtl/values/Interfaces.h"
#include "rtl/values/TypeRegistry.h"
#include "script/values/ValueOperations.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

[[noreturn]] void TypecastFailed(std::string_view AFrom, std::string_view ATo) {
  throw EZorbelScriptRuntimeError(fmt::format("typecast {} > {} failed", AFrom, ATo));
}

[[noreturn]] void TypesIncompatible() { throw EZorbelScriptRuntimeError("types incompatible"); }

// The class or interface record the type operand points at; nullptr for any other value.
PZSSymbolID TargetOf(const TValue& AType) {
  const PZSSymbolID symbol = ValueSymbol(AType);
  if (symbol == nullptr || (symbol->Kind() != zsClass && symbol->Kind() != zsIntf)) return nullptr;
  return symbol;
}

// The declared type of the symbol a value came with: a variable's type, a function's result.
const TZSSymbolID* DeclaredTypeOf(PZSSymbolID ARef) {
  if (ARef == nullptr) return nullptr;
  if (ARef->Kind() == zsVar) return &static_cast<const TZSVar*>(ARef)->_Type;
  if (ARef->Kind() == zsFunc) return &static_cast<const TZSFunc*>(ARef)->Return();
  return nullptr;
}

TValue ObjectToNativeClass(const TValue& V, const TZSClass& ATarget) {
  Rtl::TObject* object = V.AsObject();
  if (object == nullptr) return V;
  const Rtl::TClass target =
      ATarget.NativeType != nullptr ? ATarget.NativeType->AsClass() : nullptr;
  const Rtl::TClass objectClass = Rtl::TTypeRegistry::Instance().ClassOf(*object);
  if (target == objectClass) return V;
  // An object is of its own class and of every ancestor of it.
  if (target == nullptr || !objectClass->InheritsFrom(target)) {
    TypecastFailed(object->ClassName(), ATarget.GetNameStr());
  }
  return TValue::FromObject(object);
}

void CheckScriptClass(const TZSProgram* AProgram, PZSSymbolID ARef, const TZSClass& ATarget) {
  const TZSSymbolID* declared = DeclaredTypeOf(ARef);
  if (AProgram == nullptr || declared == nullptr) return;
  const PZSSymbolID declaredType = AProgram->FindSymbolByGUID(declared->Symbol.ID);
  const PZSSymbolID target = AProgram->FindSymbolByGUID(ATarget.Symbol.ID);
  if (declaredType == nullptr || target == nullptr || declaredType->Kind() != zsClass ||
      target->Kind() != zsClass) {
    return;
  }
  // Casts go down and up the declared class's line (to an ancestor: `inherited` calls cast Self
  // to the ancestor); only a class off that line is incompatible.
  const auto& targetClass = static_cast<const TZSClass&>(*target);
  const auto& declaredClass = static_cast<const TZSClass&>(*declaredType);
  if (!targetClass.InheritedFrom(declaredClass) && !declaredClass.InheritedFrom(targetClass)) {
    TypesIncompatible();
  }
}

// The interface type a value is cast to: the native interface, or the root interface for a
// script interface.
const Rtl::TTypeInfo* InterfaceTypeOf(const TZSInterface& AIntf) {
  if (AIntf.IsNative && AIntf.NativeType != nullptr) return AIntf.NativeType;
  return Rtl::TypeInfo_IInterface();
}

// The reference of the interface, asked of the object behind AIntf by its GUID.
TValue QueryInterface(Rtl::IInterface* AIntf, const TZSInterface& ATarget) {
  const Rtl::TTypeInfo* type = InterfaceTypeOf(ATarget);
  const Rtl::TInterfaceTypeInfo* intfType = type->AsInterface();
  void* found = nullptr;
  if (AIntf == nullptr || intfType == nullptr ||
      AIntf->QueryInterface(intfType->Guid(), &found) != Rtl::S_OK) {
    TypecastFailed("interface", ATarget.GetNameStr());
  }
  auto* result = static_cast<Rtl::IInterface*>(found);
  TValue value = TValue::Make(&result, type);
  result->_Release();  // the value holds its own reference
  return value;
}

}  // namespace

Rtl::TValue TValueUtils::TypeCast(const TZSProgram* AProgram, const TValue& V, PZSSymbolID ARef,
                                  const TValue& AType) {
  const PZSSymbolID target = TargetOf(AType);
  switch (KindOf(V)) {
    case TKind::Integer:
    case TKind::Enumeration:
    case TKind::Boolean:
    case TKind::Float:
    case TKind::Text:
    case TKind::Int64: {
      if (target == nullptr || target->Kind() != zsClass) RefuseArgument2();
      const auto& cls = static_cast<const TZSClass&>(*target);
      if (!cls.IsNative) return V;
      return Cast(V, TypeInfoValueKind(cls.NativeType));
    }
    case TKind::Object: {
      if (target == nullptr) RefuseArgument2();
      if (target->Kind() == zsIntf) {
        const auto& intf = static_cast<const TZSInterface&>(*target);
        TValue result;
        if (!V.TryCast(InterfaceTypeOf(intf), result)) {
          Rtl::TObject* object = V.AsObject();
          TypecastFailed(object != nullptr ? object->ClassName() : "nil", intf.GetNameStr());
        }
        return result;
      }
      const auto& cls = static_cast<const TZSClass&>(*target);
      if (cls.IsNative) return ObjectToNativeClass(V, cls);
      CheckScriptClass(AProgram, ARef, cls);
      return V;
    }
    case TKind::Interface:
      if (target == nullptr || target->Kind() != zsIntf) RefuseArgument2();
      return QueryInterface(V.AsInterface(), static_cast<const TZSInterface&>(*target));
    default:
      TypesIncompatible();
  }
}

}  // namespace Zorbel
