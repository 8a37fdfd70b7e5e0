#pragma once
// The type descriptions of the platform information library as scripts see them, in the unit
// "FMX.OS": the enumerations TArchitecture and TPlatform and the class TOS.
//
// Implemented in OSLibrary.cpp.
#include "rtl/values/TypeInfo.h"
#include "script/lib/FMX.OS.h"

namespace Zorbel {

struct TOSLibraryTypes {
  const Rtl::TEnumerationTypeInfo* Architecture;
  const Rtl::TEnumerationTypeInfo* Platform;
  Rtl::TClass OS;
};

// Bound on the first call.
const TOSLibraryTypes& OSLibraryTypes();

// Registers the enumerations "FMX.OS.TArchitecture" and "FMX.OS.TPlatform", then the class TOS,
// with an engine: anything with the engine's RegisterNativeType (the engine lives in a layer above
// the libraries).
template <typename TEngine>
void RegisterOSLibrary(TEngine& AEngine) {
  const TOSLibraryTypes& types = OSLibraryTypes();
  AEngine.RegisterNativeType(types.Architecture);
  AEngine.RegisterNativeType(types.Platform);
  AEngine.RegisterNativeType(types.OS);
}

}  // namespace Zorbel
