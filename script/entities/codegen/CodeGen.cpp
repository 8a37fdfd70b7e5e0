#include "script/entities/codegen/CodeGen.h"

namespace Zorbel::CodeGen {

void Protocol(TZorbelScriptCompilerBase& ACompiler, const TZorbelScriptEntity& AEntity,
              std::string_view AMessage) {
  ACompiler.AddToProtocol(AEntity.EntityID(), std::string(AMessage), AEntity.SourceFile(),
                          AEntity.CodePos());
}

TZSCodeWriter Writer(Rtl::TStream* AByteCode, const TZorbelScriptEntity& AEntity) {
  if (AByteCode == nullptr)
    Fail(AEntity, "failed write bytecode - destination stream not available");
  return TZSCodeWriter(*AByteCode);
}

void MarkSource(TZorbelScriptCompilerBase& ACompiler, const TZSCodeWriter& AWriter,
                const TZorbelScriptEntity& AEntity) {
  if (const PZSCode block = ACompiler.CurrentBlock()) {
    ACompiler.MarkSource(*block, AWriter.Position(), AEntity);
  }
}

TZorbelScriptType* Resolved(TZorbelScriptType* AType) {
  while (auto* reference = dynamic_cast<TZorbelScriptRefType*>(AType)) {
    if (reference->Type() == nullptr || reference->Type() == reference) break;
    AType = reference->Type();
  }
  return AType;
}

TZorbelScriptOperation* AsOperation(TZorbelScriptEntity* AEntity, TZorbelScriptOperator AOp) {
  auto* operation = dynamic_cast<TZorbelScriptOperation*>(AEntity);
  return operation != nullptr && operation->Op() == AOp ? operation : nullptr;
}

int32_t UnitIndexOf(const TZorbelScriptEntity& AEntity) {
  const TZorbelScriptCustomUnitEntity* unit = AEntity.GetUnit();
  return unit != nullptr && unit->Compiled() != nullptr ? unit->Compiled()->Index : -1;
}

TZorbelScriptMethod* EnclosingMethod(const TZorbelScriptEntity& AEntity) {
  for (TZorbelScriptEntity* entity = AEntity.Owner(); entity != nullptr; entity = entity->Owner()) {
    if (auto* method = dynamic_cast<TZorbelScriptMethod*>(entity)) return method;
    if (dynamic_cast<TZorbelScriptCustomUnitEntity*>(entity) != nullptr) return nullptr;
  }
  return nullptr;
}

PZSSymbolID CompiledRecord(const TZorbelScriptType& AType) {
  if (const auto* cls = dynamic_cast<const TZorbelScriptCustomClass*>(&AType))
    return cls->Compiled();
  if (const auto* record = dynamic_cast<const TZorbelScriptStruct*>(&AType))
    return record->Compiled();
  if (const auto* intf = dynamic_cast<const TZorbelScriptInterface*>(&AType))
    return intf->Compiled();
  if (const auto* enumeration = dynamic_cast<const TZorbelScriptEnum*>(&AType)) {
    return enumeration->Compiled();
  }
  if (const auto* set = dynamic_cast<const TZorbelScriptSet*>(&AType)) return set->Compiled();
  return nullptr;
}

}  // namespace Zorbel::CodeGen
