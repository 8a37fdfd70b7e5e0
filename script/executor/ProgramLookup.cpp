/*
 * Lookups for instruction handlers that turn a missing program, unit, symbol or native type into
 * an EAbort through Refuse. Also object checks that refuse anything the script freed before it is
 * used, and helpers for the slots of native record variables. NativeTypeOf stores a resolved host
 * type in the symbol, so only the first lookup of a known signature calls FindType.
 */
#include "script/executor/ProgramLookup.h"

#include <fmt/format.h>

#include "rtl/binding/Binding.h"
#include "rtl/system/Exceptions.h"
#include "rtl/values/FreedObjects.h"
#include "rtl/values/TypeRegistry.h"
#include "script/executor/RunFrame.h"
#include "script/types/ScriptObject.h"

namespace Zorbel {

// Every failure path in this file ends here, which is why callers can dereference their result
// right after calling it.
void Refuse(const std::string& AMessage) { throw Rtl::EAbort(AMessage); }

const TZSProgram& ProgramOf(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  // An evaluation runs without a program; the message names the opcode that needed one.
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
    // A failed lookup leaves NativeType at nullptr, so the next call tries FindType again. The
    // message is a runtime string, which is why it is wrapped in fmt::runtime.
    if (AType.NativeType == nullptr) Refuse(fmt::format(fmt::runtime(AMessage), AType.GetSigStr()));
  }
  return *AType.NativeType;
}

TZorbelScriptObject* LiveScriptObject(Rtl::TObject* AObject) {
  // The address is checked before anything is read through it.
  if (AObject == nullptr) return nullptr;
  // The freed-object registry is asked before the dynamic_cast, which would read through the
  // address.
  if (Rtl::IsFreedObject(AObject)) throw EZorbelScriptRuntimeError("object already freed");
  auto* script = dynamic_cast<TZorbelScriptObject*>(AObject);
  // A script object can still be allocated yet marked freed by the script.
  if (script != nullptr && script->Freed()) throw EZorbelScriptRuntimeError("object already freed");
  return script;
}

Rtl::TObject* LiveObject(Rtl::TObject* AObject) {
  // Called only for its checks; any object that passes is returned whether or not it is a script
  // object.
  LiveScriptObject(AObject);
  return AObject;
}

Rtl::TObject* ObjectOf(const Rtl::TValue& AValue) {
  return AValue.IsEmpty() ? nullptr : LiveObject(AValue.AsObject());
}

void RefuseFreedObject(const Rtl::TValue& AValue) {
  // A wrapped value is unwrapped one level, so the object inside it is checked too.
  const Rtl::TValue& value = AValue.IsWrapped() ? AValue.Wrapped() : AValue;
  if (value.IsObject()) LiveObject(value.AsObject());
}

TZSClass* ScriptClassOf(const Rtl::TValue& AValue) {
  const PZSSymbolID symbol = ValueSymbol(AValue);
  if (symbol == nullptr || symbol->Kind() != zsClass) return nullptr;
  auto* type = static_cast<TZSClass*>(symbol);
  // Any script-declared class qualifies; a native class qualifies only when its host type is
  // exactly the script object's type.
  if (!type->IsNative) return type;
  const Rtl::TTypeInfo& native =
      NativeTypeOf(*type, "failed to find native class type by signature {}");
  return &native == Rtl::TypeInfoOf<TZorbelScriptObject>() ? type : nullptr;
}

Rtl::TClass NativeAncestorOf(const TZSClass& AClass) {
  // Searches the class and its ancestors, nearest first, for the first native class.
  TZSClass* native = AClass.FindInChain([](const TZSClass& AType) { return AType.IsNative; });
  if (native == nullptr) {
    Refuse(fmt::format("failed to find the host class of \"{}\"", AClass.GetNameStr()));
  }
  static constexpr char NoClass[] = "failed to find native class type by signature {}";
  const Rtl::TClass type = NativeTypeOf(*native, NoClass).AsClass();
  // The signature is known, but the host type it names is not a class.
  if (type == nullptr) Refuse(fmt::format(NoClass, native->GetSigStr()));
  return type;
}

}  // namespace Zorbel

namespace Zorbel {

void StoreBackIntoVariable(TZSRunFrame& ARun, const TZSSymbolID& ARef, const Rtl::TValue& AValue) {
  StoreBackIntoVariable(ARun.Stack(), ARun.Context.StackOffset, ARef, AValue);
}

void StoreBackIntoVariable(TZSValueStack& AStack, int32_t AStackOffset, const TZSSymbolID& ARef,
                           const Rtl::TValue& AValue) {
  // Only variables live in stack slots; any other symbol is ignored.
  if (ARef.Kind() != zsVar) return;
  TZorbelScriptStackValue* slot = AStack.AtOrNull(int64_t{AStackOffset} + ARef.Index);
  // With an offset of 5 and index 2 the slot is 7; it is written only if it exists and still holds
  // this symbol, so a slot reused for another symbol is left alone.
  if (slot != nullptr && slot->Ref == &ARef) slot->Value = AValue;
}

}  // namespace Zorbel

namespace Zorbel {

const Rtl::TTypeInfo* NativeRecordTypeOf(const TZSProgram& AProgram, const TZSSymbolID& ARef) {
  if (ARef.Kind() != zsVar) return nullptr;
  const auto& variable = static_cast<const TZSVar&>(ARef);
  if (variable._Type.Kind() != zsStruct) return nullptr;
  // The variable's type is found again by its GUID, and the result must itself be a struct symbol.
  const PZSSymbolID found = AProgram.FindSymbolByGUID(variable._Type.Symbol.ID);
  auto* record =
      found != nullptr && found->Kind() == zsStruct ? static_cast<TZSStruct*>(found) : nullptr;
  if (record == nullptr || !record->IsNative) throw Rtl::TodoError("TODO: script struct values");
  return &NativeTypeOf(*record, "failed to find native struct type by signature {}");
}

Rtl::TValue RecordOfVariable(const Rtl::TValue& AValue, const Rtl::TTypeInfo& AType) {
  // A slot that already holds this record type is returned as it is; anything else yields a fresh
  // record built from no data.
  return AValue.TypeInfo() == &AType ? AValue : Rtl::TValue::Make(nullptr, &AType);
}

}  // namespace Zorbel
