/*
 * Tells, before a script runs, the coarse kind of value an expression gives and the type it has.
 * ArgumentKindOf dispatches on the entity: a literal by the type information of its value, an
 * operation through KindOfOperation, and anything else through ExpressionType and
 * ArgumentKindOfType. Arithmetic chains are folded from the innermost operation outwards with
 * Combined. DefaultArrayProperty finds a host class's default array property through the native
 * class's own member lookup.
 */
#include "script/entities/ExpressionTypes.h"

#include <vector>

#include "rtl/values/Members.h"
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel {
namespace {

TArgumentKind KindOfByteCode(TZSByteCode ACode) {
  // Integer byte codes are told by IsIntegerKind before the switch; any code the switch does not
  // list is Unknown.
  if (IsIntegerKind(ACode)) return TArgumentKind::Integer;
  switch (ACode) {
    case ZS_BC_FLT_4BYTE:
    case ZS_BC_FLT_8BYTE:
      return TArgumentKind::Float;
    case ZS_BC_STRING:
      return TArgumentKind::Text;
    case ZS_BC_BOOL:
      return TArgumentKind::Boolean;
    case ZS_BC_OBJECT:
    case ZS_BC_INTERFACE:
      return TArgumentKind::Object;
    default:
      return TArgumentKind::Unknown;
  }
}

// Arithmetic on two operands: the same kind stays, integers mixed with floats are floats.
TArgumentKind Combined(TArgumentKind ALeft, TArgumentKind ARight) {
  // Integer with Integer stays Integer, Integer with Float gives Float, and Text with Integer
  // gives Unknown. Two equal kinds, Unknown and Nil included, keep that kind.
  if (ALeft == ARight) return ALeft;
  const auto numeric = [](TArgumentKind AKind) {
    return AKind == TArgumentKind::Integer || AKind == TArgumentKind::Float;
  };
  if (numeric(ALeft) && numeric(ARight)) return TArgumentKind::Float;
  return TArgumentKind::Unknown;
}

// Arithmetic keeps the kind of its operands (see Combined).
bool IsArithmetic(const TZorbelScriptOperation& AOperation) {
  // Needs exactly two operands. opDiv is always Float, and opPow is not listed, so KindOfOperation
  // gives it Unknown. And, or and xor keep Boolean for two booleans and Integer for two integers.
  switch (AOperation.Op()) {
    case opAdd:
    case opSub:
    case opMul:
    case opMod:
    case opIntDiv:
    case opAnd:
    case opOr:
    case opXor:
      return AOperation.EntityCount() == 2;
    default:
      return false;
  }
}

// An arithmetic chain a + b + c, the left-deep ((a + b) + c), is combined from the innermost
// operation outwards in a loop, so that a chain of any length is told.
TArgumentKind KindOfArithmetic(const TZorbelScriptOperation& AOperation) {
  // For (a + b) * c with a Integer, b Float and c Integer, the chain is [mul, add] and left is a.
  // The kind starts as Integer, Combined with b gives Float, and Combined with c stays Float. Any
  // arithmetic operator continues the chain, and IsArithmetic guarantees that Entity(1) exists.
  std::vector<const TZorbelScriptOperation*> chain{&AOperation};
  const TZorbelScriptEntity* left = AOperation.Entity(0);
  for (auto* inner = dynamic_cast<const TZorbelScriptOperation*>(left);
       inner != nullptr && IsArithmetic(*inner);
       inner = dynamic_cast<const TZorbelScriptOperation*>(left)) {
    chain.push_back(inner);
    left = inner->Entity(0);
  }
  TArgumentKind kind = ArgumentKindOf(*left);
  for (auto operation = chain.rbegin(); operation != chain.rend(); ++operation) {
    kind = Combined(kind, ArgumentKindOf(*(*operation)->Entity(1)));
  }
  return kind;
}

TArgumentKind KindOfOperation(const TZorbelScriptOperation& AOperation) {
  // An operation without operands has no kind, and none of its operands may be read.
  if (AOperation.EntityCount() == 0) return TArgumentKind::Unknown;
  if (IsArithmetic(AOperation)) return KindOfArithmetic(AOperation);
  switch (AOperation.Op()) {
    case opLT:
    case opLEQ:
    case opGT:
    case opGEQ:
    case opEQ:
    case opNEQ:
    case opIn:
    case opInstanceOf:
      return TArgumentKind::Boolean;
    case opDiv:
      return TArgumentKind::Float;
    case opNot:
      // Takes its operand's kind, so not on a boolean stays Boolean and not on an integer stays
      // Integer.
      return ArgumentKindOf(*AOperation.Entity(0));
    // The last operand of a member access names the member that is read; opStatic, opAssign,
    // opAtIndex, opAs and the rest fall to Unknown.
    case opDot:
    case opInherited:
      return ArgumentKindOf(*AOperation.Entity(AOperation.EntityCount() - 1));
    default:
      return TArgumentKind::Unknown;
  }
}

}  // namespace

std::string_view ArgumentKindName(TArgumentKind AKind) {
  switch (AKind) {
    case TArgumentKind::Integer:
      return "integer";
    case TArgumentKind::Float:
      return "float";
    case TArgumentKind::Text:
      return "text";
    case TArgumentKind::Boolean:
      return "boolean";
    case TArgumentKind::Object:
      return "object";
    case TArgumentKind::Nil:
      return "nil";
    default:
      return "unknown";
  }
}

TZorbelScriptType* ExpressionType(const TZorbelScriptEntity& AExpression) {
  if (const auto* operation = dynamic_cast<const TZorbelScriptOperation*>(&AExpression)) {
    // Only member access and inherited calls are followed, into their last operand; any other
    // operation, and a literal, has no type.
    if ((operation->Op() != opDot && operation->Op() != opInherited) ||
        operation->EntityCount() == 0) {
      return nullptr;
    }
    return ExpressionType(*operation->Entity(operation->EntityCount() - 1));
  }
  const auto* reference = dynamic_cast<const TZorbelScriptReference*>(&AExpression);
  if (reference == nullptr) return nullptr;
  TZorbelScriptEntity* source = reference->Source();
  // A reference to a method gives its result type, a reference to a variable gives its type, and
  // any other source gives none.
  if (const auto* method = dynamic_cast<const TZorbelScriptMethod*>(source))
    return CodeGen::Resolved(method->ReturnType());
  if (const auto* variable = dynamic_cast<const TZorbelScriptVariable*>(source))
    return CodeGen::Resolved(variable->Type());
  return nullptr;
}

TArgumentKind ArgumentKindOfType(TZorbelScriptType* AType) {
  TZorbelScriptType* type = CodeGen::Resolved(AType);
  if (type == nullptr) return TArgumentKind::Unknown;
  // The System types of values are classes too (their helpers): their value kind decides.
  const TArgumentKind kind = KindOfByteCode(type->ByteCode());
  if (kind != TArgumentKind::Unknown) return kind;
  // Only script classes and interfaces whose byte code gives no value kind count as objects; any
  // other type is Unknown.
  const bool object = dynamic_cast<TZorbelScriptCustomClass*>(type) != nullptr ||
                      dynamic_cast<TZorbelScriptInterface*>(type) != nullptr;
  return object ? TArgumentKind::Object : TArgumentKind::Unknown;
}

TArgumentKind ArgumentKindOf(const TZorbelScriptEntity& AExpression) {
  if (const auto* literal = dynamic_cast<const TZorbelScriptValue*>(&AExpression)) {
    // A literal without a value cannot be told; an empty value is nil.
    if (!literal->HasValue()) return TArgumentKind::Unknown;
    if (literal->Value().IsEmpty()) return TArgumentKind::Nil;
    return KindOfByteCode(ValueKindOfType(literal->Value().TypeInfo()));
  }
  if (const auto* operation = dynamic_cast<const TZorbelScriptOperation*>(&AExpression))
    return KindOfOperation(*operation);
  return ArgumentKindOfType(ExpressionType(AExpression));
}

TZorbelScriptVariable* DefaultArrayProperty(TZorbelScriptType* AType) {
  auto* native = dynamic_cast<TZorbelScriptNativeClass*>(CodeGen::Resolved(AType));
  // Each of these gives nullptr: not a native class, no type information, no structured
  // description, no default array property, or a lookup result that is not a variable.
  if (native == nullptr || native->TypeInfo() == nullptr) return nullptr;
  const Rtl::TStructuredTypeInfo* described = native->TypeInfo()->AsStructured();
  const Rtl::TMethodPropertyInfo* property =
      described != nullptr ? described->DefaultArrayProperty() : nullptr;
  if (property == nullptr) return nullptr;
  return dynamic_cast<TZorbelScriptVariable*>(
      native->GetValue(property->Name(), /*AUpwards=*/false));
}

}  // namespace Zorbel
