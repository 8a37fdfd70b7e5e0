/*
 * Encodes instructions into a code block's stream. Begin writes the one-byte opcode, and each
 * public function then appends its operands in fixed widths: 1-byte kinds, 4-byte indexes and
 * units, 8-byte jump targets. A jump whose target is not known yet is written first and its target
 * overwritten later through Patch.
 */
#include "script/entities/codegen/CodeWriter.h"

#include <cassert>

#include "script/bytecode/InlineValues.h"

namespace Zorbel {

void TZSCodeWriter::Begin(TZSByteCode AOpcode, [[maybe_unused]] TZSOperandLayout ALayout) {
  // The check only runs in debug builds, so release builds never read ALayout, hence
  // [[maybe_unused]].
  assert(ByteCodeOperands(AOpcode) == ALayout && "operands do not match the opcode table");
  FStream.WriteData<uint8_t>(AOpcode);
}

void TZSCodeWriter::Op(TZSByteCode AOpcode) { Begin(AOpcode, TZSOperandLayout::None); }

int64_t TZSCodeWriter::Jump(TZSByteCode AOpcode, int64_t ATarget) {
  Begin(AOpcode, TZSOperandLayout::Target);
  // The operand follows the opcode byte: with the opcode at 40 the operand is at 41, and the next
  // instruction starts at 49.
  const int64_t operand = Position();
  FStream.WriteData<int64_t>(ATarget);
  return operand;
}

int64_t TZSCodeWriter::JumpPlaceholder(TZSByteCode AOpcode) {
  // The position returned is the opcode's, not the operand's as Jump returns, so patch it with
  // PatchJump, which adds the opcode byte.
  const int64_t position = Position();
  Jump(AOpcode, position);
  return position;
}

void TZSCodeWriter::Index(TZSByteCode AOpcode, int32_t AIndex) {
  Begin(AOpcode, TZSOperandLayout::Index);
  FStream.WriteData<int32_t>(AIndex);
}

void TZSCodeWriter::KindIndex(TZSByteCode AOpcode, uint8_t AKind, int32_t AIndex) {
  Begin(AOpcode, TZSOperandLayout::KindIndex);
  FStream.WriteData<uint8_t>(AKind);
  FStream.WriteData<int32_t>(AIndex);
}

void TZSCodeWriter::UnitType(TZSByteCode AOpcode, int32_t AUnit, int32_t AType) {
  Begin(AOpcode, TZSOperandLayout::UnitType);
  FStream.WriteData<int32_t>(AUnit);
  FStream.WriteData<int32_t>(AType);
}

void TZSCodeWriter::KindUnitTypeMember(TZSByteCode AOpcode, uint8_t AKind, int32_t AUnit,
                                       int32_t AType, int32_t AMember) {
  Begin(AOpcode, TZSOperandLayout::KindUnitTypeMember);
  FStream.WriteData<uint8_t>(AKind);
  FStream.WriteData<int32_t>(AUnit);
  FStream.WriteData<int32_t>(AType);
  FStream.WriteData<int32_t>(AMember);
}

void TZSCodeWriter::UnitTypeMember(TZSByteCode AOpcode, int32_t AUnit, int32_t AType,
                                   int32_t AMember) {
  Begin(AOpcode, TZSOperandLayout::UnitTypeMember);
  FStream.WriteData<int32_t>(AUnit);
  FStream.WriteData<int32_t>(AType);
  FStream.WriteData<int32_t>(AMember);
}

void TZSCodeWriter::Push(const Rtl::TValue& AValue) {
  Begin(ZS_BC_PUSH, TZSOperandLayout::InlineValue);
  WriteInlineValue(FStream, AValue);
}

void TZSCodeWriter::Patch(int64_t AOperand, int64_t ATarget) {
  // Restoring the saved position lets later writes append at the end again instead of overwriting
  // the bytes after the patched operand.
  const int64_t here = Position();
  FStream.SetPosition(AOperand);
  FStream.WriteData<int64_t>(ATarget);
  FStream.SetPosition(here);
}

}  // namespace Zorbel
