#include "script/bytecode/ImageChecks.h"

#include <fmt/format.h>

#include <functional>

#include "script/bytecode/Instructions.h"

namespace Zorbel {
namespace {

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

std::optional<std::string> FindInCode(const TZSCode* ACode, const std::string& ABlock) {
  if (ACode == nullptr) return std::nullopt;
  const auto bytes = ACode->Bytes();
  for (std::size_t position = 0; position < bytes.size();) {
    const TZSDecodedInstruction instr = DecodeInstruction(bytes, static_cast<uint32_t>(position));
    if (HoldsAddress(instr)) {
      return fmt::format("{} value in {} at position {}", ValueKindName(instr.ValueKind), ABlock,
                         position);
    }
    if (instr.Length == 0) break;
    position += instr.Length;
  }
  return std::nullopt;
}

std::optional<std::string> FindInMethods(const TZSFuncList& AMethods, const std::string& AOwner) {
  for (const auto& method : AMethods) {
    if (auto found = FindInCode(method->Code.get(), AOwner + "." + method->GetNameStr())) {
      return found;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindInSymbol(const TZSSymbolID& ASymbol) {
  const std::string name = ASymbol.GetNameStr();
  switch (ASymbol.Kind()) {
    case zsFunc:
      return FindInCode(static_cast<const TZSFunc&>(ASymbol).Code.get(), name);
    case zsClass:
      return FindInMethods(static_cast<const TZSClass&>(ASymbol).Methods, name);
    case zsStruct:
      return FindInMethods(static_cast<const TZSStruct&>(ASymbol).Methods, name);
    case zsIntf:
      return FindInMethods(static_cast<const TZSInterface&>(ASymbol).Methods, name);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> FindProcessAddress(const TZSProgram& AProgram) {
  for (const auto& unit : AProgram.Units) {
    const std::string name = unit->GetNameStr();
    if (auto found = FindInCode(unit->Init.get(), name + " initialization")) return found;
    if (auto found = FindInCode(unit->Finalize.get(), name + " finalization")) return found;
    for (const auto& symbol : unit->Symbols) {
      if (auto found = FindInSymbol(*symbol)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace Zorbel
