#include "script/bytecode/NativeTypes.h"

#include "rtl/Members.h"
#include "rtl/TypeRegistry.h"

namespace Zorbel {

const Rtl::TTypeInfo* ResolveNativeClassType(std::string_view ASignature) {
  const Rtl::TTypeInfo* type = Rtl::FindType(ASignature);
  if (type == nullptr || type->Kind() != Rtl::tkRecord) return type;
  const Rtl::TMethodInfo* redirect = type->AsRecord()->GetMethod("GetNativeType");
  if (redirect == nullptr || !redirect->IsStatic()) return type;
  const Rtl::TValue result = redirect->Invoke(Rtl::TValue(), {});
  return result.Kind() == Rtl::tkPointer ? static_cast<const Rtl::TTypeInfo*>(result.AsPointer())
                                         : type;
}

}  // namespace Zorbel
