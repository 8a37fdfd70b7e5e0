/*
 * Decodes one instruction while reading only the bytes of its block. DecodeInstruction reads the
 * opcode and takes its operand layout from the opcode table. It then gives ReadOperands a reader
 * that starts at the opcode, and ReadOperands fills the fields that layout names and sets Length
 * from where the reader stopped. When the reader runs past the span it throws, and
 * DecodeInstruction turns that into a truncation message and a Length of 0, unless a refused
 * inline value already set its own message.
 */
#include "script/bytecode/Instructions.h"

#include <fmt/format.h>

#include "script/bytecode/ImageIO.h"
#include "script/bytecode/InlineValues.h"

namespace Zorbel {
namespace {

// Why ZS_BC_PUSH refuses an inline value of the kind, or nullptr.
const char* PushRefusal(TZSByteCode AKind) {
  return IsValueKind(AKind) ? ValueKindInfo(AKind).PushRefusal : "invalid value type";
}

void ReadOperands(TZSImageReader& AReader, TZSDecodedInstruction& AResult) {
  using enum TZSOperandLayout;
  switch (AResult.Layout) {
    case None:
      break;
    case Target:
      AResult.Target = AReader.I64();
      break;
    case Index:
      AResult.A = AReader.I32();
      break;
    case KindIndex:
      AResult.Kind = AReader.U8();
      AResult.A = AReader.I32();
      break;
    case UnitType:
      AResult.A = AReader.I32();
      AResult.B = AReader.I32();
      break;
    case KindUnitTypeMember:
      AResult.Kind = AReader.U8();
      [[fallthrough]];
    case UnitTypeMember:
      AResult.A = AReader.I32();
      AResult.B = AReader.I32();
      AResult.C = AReader.I32();
      break;
    case InlineValue: {
      AResult.ValueKind = AReader.U8();
      // The payload of a refused kind is still read, in raw form, so that its length is known and
      // decoding can go on behind the instruction.
      if (const char* refusal = PushRefusal(AResult.ValueKind)) {
        AResult.Error = refusal;
        AResult.Refused = true;
      }
      std::optional<Rtl::TValue> value =
          ReadInlinePayload(AReader, AResult.ValueKind, AResult.Refused);
      // Length is left at 0 here, which tells callers that the instruction's extent cannot be
      // known.
      if (!value) return;  // its length is not known
      AResult.Value = std::move(*value);
      break;
    }
  }
  // The reader began at the opcode, so its position counts the opcode byte too: a UnitType
  // instruction gives 1 + 4 + 4 = 9.
  AResult.Length = static_cast<uint32_t>(AReader.Position());
}

}  // namespace

TZSDecodedInstruction DecodeInstruction(std::span<const uint8_t> ACode, uint32_t APosition) {
  TZSDecodedInstruction result;
  result.Position = APosition;
  result.Opcode = ACode[APosition];
  result.Layout = ByteCodeOperands(result.Opcode);
  // The reader sees only the bytes from the opcode to the end of the block, so a cut-off operand
  // throws instead of reading past the block.
  TZSImageReader reader(ACode.subspan(APosition));
  reader.U8();
  try {
    ReadOperands(reader, result);
  } catch (const EZorbelScriptByteCodeException&) {
    // When a refused value's payload is also cut off, the refusal message is kept and only Length
    // drops to 0.
    if (!result.Refused) {
      result.Error = fmt::format("bytecode truncated - operand of {} cut off at position {}",
                                 ByteCodeName(result.Opcode), APosition + reader.Position());
    }
    result.Length = 0;
  }
  return result;
}

}  // namespace Zorbel
