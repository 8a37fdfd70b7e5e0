#pragma once
// The class an object is of, as `is` and `as` ask it: a script object by its script class and
// that class's ancestors, a native object by its host class.
#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// True when AValue holds an object (not nil) of the class or interface ATarget names, or of a
// class derived from it. EAbort "invalid operation on argument #2 type" when ATarget is no class
// or interface; an object the script freed is refused as LiveObject does.
bool IsInstanceOf(const Rtl::TValue& AValue, const TZSSymbolID* ATarget);

}  // namespace Zorbel
