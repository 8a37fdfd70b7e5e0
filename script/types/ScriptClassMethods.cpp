#include "script/types/ScriptClassMethods.h"

#include "rtl/text/TextCompare.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel {
namespace {

// The host class of the nearest native class in AClass's chain; nullptr when there is none or
// the host does not know it.
Rtl::TClass NativeAncestorClass(const TZSClass& AClass) {
  const TZSClass* native = AClass.FindInChain([](const TZSClass& AType) { return AType.IsNative; });
  if (native == nullptr) return nullptr;
  const Rtl::TTypeInfo* type =
      native->NativeType != nullptr ? native->NativeType : Rtl::FindType(native->GetSigStr());
  return type != nullptr ? type->AsClass() : nullptr;
}

}  // namespace

std::string TScriptClassMethods::ClassName(const TZSClass& AClass) { return AClass.GetNameStr(); }

Rtl::TValue TScriptClassMethods::ClassType(const TZSClass& AClass) {
  return SymbolValue(const_cast<TZSClass*>(&AClass));
}

Rtl::TValue TScriptClassMethods::ClassParent(const TZSClass& AClass) {
  // At the top of the chain: nil, as a symbol value, so that it compares with class names too.
  return SymbolValue(AClass.AncestorClass());
}

bool TScriptClassMethods::InheritsFrom(const TZSClass& AClass, const Rtl::TValue& AOther) {
  if (const PZSSymbolID symbol = ValueSymbol(AOther)) {
    return symbol->Kind() == zsClass && AClass.InheritedFrom(*symbol);
  }
  if (AOther.Kind() != Rtl::tkClassRef || AOther.AsClass() == nullptr) return false;
  const Rtl::TClass native = NativeAncestorClass(AClass);
  return native != nullptr && native->InheritsFrom(AOther.AsClass());
}

bool TScriptClassMethods::Answer(const TZSClass& AClass, std::string_view AName,
                                 std::span<const Rtl::TValue> AArgs, Rtl::TValue& AResult) {
  if (AArgs.empty()) {
    if (Rtl::SameText(AName, "ClassName")) {
      AResult = Rtl::TValue::From(ClassName(AClass));
    } else if (Rtl::SameText(AName, "ClassType")) {
      AResult = ClassType(AClass);
    } else if (Rtl::SameText(AName, "ClassParent")) {
      AResult = ClassParent(AClass);
    } else {
      return false;
    }
    return true;
  }
  if (AArgs.size() == 1 && Rtl::SameText(AName, "InheritsFrom")) {
    AResult = Rtl::TValue::From(InheritsFrom(AClass, AArgs[0]));
    return true;
  }
  return false;
}

}  // namespace Zorbel
