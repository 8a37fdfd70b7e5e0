#include "script/bytecode/NativeTypes.h"

#include <span>
#include <vector>

#include "rtl/values/Members.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel {

const Rtl::TTypeInfo* ResolveNativeClassType(std::string_view ASignature) {
  const Rtl::TTypeInfo* type = Rtl::FindType(ASignature);
  if (type == nullptr || type->Kind() != Rtl::tkRecord) return type;
  const Rtl::TMethodInfo* redirect = type->AsRecord()->GetMethod("GetNativeType");
  if (redirect == nullptr || !redirect->IsStatic()) return type;
  // The helpers take the value they stand for as a parameter, which the answer does not depend
  // on: each parameter gets the default value of its type.
  std::vector<Rtl::TValue> arguments;
  for (const Rtl::TParamInfo& param : redirect->GetParameters()) {
    arguments.push_back(Rtl::TValue::Make(nullptr, param.ParamType));
  }
  const Rtl::TValue result = redirect->Invoke(Rtl::TValue(), std::span(arguments));
  return result.Kind() == Rtl::tkPointer ? static_cast<const Rtl::TTypeInfo*>(result.AsPointer())
                                         : type;
}

}  // namespace Zorbel
