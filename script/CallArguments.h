#pragma once
// The arguments a host passes to a routine of a kept run, checked against the routine's
// parameters as the compiler checks a script's call: as many as the routine declares, each of
// a kind its parameter takes. A parameter takes a value of its own kind; an integer parameter
// any integer, a floating-point one any number, a variant anything; a record parameter a record
// of its own record type. Each argument is then converted to its parameter's kind as a store
// into the parameter would convert it, so the routine meets the values it was compiled for.
#include <span>
#include <vector>

#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// The arguments converted. EZorbelScriptEngineError naming the routine when they are too few or
// too many ("script routine \"Twice\" takes 1 argument(s), 2 given") or one is of a kind its
// parameter does not take ("script routine \"Twice\": argument 1 (AValue) must be Int32, not
// String").
std::vector<Rtl::TValue> CallArguments(const TZSFunc& ARoutine, std::span<const Rtl::TValue> AArgs);

}  // namespace Zorbel
