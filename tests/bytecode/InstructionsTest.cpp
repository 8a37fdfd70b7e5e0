// Decoding single instructions: operands, inline values, cut-off operands and refused kinds.
#include <gtest/gtest.h>

#include "script/bytecode/Instructions.h"
#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using namespace Testing;

// Decodes the one instruction at APosition, which is 0 by default.
TZSDecodedInstruction Decode(const std::vector<uint8_t>& ABytes, uint32_t APosition = 0) {
  return DecodeInstruction(ABytes, APosition);
}

TEST(DecodeInstruction, OperandLayouts) {
  TAssembler code;
  // The layout is the opcode, a 1-byte Kind and three 32-bit operands: 1 + 1 + 12 = 14 bytes.
  code.Op(ZS_BC_GET_METHOD).U8(1).I32(2).I32(-1).I32(7);
  auto decoded = Decode(code.Bytes());
  EXPECT_EQ(decoded.Length, 14u);
  EXPECT_EQ(decoded.Kind, 1);
  EXPECT_EQ(decoded.A, 2);
  EXPECT_EQ(decoded.B, -1);
  EXPECT_EQ(decoded.C, 7);

  // A jump is the opcode plus an 8-byte target, 9 bytes in all. A negative target is decoded as it
  // stands.
  decoded = Decode(TAssembler().JumpTo(ZS_BC_JUMP_ON_ZERO, -5).Bytes());
  EXPECT_EQ(decoded.Length, 9u);
  EXPECT_EQ(decoded.Target, -5);

  // The layout is the opcode, one byte and a 32-bit operand: 6 bytes.
  decoded = Decode(TAssembler().Op(ZS_BC_INC).U8(0).I32(3).Bytes());
  EXPECT_EQ(decoded.Length, 6u);
  EXPECT_EQ(decoded.A, 3);

  // Decoding starts in the middle of the buffer, and Position reports that start.
  decoded = Decode({ZS_BC_DELIM, ZS_BC_HALT}, 1);
  EXPECT_EQ(decoded.Position, 1u);
  EXPECT_EQ(decoded.Opcode, ZS_BC_HALT);
  EXPECT_EQ(decoded.Length, 1u);
}

TEST(DecodeInstruction, InlineValues) {
  auto decoded = Decode(TAssembler().PushInt32(-7).Bytes());
  EXPECT_EQ(decoded.Value.TypeInfo(), &Rtl::TypeInfo_Integer);
  EXPECT_EQ(decoded.Value.AsInteger(), -7);

  // A count of 0 gives empty text and takes exactly five bytes after the opcode.
  decoded = Decode({ZS_BC_PUSH, ZS_BC_STRING, 0, 0, 0, 0, ZS_BC_HALT});
  EXPECT_EQ(decoded.Length, 6u);
  EXPECT_EQ(decoded.Value.TypeInfo(), &Rtl::TypeInfo_String);
  EXPECT_EQ(decoded.Value.AsString(), "");

  // The count 0xFFFFFFFF is read as negative and treated as empty, and only the 4 count bytes are
  // consumed.
  decoded = Decode({ZS_BC_PUSH, ZS_BC_STRING, 0xFF, 0xFF, 0xFF, 0xFF});  // a negative count
  EXPECT_EQ(decoded.Length, 6u);
  EXPECT_EQ(decoded.Value.AsString(), "");

  decoded = Decode({ZS_BC_PUSH, ZS_BC_ORD_U1BYTE, 200});
  EXPECT_EQ(decoded.Value.TypeInfo(), &Rtl::TypeInfo_Byte);
  EXPECT_EQ(decoded.Value.AsOrdinal(), 200);

  decoded = Decode({ZS_BC_PUSH, ZS_BC_NULL});
  EXPECT_EQ(decoded.Length, 2u);
  EXPECT_EQ(decoded.Value.TypeInfo(), nullptr);
}

TEST(DecodeInstruction, RefusedKindsKeepWhatCanBeShown) {
  // The enumeration is refused, yet its 8 payload bytes are still stepped over, so the length is
  // 10.
  auto decoded = Decode({ZS_BC_PUSH, ZS_BC_ENUM, 3, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(decoded.Refused);
  EXPECT_EQ(decoded.Error, "enum values not supported yet");
  EXPECT_EQ(decoded.Length, 10u);
  EXPECT_EQ(decoded.Value.AsOrdinal(), 3);

  decoded = Decode({ZS_BC_PUSH, ZS_BC_STRUCT, 1, 2, 3});
  EXPECT_EQ(decoded.Error, "struct values not supported yet");
  EXPECT_EQ(decoded.Length, 0u) << "the length of a record is not encoded";

  // 120 is not a known value kind.
  decoded = Decode({ZS_BC_PUSH, 120});
  EXPECT_EQ(decoded.Error, "invalid value type");
}

TEST(DecodeInstruction, OperandsCutOffByTheEndOfTheBlock) {
  // The jump at 1 needs 8 operand bytes, but only 3 remain. The error names position 2, where the
  // operand begins, and the instruction is not counted as refused.
  auto decoded = Decode({ZS_BC_DELIM, ZS_BC_JUMP, 1, 2, 3}, 1);
  EXPECT_FALSE(decoded.Refused);
  EXPECT_EQ(decoded.Error, "bytecode truncated - operand of ZS_BC_JUMP cut off at position 2");
  EXPECT_EQ(decoded.Length, 0u);

  // The count asks for 10 bytes, but only the single byte at 6 remains, where the text would
  // begin.
  decoded = Decode({ZS_BC_PUSH, ZS_BC_STRING, 10, 0, 0, 0, 'a'});
  EXPECT_EQ(decoded.Error, "bytecode truncated - operand of ZS_BC_PUSH cut off at position 6");
}

}  // namespace
}  // namespace Zorbel
