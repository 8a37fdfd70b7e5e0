#pragma once
// The type descriptions of the platform information library as scripts see them, in the unit
// "FMX.OS": the enumerations TArchitecture and TPlatform and the class TOS.
//
// Implemented in OSLibrary.cpp.
#include "rtl/TypeInfo.h"
#include "script/lib/FMX.OS.h"

namespace Zorbel {

struct TOSLibraryTypes {
  const Rtl::TEnumerationTypeInfo* Architecture;
  const Rtl::TEnumerationTypeInfo* Platform;
  Rtl::TClass OS;
};

// Bound on the first call.
const TOSLibraryTypes& OSLibraryTypes();

}  // namespace Zorbel
