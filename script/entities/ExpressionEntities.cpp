#include "script/entities/ExpressionEntities.h"

#include <array>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "script/entities/CallableEntities.h"
#include "script/entities/EntityErrors.h"
#include "script/entities/ValueEntities.h"

namespace Zorbel {

std::string_view OperatorDisplayName(TZorbelScriptOperator AOp) {
  static constexpr std::array<std::string_view, opIntDiv + 1> names = {
      "UNKNOWN", "ADD",       "SUB",   "MUL",       "DIV",  "MOD", "POW", "DOT", "STATIC",
      "LT",      "LEQ",       "GT",    "GEQ",       "EQ",   "NEQ", "NOT", "AND", "OR",
      "XOR",     "BAND",      "BOR",   "BXOR",      "ASGN", "INC", "DEC", "SHL", "SHR",
      "INSTOF",  "INHERITED", "ATIDX", "ADDRESSOF", "IN",   "AS",  "IDIV"};
  return AOp < names.size() ? names[AOp] : names[opUnknown];
}

std::string TZorbelScriptOperation::GetEntityName() const {
  const int count = EntityCount();
  if (count == 0) return ClassName();
  const std::string_view op = OperatorDisplayName(FOp);
  if (count == 1) return Rtl::Format("[%s]<%s, nil>", op, Entity(0)->GetEntityName());
  return Rtl::Format("[%s]<%s, %s>", op, Entity(0)->GetEntityName(),
                     Entity(count - 1)->GetEntityName());
}

std::string TZorbelScriptOperation::ToEBNF() const {
  std::string text = "(";
  text += OperatorDisplayName(FOp);
  for (const auto& operand : Entities()) text.append(";").append(operand->ToEBNF());
  return text + ")";
}

TZorbelScriptType* TZorbelScriptOperation::GetType(std::string_view AName) {
  if (TZorbelScriptType* type = TZorbelScriptEntity::GetType(AName)) return type;
  if ((FOp != opDot && FOp != opStatic && FOp != opInherited) || EntityCount() == 0) {
    return nullptr;
  }
  auto* scriptClass = dynamic_cast<TZorbelScriptClass*>(Entity(0));
  if (scriptClass == nullptr) return nullptr;
  auto* nested = dynamic_cast<TZorbelScriptType*>(scriptClass->GetMember(AName));
  if (nested == nullptr) {
    throw EZorbelScriptParserException(
        Parser(), "invalid operator right side - valuable, type or member not found");
  }
  return nested;
}

TZorbelScriptValuable* TZorbelScriptOperation::GetValue(std::string_view AName, bool AUpwards) {
  TZorbelScriptValuable* found = nullptr;
  const int count = EntityCount();
  switch (FOp) {
    case opDot:
    case opStatic:
      // Left-nested chains a.b.c put the last name resolved so far at the end.
      if (count > 0) found = Entity(count - 1)->GetValue(AName, false);
      break;
    case opInherited:
      if (count > 0) found = Entity(0)->GetValue(AName, false);
      break;
    case opAtIndex:
      found = GetIndexedItemValue(AName);
      break;
    default:
      break;
  }
  if (found == nullptr) found = TZorbelScriptEntity::GetValue(AName, AUpwards);
  if (found == nullptr) {
    if (TZorbelScriptCallable* callable = GetParentCallableType()) {
      found = dynamic_cast<TZorbelScriptValuable*>(callable->GetMember(AName));
    }
  }
  return found;
}

// Elements of an indexed value are only known for the host's array type: its element type
// answers.
TZorbelScriptValuable* TZorbelScriptOperation::GetIndexedItemValue(std::string_view AName) {
  auto* reference = EntityCount() > 0 ? dynamic_cast<TZorbelScriptReference*>(Entity(0)) : nullptr;
  if (reference == nullptr) throw Rtl::Exception("script reference expected");
  auto* valuable = dynamic_cast<TZorbelScriptValuable*>(reference->Source());
  if (valuable == nullptr) throw Rtl::Exception("reference to variable expected");
  auto* refType = dynamic_cast<TZorbelScriptRefType*>(valuable->Type());
  if (refType == nullptr) throw Rtl::Exception("reference to type expected");
  auto* nativeClass = dynamic_cast<TZorbelScriptNativeClass*>(refType->Type());
  if (nativeClass == nullptr) throw Rtl::Exception("native class expected");
  if (nativeClass->ByteCode() != ZS_BC_ARRAY) throw Rtl::Exception("array expected");
  return nativeClass->GetItemValue(AName, false);
}

std::string TZorbelScriptOperation::GetXmlTagName() const { return "op"; }

void TZorbelScriptOperation::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Op", "TZorbelScriptOperator");
  TZorbelScriptEntity::DescribeProperties(AWriter);
}

std::string TZorbelScriptSetConstructor::GetXmlTagName() const { return "newset"; }

}  // namespace Zorbel
