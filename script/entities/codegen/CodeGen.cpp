/*
 * Helpers shared by the entities' bytecode generation: protocol entries and source marks tied to
 * an entity's position, a writer checked against a missing stream, and lookups that resolve
 * reference types, find an entity's unit index, enclosing method or compiled type record.
 * CompileStatements drives a statement list. It rejects a statement that has no effect, compiles
 * each statement, and pops whatever value an expression statement leaves. That decision rests on
 * LeavesValue, which in turn asks StoresIntoSelf and so depends on the compiler's current
 * function.
 */
#include "script/entities/codegen/CodeGen.h"

namespace Zorbel::CodeGen {

void Protocol(TZorbelScriptCompilerBase& ACompiler, const TZorbelScriptEntity& AEntity,
              std::string_view AMessage) {
  // Each protocol entry carries the entity's ID, source file and code position, so a message
  // points back to the script text.
  ACompiler.AddToProtocol(AEntity.EntityID(), std::string(AMessage), AEntity.SourceFile(),
                          AEntity.CodePos());
}

TZSCodeWriter Writer(Rtl::TStream* AByteCode, const TZorbelScriptEntity& AEntity) {
  // A missing destination stream is reported against the entity through Fail.
  if (AByteCode == nullptr)
    Fail(AEntity, "failed write bytecode - destination stream not available");
  return TZSCodeWriter(*AByteCode);
}

void MarkSource(TZorbelScriptCompilerBase& ACompiler, const TZSCodeWriter& AWriter,
                const TZorbelScriptEntity& AEntity) {
  // Ties the writer's current output position to the entity, so it belongs just before the
  // entity's instructions are written.
  ACompiler.MarkSource(AWriter.Position(), AEntity);
}

TZorbelScriptType* Resolved(TZorbelScriptType* AType) {
  // Follows chains of reference types to the type they stand for, for example a reference to a
  // reference to Integer gives Integer. It stops at a reference without a target or one that names
  // itself, returning that reference.
  while (auto* reference = As<TZorbelScriptRefType>(AType)) {
    if (reference->Type() == nullptr || reference->Type() == reference) break;
    AType = reference->Type();
  }
  return AType;
}

TZorbelScriptOperation* AsOperation(TZorbelScriptEntity* AEntity, TZorbelScriptOperator AOp) {
  auto* operation = As<TZorbelScriptOperation>(AEntity);
  return operation != nullptr && operation->Op() == AOp ? operation : nullptr;
}

int32_t UnitIndexOf(const TZorbelScriptEntity& AEntity) {
  const TZorbelScriptCustomUnitEntity* unit = AEntity.GetUnit();
  // The result is -1 when the entity lies in no unit or its unit has no compiled record yet.
  return unit != nullptr && unit->Compiled() != nullptr ? unit->Compiled()->Index : -1;
}

TZorbelScriptMethod* EnclosingMethod(const TZorbelScriptEntity& AEntity) {
  // The walk starts at the owner, so a method yields the method around it, not itself; reaching a
  // unit first means the entity lies outside any method.
  for (TZorbelScriptEntity* entity = AEntity.Owner(); entity != nullptr; entity = entity->Owner()) {
    if (auto* method = As<TZorbelScriptMethod>(entity)) return method;
    if (Is<TZorbelScriptCustomUnitEntity>(entity)) return nullptr;
  }
  return nullptr;
}

namespace {

// Inside an inherited call: walking up the parents, passing other entities freely and at most
// one member access, an opInherited is met.
bool IsInheritedCall(const TZorbelScriptReference& AReference) {
  // For example, a reference under opDot under opInherited counts as an inherited call, one under
  // two opDot does not, and one under opAssign does not. Parents that are not operations are
  // passed over.
  bool passedAccess = false;
  for (TZorbelScriptEntity* entity = AReference.Parent(); entity != nullptr;
       entity = entity->Parent()) {
    auto* operation = As<TZorbelScriptOperation>(entity);
    if (operation == nullptr) continue;
    if (operation->Op() == opInherited) return true;
    if (operation->Op() != opDot || passedAccess) return false;
    passedAccess = true;
  }
  return false;
}

// The value a statement's expression leaves on the stack: a call of a function or constructor
// (not taken as Self), or any other value expression; assignments and procedure calls leave none.
bool LeavesValue(TZorbelScriptEntity& AEntity, const TZorbelScriptCompilerBase& ACompiler) {
  if (auto* reference = As<TZorbelScriptReference>(AEntity)) {
    const auto* method = As<TZorbelScriptMethod>(reference->Source());
    // Without a method source, only a variable yields a value; a reference naming a type yields
    // nothing.
    if (method == nullptr) return Is<TZorbelScriptVariable>(reference->Source());
    if (reference->Kind() != DefaultRef || AsOperation(reference->Parent(), opAddressOf))
      return true;
    // Functions and constructors deliver a value, except a constructor called as inherited inside
    // a constructor, which StoresIntoSelf reports.
    const bool delivers = method->HasResult() || method->Flags().Contains(mfConstruct);
    return delivers && !StoresIntoSelf(*reference, ACompiler);
  }
  if (auto* operation = As<TZorbelScriptOperation>(AEntity)) {
    switch (operation->Op()) {
      case opAssign:
      case opInc:
      case opDec:
        return false;
      // Member access decides by its last child, the member actually used: `Obj.Proc;` leaves
      // nothing, while `Obj.Func;` leaves a value that must be popped.
      case opDot:
      case opStatic:
      case opInherited:  // `inherited Name;` holds a statement of its own, which takes care of it
        return operation->EntityCount() > 0 &&
               LeavesValue(*operation->Entity(operation->EntityCount() - 1), ACompiler);
      default:
        return true;
    }
  }
  return Is<TZorbelScriptValue>(AEntity) || Is<TZorbelScriptSetConstructor>(AEntity);
}

// An expression used as a statement does something only when it calls, assigns, or steps a
// variable; a name, a literal or a computation alone would be worked out and thrown away.
bool HasEffect(const TZorbelScriptEntity& AStatement) {
  if (const auto* reference = As<TZorbelScriptReference>(AStatement)) {
    // A bare reference has an effect only as a call; `x;` naming a variable is rejected.
    return Is<TZorbelScriptMethod>(reference->Source());
  }
  if (const auto* operation = As<TZorbelScriptOperation>(AStatement)) {
    switch (operation->Op()) {
      case opAssign:
      case opInc:
      case opDec:
      case opInherited:
        return true;
      case opDot:
      case opStatic:
        return operation->EntityCount() > 0 &&
               HasEffect(*operation->Entity(operation->EntityCount() - 1));
      default:
        return false;
    }
  }
  // Other entities, apart from literals and set constructors, count as having an effect.
  return !Is<TZorbelScriptValue>(AStatement) && !Is<TZorbelScriptSetConstructor>(AStatement);
}

}  // namespace

bool StoresIntoSelf(const TZorbelScriptReference& AReference,
                    const TZorbelScriptCompilerBase& ACompiler) {
  const auto* method = As<TZorbelScriptMethod>(AReference.Source());
  const PZSFunc current = ACompiler.CurrentFunc();
  // True only while compiling a constructor whose function has a this, when the reference calls a
  // constructor inside an inherited call; LeavesValue then counts the call as leaving nothing to
  // pop.
  return method != nullptr && method->Flags().Contains(mfConstruct) && current != nullptr &&
         current->Flags.Contains(mfConstruct) && current->GetThis() != nullptr &&
         IsInheritedCall(AReference);
}

void CompileStatements(TZorbelScriptEntity& AEntity, TZorbelScriptCompilerBase& ACompiler,
                       Rtl::TStream* AByteCode) {
  for (int i = 0; i < AEntity.EntityCount(); ++i) {
    TZorbelScriptEntity& statement = *AEntity.Entity(i);
    // The effect is checked before anything of the statement is compiled.
    if (!HasEffect(statement)) Fail(statement, "statement has no effect");
    statement.Compile(ACompiler, AByteCode);
    // Popping right after each statement keeps the stack the same height from one statement to the
    // next.
    if (LeavesValue(statement, ACompiler)) Writer(AByteCode, statement).Op(ZS_BC_POP);
  }
}

PZSSymbolID CompiledRecord(const TZorbelScriptType& AType) {
  // Only class, struct, interface, enum and set types give a record here; any other type gives
  // nullptr.
  if (const auto* cls = As<TZorbelScriptCustomClass>(AType)) return cls->Compiled();
  if (const auto* record = As<TZorbelScriptStruct>(AType)) return record->Compiled();
  if (const auto* intf = As<TZorbelScriptInterface>(AType)) return intf->Compiled();
  if (const auto* enumeration = As<TZorbelScriptEnum>(AType)) {
    return enumeration->Compiled();
  }
  if (const auto* set = As<TZorbelScriptSet>(AType)) return set->Compiled();
  return nullptr;
}

}  // namespace Zorbel::CodeGen
