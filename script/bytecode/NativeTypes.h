#pragma once
// Resolution of the native types that type records stand for, by their signatures.
#include <string_view>

#include "rtl/values/TypeInfo.h"

namespace Zorbel {

// The host's type of a native class record, found by its signature as a qualified type name;
// nullptr when there is none. A record type that declares a static method "GetNativeType" stands
// for another type: the method's result (a Pointer value holding the type description) is
// returned instead; its parameters, if any, get default values.
const Rtl::TTypeInfo* ResolveNativeClassType(std::string_view ASignature);

}  // namespace Zorbel
