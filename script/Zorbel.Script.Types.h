#pragma once
// Run-time types of the script engine: the two error classes of the virtual machine, the object
// that stands for an instance of a script class (with its native event bridges), the helper
// records whose static routines are the methods of the built-in types as scripts see them, and
// the classes offered to scripts only.
#include "rtl/Exceptions.h"

namespace Zorbel {

// Wraps every error that leaves a run or an evaluation: "execution error: " + the inner message.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptExecutionError, Rtl::Exception, "execution error")

// Exceeded limits, refused inline values and failed value operations. An abort, so hosts that
// ignore aborts stay quiet about it.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptRuntimeError, Rtl::EAbort, "script runtime error")

// Describes the helper records, the script object class and the script-only classes to the type
// registry under their host names ("Zorbel.Script.Types.TZorbelStringHelper", ...), so that the
// System namespace and the native call bridge find them. Runs once; later calls return at once.
void RegisterScriptTypes();

}  // namespace Zorbel

#include "script/ScriptClasses.h"
#include "script/ScriptIO.h"
#include "script/ScriptObject.h"
#include "script/ValueHelpers.h"
