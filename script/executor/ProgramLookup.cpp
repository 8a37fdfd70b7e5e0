#include "script/executor/ProgramLookup.h"

#include <fmt/format.h>

#include "rtl/Exceptions.h"
#include "rtl/TypeRegistry.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {

void Refuse(const std::string& AMessage) { throw Rtl::EAbort(AMessage); }

const TZSProgram& ProgramOf(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  if (ARun.Context._Program == nullptr) {
    Refuse(
        fmt::format("{} failed - no program available (evaluation)", ByteCodeName(AInstr.Opcode)));
  }
  return *ARun.Context._Program;
}

const TZSUnit& UnitAt(const TZSProgram& AProgram, int32_t AIndex, const char* AMessage) {
  const PZSUnit unit = AProgram.UnitAt(AIndex);
  if (unit == nullptr) Refuse(AMessage);
  return *unit;
}

TZSSymbolID& SymbolAt(const TZSUnit& AUnit, int32_t AIndex, const char* AMessage) {
  const PZSSymbolID symbol = AUnit.SymbolAt(AIndex);
  if (symbol == nullptr) Refuse(AMessage);
  return *symbol;
}

const Rtl::TTypeInfo& NativeTypeOf(TZSType& AType, const char* AMessage) {
  if (AType.NativeType == nullptr) {
    AType.NativeType = Rtl::FindType(AType.GetSigStr());
    if (AType.NativeType == nullptr) Refuse(fmt::format(fmt::runtime(AMessage), AType.GetSigStr()));
  }
  return *AType.NativeType;
}

Rtl::TObject* ObjectOf(const Rtl::TValue& AValue) {
  return AValue.IsEmpty() ? nullptr : AValue.AsObject();
}

}  // namespace Zorbel

namespace Zorbel {

void StoreBackIntoVariable(TZSRunFrame& ARun, const TZSSymbolID& ARef, const Rtl::TValue& AValue) {
  if (ARef.Kind() != zsVar) return;
  TZorbelScriptStackValue* slot = ARun.SlotOrNull(ARef.Index);
  if (slot != nullptr && slot->Ref == &ARef) slot->Value = AValue;
}

}  // namespace Zorbel
