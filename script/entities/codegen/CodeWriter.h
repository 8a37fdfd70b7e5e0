#pragma once
// Writes instructions into the stream of a code block, one function per operand layout of the
// opcode table (each checks in debug builds that the opcode has that layout), and patches jump
// targets. Positions are byte offsets from the start of the block.
#include <cstdint>

#include "rtl/streams/Streams.h"
#include "rtl/values/Value.h"
#include "script/bytecode/ByteCodes.h"

namespace Zorbel {

class TZSCodeWriter {
 public:
  explicit TZSCodeWriter(Rtl::TStream& AStream) : FStream(AStream) {}

  Rtl::TStream& Stream() const { return FStream; }
  int64_t Position() const { return FStream.Position(); }

  // An opcode without operands.
  void Op(TZSByteCode AOpcode);
  // A jump with the target AOperand; returns the position of the target operand.
  int64_t Jump(TZSByteCode AOpcode, int64_t ATarget);
  // A jump whose target is its own position, to be patched (PatchSelf) once known.
  int64_t JumpPlaceholder(TZSByteCode AOpcode);
  void Index(TZSByteCode AOpcode, int32_t AIndex);
  void KindIndex(TZSByteCode AOpcode, uint8_t AKind, int32_t AIndex);
  void UnitType(TZSByteCode AOpcode, int32_t AUnit, int32_t AType);
  void KindUnitTypeMember(TZSByteCode AOpcode, uint8_t AKind, int32_t AUnit, int32_t AType,
                          int32_t AMember);
  void UnitTypeMember(TZSByteCode AOpcode, int32_t AUnit, int32_t AType, int32_t AMember);
  // ZS_BC_PUSH with the inline value (InlineValues.h).
  void Push(const Rtl::TValue& AValue);

  // Writes ATarget into the 8-byte operand at AOperand and comes back.
  void Patch(int64_t AOperand, int64_t ATarget);
  // Patches the jump at AJump (its opcode's position) to ATarget.
  void PatchJump(int64_t AJump, int64_t ATarget) { Patch(AJump + 1, ATarget); }

 private:
  void Begin(TZSByteCode AOpcode, TZSOperandLayout ALayout);

  Rtl::TStream& FStream;
};

}  // namespace Zorbel
