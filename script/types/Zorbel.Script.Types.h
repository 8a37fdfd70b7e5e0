#pragma once
// Run-time types of the script engine: the two error classes of the virtual machine, the object
// that stands for an instance of a script class (with its native event bridges), the helper
// records whose static routines are the methods of the built-in types as scripts see them, and
// the classes offered to scripts only.
//
// Implemented in ScriptObject.cpp, ScriptObjectEvents.cpp (event bridges), ScriptIO.cpp,
// ValueHelpers*.cpp and ScriptTypesBinding.cpp (the type descriptions).
#include "script/values/ScriptErrors.h"

namespace Zorbel {

// Describes the helper records, the script object class and the script-only classes to the type
// registry under their host names ("Zorbel.Script.Types.TZorbelStringHelper", ...), so that the
// System namespace and the native call bridge find them. Runs once; later calls return at once.
void RegisterScriptTypes();

}  // namespace Zorbel

#include "script/types/RegisteredType.h"
#include "script/types/ScriptClasses.h"
#include "script/types/ScriptIO.h"
#include "script/types/ScriptObject.h"
#include "script/types/ValueHelpers.h"
