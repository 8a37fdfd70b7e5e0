#include "script/bytecode/ByteCodes.h"

#include <array>

namespace Zorbel {
namespace {

struct TByteCodeInfo {
  std::string_view Name;      // empty for an unassigned code
  std::string_view KindName;  // empty when the code is no value kind
  TZSOperandLayout Operands = TZSOperandLayout::None;
};

using TByteCodeTable = std::array<TByteCodeInfo, 256>;

constexpr TByteCodeTable BuildTable() {
  using enum TZSOperandLayout;
  TByteCodeTable t{};
  auto op = [&t](TZSByteCode code, std::string_view name, TZSOperandLayout operands = None) {
    t[code].Name = name;
    t[code].Operands = operands;
  };
  auto kind = [&t](TZSByteCode code, std::string_view name, std::string_view kindName) {
    t[code].Name = name;
    t[code].KindName = kindName;
  };
  op(ZS_BC_NONE, "ZS_BC_NONE");
  op(ZS_BC_DELIM, "ZS_BC_DELIM");
  op(ZS_BC_HALT, "ZS_BC_HALT");
  op(ZS_BC_RETURN, "ZS_BC_RETURN");
  op(ZS_BC_JUMP, "ZS_BC_JUMP", Target);
  op(ZS_BC_JUMP_ON_ZERO, "ZS_BC_JUMP_ON_ZERO", Target);
  op(ZS_BC_JUMP_ON_NOTZERO, "ZS_BC_JUMP_ON_NOTZERO", Target);
  op(ZS_BC_GET_STACKVALUE, "ZS_BC_GET_STACKVALUE", Index);
  op(ZS_BC_SET_STACKVALUE, "ZS_BC_SET_STACKVALUE", Index);
  op(ZS_BC_ADD, "ZS_BC_ADD");
  op(ZS_BC_SUB, "ZS_BC_SUB");
  op(ZS_BC_MUL, "ZS_BC_MUL");
  op(ZS_BC_DIV, "ZS_BC_DIV");
  op(ZS_BC_MOD, "ZS_BC_MOD");
  op(ZS_BC_POW, "ZS_BC_POW");
  op(ZS_BC_LT, "ZS_BC_LT");
  op(ZS_BC_LEQ, "ZS_BC_LEQ");
  op(ZS_BC_GT, "ZS_BC_GT");
  op(ZS_BC_GEQ, "ZS_BC_GEQ");
  op(ZS_BC_EQ, "ZS_BC_EQ");
  op(ZS_BC_NEQ, "ZS_BC_NEQ");
  op(ZS_BC_NOT, "ZS_BC_NOT");
  op(ZS_BC_AND, "ZS_BC_AND");
  op(ZS_BC_OR, "ZS_BC_OR");
  op(ZS_BC_XOR, "ZS_BC_XOR");
  op(ZS_BC_BITAND, "ZS_BC_BITAND");
  op(ZS_BC_BITOR, "ZS_BC_BITOR");
  op(ZS_BC_BITXOR, "ZS_BC_BITXOR");
  op(ZS_BC_SHL, "ZS_BC_SHL");
  op(ZS_BC_SHR, "ZS_BC_SHR");
  op(ZS_BC_INC, "ZS_BC_INC", KindIndex);
  op(ZS_BC_DEC, "ZS_BC_DEC", KindIndex);
  op(ZS_BC_ADDRESSOF, "ZS_BC_ADDRESSOF");
  op(ZS_BC_IN, "ZS_BC_IN");
  op(ZS_BC_AS, "ZS_BC_AS");
  op(ZS_BC_COPY, "ZS_BC_COPY", Index);
  op(ZS_BC_COPYTOP, "ZS_BC_COPYTOP");
  op(ZS_BC_RANGECHECK, "ZS_BC_RANGECHECK");
  op(ZS_BC_TRY, "ZS_BC_TRY");
  op(ZS_BC_EXCEPT, "ZS_BC_EXCEPT");
  op(ZS_BC_FINALLY, "ZS_BC_FINALLY");
  op(ZS_BC_FOR_LOOP, "ZS_BC_FOR_LOOP");
  op(ZS_BC_WHILE_LOOP, "ZS_BC_WHILE_LOOP");
  op(ZS_BC_REPEAT_LOOP, "ZS_BC_REPEAT_LOOP");
  op(ZS_BC_CASE, "ZS_BC_CASE");
  op(ZS_BC_GET_TYPE, "ZS_BC_GET_TYPE", UnitType);
  op(ZS_BC_GET_METHOD, "ZS_BC_GET_METHOD", KindUnitTypeMember);
  op(ZS_BC_GET_FIELD, "ZS_BC_GET_FIELD", UnitTypeMember);
  op(ZS_BC_SET_FIELD, "ZS_BC_SET_FIELD", UnitTypeMember);
  op(ZS_BC_GET_CONST, "ZS_BC_GET_CONST", UnitTypeMember);
  op(ZS_BC_GET_NATIVE_PROPERTY, "ZS_BC_GET_NATIVE_PROPERTY", UnitTypeMember);
  op(ZS_BC_SET_NATIVE_PROPERTY, "ZS_BC_SET_NATIVE_PROPERTY", UnitTypeMember);
  op(ZS_BC_CALL, "ZS_BC_CALL");
  op(ZS_BC_READ_ACC_ARR, "ZS_BC_READ_ACC_ARR");
  op(ZS_BC_WRITE_ACC_ARR, "ZS_BC_WRITE_ACC_ARR");
  op(ZS_BC_ISTYPE, "ZS_BC_ISTYPE");
  op(ZS_BC_NEWSET, "ZS_BC_NEWSET", Index);
  op(ZS_BC_FLIP, "ZS_BC_FLIP");
  op(ZS_BC_PUSH, "ZS_BC_PUSH", InlineValue);
  op(ZS_BC_POP, "ZS_BC_POP");
  op(ZS_BC_STACKPOS, "ZS_BC_STACKPOS");
  kind(ZS_BC_BOOL, "ZS_BC_BOOL", "Boolean");
  kind(ZS_BC_ORD_1BYTE, "ZS_BC_ORD_1BYTE", "Int8");
  kind(ZS_BC_ORD_U1BYTE, "ZS_BC_ORD_U1BYTE", "UInt8");
  kind(ZS_BC_ORD_2BYTE, "ZS_BC_ORD_2BYTE", "Int16");
  kind(ZS_BC_ORD_U2BYTE, "ZS_BC_ORD_U2BYTE", "UInt16");
  kind(ZS_BC_ORD_4BYTE, "ZS_BC_ORD_4BYTE", "Int32");
  kind(ZS_BC_ORD_U4BYTE, "ZS_BC_ORD_U4BYTE", "UInt32");
  kind(ZS_BC_ORD_8BYTE, "ZS_BC_ORD_8BYTE", "Int64");
  kind(ZS_BC_ORD_U8BYTE, "ZS_BC_ORD_U8BYTE", "UInt64");
  kind(ZS_BC_FLT_4BYTE, "ZS_BC_FLT_4BYTE", "Single");
  kind(ZS_BC_FLT_8BYTE, "ZS_BC_FLT_8BYTE", "Double");
  kind(ZS_BC_STRING, "ZS_BC_STRING", "String");
  kind(ZS_BC_ARRAY, "ZS_BC_ARRAY", "Array");
  kind(ZS_BC_POINTER, "ZS_BC_POINTER", "Pointer");
  kind(ZS_BC_OBJECT, "ZS_BC_OBJECT", "Object");
  kind(ZS_BC_CLASS, "ZS_BC_CLASS", "ClassReference");
  kind(ZS_BC_INTERFACE, "ZS_BC_INTERFACE", "Interface");
  kind(ZS_BC_METHOD, "ZS_BC_METHOD", "Method");
  kind(ZS_BC_STRUCT, "ZS_BC_STRUCT", "Struct");
  kind(ZS_BC_ENUM, "ZS_BC_ENUM", "Enumeration");
  kind(ZS_BC_SET, "ZS_BC_SET", "Set");
  kind(ZS_BC_VARIANT, "ZS_BC_VARIANT", "Variant");
  kind(ZS_BC_NULL, "ZS_BC_NULL", "Null");
  kind(ZS_BC_NOTSET, "ZS_BC_NOTSET", "NotSet");
  kind(ZS_BC_UNDEFINED, "ZS_BC_UNDEFINED", "Undefined");
  op(ZS_BC_DEBUG, "ZS_BC_DEBUG");
  return t;
}

constexpr TByteCodeTable ByteCodeTable = BuildTable();

}  // namespace

std::string_view ByteCodeName(TZSByteCode ACode) {
  const std::string_view name = ByteCodeTable[ACode].Name;
  return name.empty() ? "?" : name;
}

std::string_view ValueKindName(TZSByteCode ACode) {
  const std::string_view name = ByteCodeTable[ACode].KindName;
  return name.empty() ? "Undefined" : name;
}

bool IsValueKind(TZSByteCode ACode) { return !ByteCodeTable[ACode].KindName.empty(); }

TZSOperandLayout ByteCodeOperands(TZSByteCode ACode) { return ByteCodeTable[ACode].Operands; }

}  // namespace Zorbel
