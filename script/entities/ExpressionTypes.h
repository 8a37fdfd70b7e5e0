#pragma once
// What the entities of an expression tell about its value before it runs: the type it has and
// the coarse kind of value it gives. Calls of a host's overloaded methods are resolved with
// these kinds, and an index applied to an object finds the object's default array property.
#include <cstdint>
#include <string_view>

#include "script/entities/Zorbel.Script.Entities.h"

namespace Zorbel {

enum class TArgumentKind : uint8_t { Unknown, Integer, Float, Text, Boolean, Object, Nil };

// "integer", "float", "text", "boolean", "object", "nil"; "unknown".
std::string_view ArgumentKindName(TArgumentKind AKind);

// The type of the expression's value: a variable's type, a function's result type, the last
// member of a member access; none when the entities do not tell.
TZorbelScriptType* ExpressionType(const TZorbelScriptEntity& AExpression);

// The kind of value of a type (a class or interface is an object); Unknown for none.
TArgumentKind ArgumentKindOfType(TZorbelScriptType* AType);
// The kind of value the expression gives: literals by their value, names by their type,
// arithmetic by its operands, comparisons are boolean; Unknown when it cannot be told.
TArgumentKind ArgumentKindOf(const TZorbelScriptEntity& AExpression);

// The default array property of a host class (declared on first use); none for other types
// and classes without one.
TZorbelScriptVariable* DefaultArrayProperty(TZorbelScriptType* AType);

}  // namespace Zorbel
