#pragma once
// The one-byte codes of code blocks: opcodes, and the value kinds that tag stored constants,
// inline values and the declared types of variables. Both share one numbering.
#include <cstdint>
#include <string_view>

namespace Zorbel {

using TZSByteCode = uint8_t;

// Opcodes. Codes that are not listed here are unassigned.
inline constexpr TZSByteCode ZS_BC_NONE = 0;
inline constexpr TZSByteCode ZS_BC_DELIM = 1;
inline constexpr TZSByteCode ZS_BC_HALT = 2;
inline constexpr TZSByteCode ZS_BC_RETURN = 3;
inline constexpr TZSByteCode ZS_BC_JUMP = 5;
inline constexpr TZSByteCode ZS_BC_JUMP_ON_ZERO = 6;
inline constexpr TZSByteCode ZS_BC_JUMP_ON_NOTZERO = 7;
inline constexpr TZSByteCode ZS_BC_GET_STACKVALUE = 8;
inline constexpr TZSByteCode ZS_BC_SET_STACKVALUE = 9;
inline constexpr TZSByteCode ZS_BC_ADD = 10;
inline constexpr TZSByteCode ZS_BC_SUB = 11;
inline constexpr TZSByteCode ZS_BC_MUL = 12;
inline constexpr TZSByteCode ZS_BC_DIV = 13;
inline constexpr TZSByteCode ZS_BC_MOD = 14;
inline constexpr TZSByteCode ZS_BC_POW = 15;
inline constexpr TZSByteCode ZS_BC_LT = 16;
inline constexpr TZSByteCode ZS_BC_LEQ = 17;
inline constexpr TZSByteCode ZS_BC_GT = 18;
inline constexpr TZSByteCode ZS_BC_GEQ = 19;
inline constexpr TZSByteCode ZS_BC_EQ = 20;
inline constexpr TZSByteCode ZS_BC_NEQ = 21;
inline constexpr TZSByteCode ZS_BC_NOT = 22;
inline constexpr TZSByteCode ZS_BC_AND = 23;
inline constexpr TZSByteCode ZS_BC_OR = 24;
inline constexpr TZSByteCode ZS_BC_XOR = 25;
inline constexpr TZSByteCode ZS_BC_BITAND = 26;
inline constexpr TZSByteCode ZS_BC_BITOR = 27;
inline constexpr TZSByteCode ZS_BC_BITXOR = 28;
inline constexpr TZSByteCode ZS_BC_SHL = 29;
inline constexpr TZSByteCode ZS_BC_SHR = 30;
inline constexpr TZSByteCode ZS_BC_INC = 31;
inline constexpr TZSByteCode ZS_BC_DEC = 32;
inline constexpr TZSByteCode ZS_BC_ADDRESSOF = 33;
inline constexpr TZSByteCode ZS_BC_IN = 34;
inline constexpr TZSByteCode ZS_BC_AS = 35;
inline constexpr TZSByteCode ZS_BC_COPY = 40;
inline constexpr TZSByteCode ZS_BC_COPYTOP = 41;
inline constexpr TZSByteCode ZS_BC_RANGECHECK = 42;
inline constexpr TZSByteCode ZS_BC_TRY = 43;
inline constexpr TZSByteCode ZS_BC_EXCEPT = 44;
inline constexpr TZSByteCode ZS_BC_FINALLY = 45;
inline constexpr TZSByteCode ZS_BC_FOR_LOOP = 46;
inline constexpr TZSByteCode ZS_BC_WHILE_LOOP = 47;
inline constexpr TZSByteCode ZS_BC_REPEAT_LOOP = 48;
inline constexpr TZSByteCode ZS_BC_CASE = 49;
inline constexpr TZSByteCode ZS_BC_GET_TYPE = 50;
inline constexpr TZSByteCode ZS_BC_GET_METHOD = 51;
inline constexpr TZSByteCode ZS_BC_GET_FIELD = 52;
inline constexpr TZSByteCode ZS_BC_SET_FIELD = 53;
inline constexpr TZSByteCode ZS_BC_GET_CONST = 54;
inline constexpr TZSByteCode ZS_BC_GET_NATIVE_PROPERTY = 55;
inline constexpr TZSByteCode ZS_BC_SET_NATIVE_PROPERTY = 56;
inline constexpr TZSByteCode ZS_BC_CALL = 64;
inline constexpr TZSByteCode ZS_BC_READ_ACC_ARR = 65;
inline constexpr TZSByteCode ZS_BC_WRITE_ACC_ARR = 66;
inline constexpr TZSByteCode ZS_BC_ISTYPE = 67;
inline constexpr TZSByteCode ZS_BC_NEWSET = 68;
inline constexpr TZSByteCode ZS_BC_FLIP = 70;
inline constexpr TZSByteCode ZS_BC_PUSH = 71;
inline constexpr TZSByteCode ZS_BC_POP = 72;
inline constexpr TZSByteCode ZS_BC_STACKPOS = 73;

// Value kinds; in code they appear only as the first byte of an inline value.
inline constexpr TZSByteCode ZS_BC_BOOL = 75;
inline constexpr TZSByteCode ZS_BC_ORD_1BYTE = 81;
inline constexpr TZSByteCode ZS_BC_ORD_U1BYTE = 82;
inline constexpr TZSByteCode ZS_BC_ORD_2BYTE = 83;
inline constexpr TZSByteCode ZS_BC_ORD_U2BYTE = 84;
inline constexpr TZSByteCode ZS_BC_ORD_4BYTE = 85;
inline constexpr TZSByteCode ZS_BC_ORD_U4BYTE = 86;
inline constexpr TZSByteCode ZS_BC_ORD_8BYTE = 87;
inline constexpr TZSByteCode ZS_BC_ORD_U8BYTE = 88;
inline constexpr TZSByteCode ZS_BC_FLT_4BYTE = 89;
inline constexpr TZSByteCode ZS_BC_FLT_8BYTE = 90;
inline constexpr TZSByteCode ZS_BC_STRING = 91;
inline constexpr TZSByteCode ZS_BC_ARRAY = 92;
inline constexpr TZSByteCode ZS_BC_POINTER = 93;
inline constexpr TZSByteCode ZS_BC_OBJECT = 94;
inline constexpr TZSByteCode ZS_BC_CLASS = 95;
inline constexpr TZSByteCode ZS_BC_INTERFACE = 96;
inline constexpr TZSByteCode ZS_BC_METHOD = 97;
inline constexpr TZSByteCode ZS_BC_STRUCT = 98;
inline constexpr TZSByteCode ZS_BC_ENUM = 99;
inline constexpr TZSByteCode ZS_BC_SET = 100;
inline constexpr TZSByteCode ZS_BC_VARIANT = 101;
inline constexpr TZSByteCode ZS_BC_NULL = 102;
inline constexpr TZSByteCode ZS_BC_NOTSET = 103;
inline constexpr TZSByteCode ZS_BC_UNDEFINED = 110;

inline constexpr TZSByteCode ZS_BC_DEBUG = 128;

// The highest code that can have an instruction handler.
inline constexpr TZSByteCode ZS_BC_MAX_HANDLER = ZS_BC_DEBUG;

// The opcode's name ("ZS_BC_ADD"), "?" for an unassigned code.
std::string_view ByteCodeName(TZSByteCode ACode);

// The value kind's name ("Int32"); every code that is no value kind names itself "Undefined".
std::string_view ValueKindName(TZSByteCode ACode);

// True for the codes of the value-kind table (75, 81-103, 110).
bool IsValueKind(TZSByteCode ACode);

// What follows an opcode in the code stream.
enum class TZSOperandLayout : uint8_t {
  None,                // no operand
  Target,              // i64 jump target
  Index,               // i32 frame index (or count for NEWSET)
  KindIndex,           // u8 kind, i32 frame index
  UnitType,            // i32 unit, i32 type
  KindUnitTypeMember,  // u8 kind, i32 unit, i32 type, i32 method
  UnitTypeMember,      // i32 unit, i32 type, i32 field / property / symbol
  InlineValue,         // a value-kind byte and its payload
};

// The operand layout of an opcode; None for codes without operands and for unassigned codes.
TZSOperandLayout ByteCodeOperands(TZSByteCode ACode);

}  // namespace Zorbel
