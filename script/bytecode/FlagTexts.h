#pragma once
// The texts of the variable and method flag sets and of member visibility, as listings and the
// XML export show them.
#include <string>
#include <string_view>

#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// The texts of the set's members in enumeration order, joined by "," without blanks; members
// without a text (vfNone, mfDefault, mdEmpty) add nothing.
std::string VariableFlagsText(TZorbelScriptVariableFlags AFlags);
std::string MethodFlagsText(TZorbelScriptMethodFlags AFlags);
std::string MethodDirectivesText(TZorbelScriptMethodDirectives ADirectives);
// "private", "protected", "public" or "published"; any other value is "public".
std::string_view VisibilityName(TZorbelScriptVisibility AVisibility);

}  // namespace Zorbel
