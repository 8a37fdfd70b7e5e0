/*
 * Answers whether an object is of a given class or supports an interface. IsInstanceOf checks the
 * target symbol, screens the value through LiveObject, then hands off to a class test or an
 * interface test. Each test first asks the script object's own class chain. Only for a native
 * target does it fall back to the host: the type registry for class inheritance, or a value cast
 * for interfaces.
 */
#include "script/executor/ObjectClasses.h"

#include "rtl/values/TypeRegistry.h"
#include "script/executor/ProgramLookup.h"
#include "script/types/ScriptObject.h"

namespace Zorbel {
namespace {

bool IsInstanceOfClass(Rtl::TObject& AObject, TZSClass& ATarget) {
  const auto* script = dynamic_cast<const TZorbelScriptObject*>(&AObject);
  if (script != nullptr && script->ScriptClassType() != nullptr &&
      script->ScriptClassType()->InheritedFrom(ATarget)) {
    return true;
  }
  // A script-declared target can only match through a script class chain, so once that check has
  // missed, no host class can match it.
  if (!ATarget.IsNative) return false;
  const Rtl::TClass target =
      NativeTypeOf(ATarget, "failed to find native class type by signature {}").AsClass();
  // NativeTypeOf refuses an unknown signature; a known type that is no class gives nullptr from
  // AsClass and counts as no match.
  return target != nullptr && Rtl::TTypeRegistry::Instance().ClassOf(AObject)->InheritsFrom(target);
}

bool SupportsInterface(Rtl::TObject& AObject, TZSInterface& ATarget) {
  if (const auto* script = dynamic_cast<const TZorbelScriptObject*>(&AObject)) {
    if (script->ScriptClassType() != nullptr && script->ScriptClassType()->SupportsIntf(ATarget)) {
      return true;
    }
  }
  if (!ATarget.IsNative) return false;
  const Rtl::TTypeInfo& type =
      NativeTypeOf(ATarget, "failed to find signatured interface for \"{}\"");
  Rtl::TValue found;
  // Only whether the cast succeeds matters; the converted value left in found is not used.
  return Rtl::TValue::FromObject(&AObject).TryCast(&type, found);
}

}  // namespace

bool IsInstanceOf(const Rtl::TValue& AValue, const TZSSymbolID* ATarget) {
  const TZSSymbolKind kind = ATarget != nullptr ? ATarget->Kind() : zsUnknown;
  if (kind != zsClass && kind != zsIntf) Refuse("invalid operation on argument #2 type");
  // A value of any kind other than a class reference is never an instance, but a freed object
  // throws from LiveObject rather than answering false.
  Rtl::TObject* object = AValue.Kind() == Rtl::tkClass ? LiveObject(AValue.AsObject()) : nullptr;
  if (object == nullptr) return false;
  // The symbol is non-const below because NativeTypeOf stores the resolved host type in it.
  auto* target = const_cast<TZSSymbolID*>(ATarget);
  return kind == zsClass ? IsInstanceOfClass(*object, *static_cast<TZSClass*>(target))
                         : SupportsInterface(*object, *static_cast<TZSInterface*>(target));
}

}  // namespace Zorbel
