#pragma once
// Expressions: operator applications and set constructors. (Literals are TZorbelScriptValue,
// uses of names TZorbelScriptReference.)
#include <cstdint>
#include <string>
#include <string_view>

#include "script/entities/BasicEntities.h"

namespace Zorbel {

enum TZorbelScriptOperator : uint8_t {
  opUnknown,
  opAdd,
  opSub,
  opMul,
  opDiv,
  opMod,
  opPow,
  opDot,
  opStatic,
  opLT,
  opLEQ,
  opGT,
  opGEQ,
  opEQ,
  opNEQ,
  opNot,
  opAnd,
  opOr,
  opXor,
  opBitAnd,
  opBitOr,
  opBitXor,
  opAssign,
  opInc,
  opDec,
  opShl,
  opShr,
  opInstanceOf,
  opInherited,
  opAtIndex,
  opAddressOf,
  opIn,
  opAs,
  opIntDiv  // div; the division of whole numbers (opDiv is /)
};

// The operator's display name ("ADD", "ATIDX"); "UNKNOWN" for opUnknown and values outside the
// enumeration.
std::string_view OperatorDisplayName(TZorbelScriptOperator AOp);

// One operator application; its children are the operands: none, one (the unary operators
// opNot, opInc, opDec, opAddressOf; opInherited holds what follows the keyword), or two, left
// first (a.b is opDot(a, b), a[i] opAtIndex(a, i), an assignment opAssign(target, value)).
class TZorbelScriptOperation : public TZorbelScriptEntity {
 public:
  using TZorbelScriptEntity::TZorbelScriptEntity;

  TZorbelScriptOperator Op() const { return FOp; }
  void SetOp(TZorbelScriptOperator AValue) { FOp = AValue; }

  // "[OP]<first, last>", "[OP]<operand, nil>" with one operand, the class name without.
  std::string GetEntityName() const override;
  // "(OP;operand;operand)".
  std::string ToEBNF() const override;
  // After the lookup of any entity: a nested type of the script class left of a member access.
  TZorbelScriptType* GetType(std::string_view AName) override;
  // Names right of an operator: a member access asks its (last) operand, an inherited call the
  // ancestor, an indexed access the element type of the host array; then the lookup of any
  // entity; finally the members of the enclosing class or record.
  TZorbelScriptValuable* GetValue(std::string_view AName, bool AUpwards) override;
  std::string GetXmlTagName() const override;
  Xml::TQv_XmlElement* SaveToXml(Xml::TQv_XmlElement* AParent,
                                 TZorbelScriptEntityXmlFlags AFlags) override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;

 protected:
  void DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const override;

 private:
  TZorbelScriptValuable* GetIndexedItemValue(std::string_view AName);

  TZorbelScriptOperator FOp = opUnknown;
};

// A set constructor [a, b, c]; its children are the element expressions.
class TZorbelScriptSetConstructor : public TZorbelScriptCompoundEntity {
 public:
  using TZorbelScriptCompoundEntity::TZorbelScriptCompoundEntity;

  std::string GetXmlTagName() const override;
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override;
};

}  // namespace Zorbel
