/*
 * Gives an operator application its display name, its EBNF text and its name lookups. Both text
 * forms first gather a left-deep chain through LeftSpine, so a chain of any length is written by a
 * loop instead of by recursion over first operands. GetType and GetValue send a name to the side
 * of the operator that can hold it before falling back to the lookup every entity has. GetValue
 * then asks the members of the enclosing callable.
 */
#include "script/entities/ExpressionEntities.h"

#include <array>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "script/entities/CallableEntities.h"
#include "script/entities/EntityErrors.h"
#include "script/entities/ValueEntities.h"

namespace Zorbel {

std::string_view OperatorDisplayName(TZorbelScriptOperator AOp) {
  // Indexed by the enumeration value, so the 34 names must stay in the order of
  // TZorbelScriptOperator, from opUnknown (0) to opIntDiv (33).
  static constexpr std::array<std::string_view, opIntDiv + 1> names = {
      "UNKNOWN", "ADD",       "SUB",   "MUL",       "DIV",  "MOD", "POW", "DOT", "STATIC",
      "LT",      "LEQ",       "GT",    "GEQ",       "EQ",   "NEQ", "NOT", "AND", "OR",
      "XOR",     "BAND",      "BOR",   "BXOR",      "ASGN", "INC", "DEC", "SHL", "SHR",
      "INSTOF",  "INHERITED", "ATIDX", "ADDRESSOF", "IN",   "AS",  "IDIV"};
  // A value past opIntDiv, as a byte cast to the enumeration can give, is named UNKNOWN instead of
  // being read out of range.
  return AOp < names.size() ? names[AOp] : names[opUnknown];
}

namespace {

// AOperation (which has operands), its first operand while that is an operation with operands,
// and so on: a left-deep chain (a + b + c) is walked in a loop rather than by recursion.
std::vector<const TZorbelScriptOperation*> LeftSpine(const TZorbelScriptOperation& AOperation) {
  std::vector<const TZorbelScriptOperation*> spine{&AOperation};
  // The walk stops at an operand that is not an operation, or is an operation without operands;
  // that operand is then the first operand of the spine's last entry. AOperation must have at
  // least one operand.
  for (auto* inner = dynamic_cast<const TZorbelScriptOperation*>(AOperation.Entity(0));
       inner != nullptr && inner->EntityCount() > 0;
       inner = dynamic_cast<const TZorbelScriptOperation*>(inner->Entity(0))) {
    spine.push_back(inner);
  }
  return spine;
}

}  // namespace

std::string TZorbelScriptOperation::GetEntityName() const {
  if (EntityCount() == 0) return ClassName();
  // For a + b + c, held as opAdd(opAdd(a, b), c), the spine is outer then inner. The prefix is
  // "[ADD]<[ADD]<", then a, then ", b>" and ", c>" from the inside out, giving "[ADD]<[ADD]<a, b>,
  // c>".
  const std::vector<const TZorbelScriptOperation*> spine = LeftSpine(*this);
  std::string name;
  for (const TZorbelScriptOperation* operation : spine) {
    name.append("[").append(OperatorDisplayName(operation->FOp)).append("]<");
  }
  name += spine.back()->Entity(0)->GetEntityName();
  for (auto operation = spine.rbegin(); operation != spine.rend(); ++operation) {
    const int count = (*operation)->EntityCount();
    name += ", ";
    // Only the last operand is named; an operation with a single operand shows nil in its place.
    name += count == 1 ? std::string("nil") : (*operation)->Entity(count - 1)->GetEntityName();
    name += ">";
  }
  return name;
}

std::string TZorbelScriptOperation::ToEBNF() const {
  if (EntityCount() == 0) return std::string("(").append(OperatorDisplayName(FOp)).append(")");
  const std::vector<const TZorbelScriptOperation*> spine = LeftSpine(*this);
  std::string text;
  for (const TZorbelScriptOperation* operation : spine) {
    text.append("(").append(OperatorDisplayName(operation->FOp)).append(";");
  }
  text += spine.back()->Entity(0)->ToEBNF();
  for (auto operation = spine.rbegin(); operation != spine.rend(); ++operation) {
    // Every operand after the first is written, so the same chain gives "(ADD;(ADD;a;b);c)".
    for (int i = 1; i < (*operation)->EntityCount(); ++i) {
      text.append(";").append((*operation)->Entity(i)->ToEBNF());
    }
    text += ")";
  }
  return text;
}

TZorbelScriptType* TZorbelScriptOperation::GetType(std::string_view AName) {
  if (TZorbelScriptType* type = TZorbelScriptEntity::GetType(AName)) return type;
  // Only member access, static access and inherited look into a class; any other operator, or one
  // without operands, has no nested types here.
  if ((FOp != opDot && FOp != opStatic && FOp != opInherited) || EntityCount() == 0) {
    return nullptr;
  }
  auto* scriptClass = dynamic_cast<TZorbelScriptClass*>(Entity(0));
  if (scriptClass == nullptr) return nullptr;
  auto* nested = dynamic_cast<TZorbelScriptType*>(scriptClass->GetMember(AName));
  // Unlike the other misses, a script class on the left without that type member is a parse error,
  // not nullptr.
  if (nested == nullptr) {
    throw EZorbelScriptParserException(
        Parser(), "invalid operator right side - valuable, type or member not found");
  }
  return nested;
}

TZorbelScriptValuable* TZorbelScriptOperation::GetValue(std::string_view AName, bool AUpwards) {
  TZorbelScriptValuable* found = nullptr;
  const int count = EntityCount();
  // Operand lookups pass AUpwards as false, so they search the operand alone; the caller's
  // AUpwards only applies to the fallback lookup of any entity.
  switch (FOp) {
    case opDot:
    case opStatic:
      // Left-nested chains a.b.c put the last name resolved so far at the end.
      if (count > 0) found = Entity(count - 1)->GetValue(AName, /*AUpwards=*/false);
      break;
    case opInherited:
      if (count > 0) found = Entity(0)->GetValue(AName, /*AUpwards=*/false);
      break;
    case opAtIndex:
      found = GetIndexedItemValue(AName);
      break;
    default:
      break;
  }
  if (found == nullptr) found = TZorbelScriptEntity::GetValue(AName, AUpwards);
  if (found == nullptr) {
    // Last resort: a member of the enclosing class or record, or nullptr when none has the name.
    if (TZorbelScriptCallable* callable = GetParentCallableType()) {
      found = dynamic_cast<TZorbelScriptValuable*>(callable->GetMember(AName));
    }
  }
  return found;
}

// Elements of an indexed value are only known for the host's array type: its element type
// answers.
TZorbelScriptValuable* TZorbelScriptOperation::GetIndexedItemValue(std::string_view AName) {
  // Each step of the chain throws its own message when it fails: the reference, its source
  // variable, that variable's reference type, the native class it refers to, then the array byte
  // code.
  auto* reference = EntityCount() > 0 ? dynamic_cast<TZorbelScriptReference*>(Entity(0)) : nullptr;
  if (reference == nullptr) throw Rtl::Exception("script reference expected");
  auto* valuable = dynamic_cast<TZorbelScriptValuable*>(reference->Source());
  if (valuable == nullptr) throw Rtl::Exception("reference to variable expected");
  auto* refType = dynamic_cast<TZorbelScriptRefType*>(valuable->Type());
  if (refType == nullptr) throw Rtl::Exception("reference to type expected");
  auto* nativeClass = dynamic_cast<TZorbelScriptNativeClass*>(refType->Type());
  if (nativeClass == nullptr) throw Rtl::Exception("native class expected");
  if (nativeClass->ByteCode() != ZS_BC_ARRAY) throw Rtl::Exception("array expected");
  return nativeClass->GetItemValue(AName, /*AUpwards=*/false);
}

std::string TZorbelScriptOperation::GetXmlTagName() const { return "op"; }

void TZorbelScriptOperation::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Op", "TZorbelScriptOperator");
  TZorbelScriptEntity::DescribeProperties(AWriter);
}

std::string TZorbelScriptSetConstructor::GetXmlTagName() const { return "newset"; }

}  // namespace Zorbel
