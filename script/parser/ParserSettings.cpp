/*
 * Sorts a bound host type by its kind into the matching list of TZorbelScriptRegisteredTypes,
 * rejecting any type the registry does not resolve by its qualified name.
 */
#include "script/parser/ParserSettings.h"

#include "rtl/system/Exceptions.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel {

void TZorbelScriptRegisteredTypes::RegisterNativeType(const Rtl::TTypeInfo* AType) {
  const std::string name(AType->QualifiedName());
  if (Rtl::FindType(name) != AType)
    throw Rtl::EArgumentException("The type " + name + " is not bound");
  // AppendNew skips an item equal to one already listed; records and managed records share the
  // struct list, and interfaces are kept by name alone.
  switch (AType->Kind()) {
    case Rtl::tkEnumeration:
      AppendNew(FRegisteredEnums, TZorbelScriptRegisteredType::From(name, AType));
      break;
    case Rtl::tkSet:
      AppendNew(FRegisteredSets, TZorbelScriptRegisteredType::From(name, AType));
      break;
    case Rtl::tkRecord:
    case Rtl::tkMRecord:
      AppendNew(FRegisteredStructs, TZorbelScriptRegisteredType::From(name, AType));
      break;
    case Rtl::tkInterface:
      AppendNew(FRegisteredInterfaces, name);
      break;
    case Rtl::tkClass:
      AppendNew(FRegisteredClasses, AType->AsClass());
      break;
    default:
      throw Rtl::EArgumentException("The type " + name + " cannot be registered for scripts");
  }
}

}  // namespace Zorbel
