/*
 * Walks every unit of a program and checks its initialization and finalization code, then the code
 * of each function and of each method of classes, structs and interfaces, stopping at the first
 * block that gives a refusal. Each block is decoded only along the paths the machine reaches, with
 * the opcode table's Runs flag deciding which opcodes are run. Within a block, a jump into the
 * middle of another instruction is reported before any inline value is examined. No state is kept
 * between calls, and the message names the faulty block as unit, function or owner.method.
 */
#include "script/bytecode/ImageChecks.h"

#include <fmt/format.h>

#include "script/bytecode/ReachableCode.h"

namespace Zorbel {
namespace {

// True only for an inline value of an address kind that is not nil; every other layout or kind
// answers false. A pointer value is tested as a pointer and anything else by its 64-bit bits, so
// stored bits of 0 count as nil.
bool HoldsAddress(const TZSDecodedInstruction& AInstr) {
  if (AInstr.Layout != TZSOperandLayout::InlineValue) return false;
  switch (AInstr.ValueKind) {
    case ZS_BC_OBJECT:
    case ZS_BC_POINTER:
    case ZS_BC_METHOD:
    case ZS_BC_INTERFACE:
      // A pointer the machine pushes is a pointer value; the refused kinds are shown as bits.
      if (AInstr.Value.IsEmpty()) return false;
      return AInstr.Value.Kind() == Rtl::tkPointer ? AInstr.Value.AsPointer() != nullptr
                                                   : AInstr.Value.AsUInt64() != 0;
    default:
      return false;
  }
}

// The machine that runs the image is a standard one: it runs the opcodes the table says it runs.
bool StandardRuns(TZSByteCode AOpcode) { return OpcodeInfo(AOpcode).Runs; }

std::optional<std::string> CodeRefusal(const TZSCode* ACode, const std::string& ABlock) {
  // A null block, such as a unit without an initialization, has nothing to refuse.
  if (ACode == nullptr) return std::nullopt;
  const TZSReachableCode reachable = DecodeReachable(ACode->Bytes(), StandardRuns);
  // Jumps are checked first, so a block with both faults reports the jump.
  if (const auto jump = FindMisplacedJump(reachable)) {
    return fmt::format(
        "invalid jump target {} at position {} in {} - inside the instruction at "
        "position {}",
        jump->Target, jump->Position, ABlock, jump->Inside);
  }
  // Entries equal to End name no decoded instruction and are skipped; the first remaining
  // instruction that holds an address is reported by its position in the block.
  for (const uint32_t index : reachable.IndexAt) {
    if (index == TZSReachableCode::End) continue;
    const TZSDecodedInstruction& instr = reachable.Instructions[index].Decoded;
    if (HoldsAddress(instr)) {
      return fmt::format(
          "the image holds an address of the process that compiled it ({} value in {} at "
          "position {}) and cannot run in another process",
          ValueKindName(instr.ValueKind), ABlock, instr.Position);
    }
  }
  return std::nullopt;
}

std::optional<std::string> MethodsRefusal(const TZSFuncList& AMethods, const std::string& AOwner) {
  for (const auto& method : AMethods) {
    // The block is named owner.method, for example TFoo.Run, so the message points at the method.
    if (auto found = CodeRefusal(method->Code.get(), AOwner + "." + method->GetNameStr())) {
      return found;
    }
  }
  return std::nullopt;
}

std::optional<std::string> SymbolRefusal(const TZSSymbolID& ASymbol) {
  const std::string name = ASymbol.GetNameStr();
  // Only functions and the methods of classes, structs and interfaces are examined; variables,
  // enums, sets and every other kind pass.
  switch (ASymbol.Kind()) {
    case zsFunc:
      return CodeRefusal(static_cast<const TZSFunc&>(ASymbol).Code.get(), name);
    case zsClass:
      return MethodsRefusal(static_cast<const TZSClass&>(ASymbol).Methods, name);
    case zsStruct:
      return MethodsRefusal(static_cast<const TZSStruct&>(ASymbol).Methods, name);
    case zsIntf:
      return MethodsRefusal(static_cast<const TZSInterface&>(ASymbol).Methods, name);
    default:
      return std::nullopt;
  }
}

}  // namespace

// Units are taken in order, and within each the initialization, then the finalization, then the
// symbols in order; the first refusal is returned and nothing after it is looked at.
std::optional<std::string> ForeignRunRefusal(const TZSProgram& AProgram) {
  for (const auto& unit : AProgram.Units) {
    const std::string name = unit->GetNameStr();
    if (auto found = CodeRefusal(unit->Init.get(), name + " initialization")) return found;
    if (auto found = CodeRefusal(unit->Finalize.get(), name + " finalization")) return found;
    for (const auto& symbol : unit->Symbols) {
      if (auto found = SymbolRefusal(*symbol)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace Zorbel
