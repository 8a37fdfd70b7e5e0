#pragma once
// Decoding one instruction of a code block: its opcode, operands and inline value, without ever
// reading outside the block. Used by the walk over the instructions a machine can reach
// (ReachableCode.h) and by the disassembler.
#include <cstdint>
#include <span>
#include <string>

#include "rtl/values/Value.h"
#include "script/bytecode/ByteCodes.h"

namespace Zorbel {

struct TZSDecodedInstruction {
  uint32_t Position = 0;  // of the opcode
  TZSByteCode Opcode = ZS_BC_NONE;
  TZSOperandLayout Layout = TZSOperandLayout::None;
  // The bytes the instruction takes, opcode included; 0 when that cannot be known (the operands
  // are cut off, or an inline value's length is not encoded).
  uint32_t Length = 0;

  uint8_t Kind = 0;    // the u8 operand
  int32_t A = 0;       // first i32 operand: frame index, count or unit
  int32_t B = 0;       // second i32 operand: type
  int32_t C = 0;       // third i32 operand: field, property, symbol or method
  int64_t Target = 0;  // jump target

  // Inline values: the kind byte and the value pushed. For a kind the machine refuses, Value
  // holds what can be shown of the payload (its text, or its raw bytes as a 64-bit integer).
  TZSByteCode ValueKind = 0;
  Rtl::TValue Value;

  // Why the instruction cannot run as decoded: operands cut off by the end of the block, or an
  // inline value the machine refuses (the message of the refusal, without prefix). Empty when
  // the instruction is whole.
  std::string Error;
  // True when Error is a refusal of the inline value's kind rather than a cut-off operand.
  bool Refused = false;
};

// Decodes the instruction at APosition (which must lie inside ACode).
TZSDecodedInstruction DecodeInstruction(std::span<const uint8_t> ACode, uint32_t APosition);

}  // namespace Zorbel
