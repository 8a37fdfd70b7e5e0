#pragma once
// The one-byte codes of code blocks: opcodes, and the value kinds that tag stored constants,
// inline values and the declared types of variables. Both share one numbering; both are listed
// once, in ByteCodeTable.h, and everything here is derived from that list.
#include <cstdint>
#include <string_view>

#include "script/bytecode/ByteCodeTable.h"

namespace Zorbel {

using TZSByteCode = uint8_t;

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

// What follows the kind byte of an inline value.
enum class TZSInlinePayload : uint8_t {
  None,     // nothing
  Fixed,    // a fixed number of bytes, little-endian
  Text,     // an i32 byte count and that many bytes of UTF-8; nothing more for a count below 1
  Variant,  // a 24-byte variant record
  Unknown,  // a length that is not encoded
};

#define ZORBEL_DECLARE_CODE(NAME, CODE, ...) inline constexpr TZSByteCode ZS_BC_##NAME = CODE;
ZORBEL_OPCODES(ZORBEL_DECLARE_CODE)
ZORBEL_VALUE_KINDS(ZORBEL_DECLARE_CODE)
#undef ZORBEL_DECLARE_CODE

// The highest code that can have an instruction handler.
inline constexpr TZSByteCode ZS_BC_MAX_HANDLER = ZS_BC_DEBUG;

// A stack effect that the operand or the callee decides.
inline constexpr int8_t ZS_STACK_VARIES = -1;

struct TZSOpcodeInfo {
  std::string_view Name;  // "ZS_BC_ADD"; empty for a code that is no opcode
  TZSOperandLayout Operands = TZSOperandLayout::None;
  int8_t Pops = 0;    // slots taken from the value stack, or ZS_STACK_VARIES
  int8_t Pushes = 0;  // slots left there, or ZS_STACK_VARIES
  bool Runs = false;  // the machine has a handler for it
  std::string_view Meaning;
};

struct TZSValueKindInfo {
  std::string_view Name;  // "ZS_BC_ORD_4BYTE"; empty for a code that is no value kind
  std::string_view Text;  // "Int32"
  TZSInlinePayload Payload = TZSInlinePayload::Unknown;
  uint8_t Width = 0;                   // bytes of a Fixed payload
  const char* PushRefusal = nullptr;   // why ZS_BC_PUSH refuses the kind, or nullptr
  const char* StoreRefusal = nullptr;  // what a stored constant cannot hold, or nullptr
};

// The table rows of a code; a code that is no opcode (no value kind) gets an empty row.
const TZSOpcodeInfo& OpcodeInfo(TZSByteCode ACode);
const TZSValueKindInfo& ValueKindInfo(TZSByteCode ACode);

// The code's name ("ZS_BC_ADD", "ZS_BC_ORD_4BYTE"), "?" for an unassigned code.
std::string_view ByteCodeName(TZSByteCode ACode);

// The value kind's name ("Int32"); every code that is no value kind names itself "Undefined".
std::string_view ValueKindName(TZSByteCode ACode);

// True for the codes of the value-kind table (75, 81-103, 110).
inline bool IsValueKind(TZSByteCode ACode) { return !ValueKindInfo(ACode).Name.empty(); }
// Int8 .. UInt64.
inline bool IsIntegerKind(TZSByteCode ACode) {
  return ACode >= ZS_BC_ORD_1BYTE && ACode <= ZS_BC_ORD_U8BYTE;
}
// Single and Double.
inline bool IsFloatKind(TZSByteCode ACode) {
  return ACode == ZS_BC_FLT_4BYTE || ACode == ZS_BC_FLT_8BYTE;
}

// The operand layout of an opcode; None for codes without operands and for unassigned codes.
inline TZSOperandLayout ByteCodeOperands(TZSByteCode ACode) { return OpcodeInfo(ACode).Operands; }

}  // namespace Zorbel
