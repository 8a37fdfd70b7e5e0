// Types, constants, fields, indexed access and method addresses: the instructions that reach
// into the program's symbols and into objects.
#include <fmt/format.h>

#include "rtl/values/Members.h"
#include "rtl/values/TypeRegistry.h"
#include "script/executor/Handlers.h"
#include "script/executor/ProgramLookup.h"
#include "script/executor/RunFrame.h"
#include "script/types/ScriptObject.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// These are the six symbol kinds DoGetType accepts as a type; variables, functions and any other
// kind are refused.
bool IsTypeKind(TZSSymbolKind AKind) {
  switch (AKind) {
    case zsType:
    case zsEnum:
    case zsSet:
    case zsIntf:
    case zsStruct:
    case zsClass:
      return true;
    default:
      return false;
  }
}

// The type symbol is pushed as the slot's Ref and also inside its value, so handlers that read the
// symbol from the value (ValueSymbol in `as` and `is`) can find it.
uint32_t DoGetType(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSUnit& unit = UnitAt(ProgramOf(ARun, AInstr), AInstr.A, "invalid unit index in bytecode");
  TZSSymbolID& type = SymbolAt(unit, AInstr.B, "invalid type index in bytecode");
  if (!IsTypeKind(type.Kind())) {
    Refuse("invalid symbol kind, only type, interface and class supported");
  }
  ARun.Push(&type, SymbolValue(&type));
  return AInstr.Next;
}

// Constants of types are not supported; unit constants push their stored value.
uint32_t DoGetConst(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TZSUnit& unit = UnitAt(ProgramOf(ARun, AInstr), AInstr.A, "invalid unit index");
  // Any B of zero or more names a type as the container, and every path in this branch refuses, so
  // only B < 0 reaches the unit constants.
  if (AInstr.B >= 0) {
    const TZSSymbolID& type = SymbolAt(unit, AInstr.B, "invalid type index");
    if (type.Kind() == zsStruct) Refuse("struct constants not supported yet");
    if (type.Kind() == zsClass) Refuse("class constants not supported yet");
    Refuse("unsupported container for constant value");
  }
  // C is range-checked against the unit here, so a negative index gets this message before
  // SymbolAt is reached.
  if (AInstr.C < 0 || static_cast<uint32_t>(AInstr.C) >= unit.SymbolCount()) {
    Refuse("invalid symbol index");
  }
  TZSSymbolID& symbol = SymbolAt(unit, AInstr.C, "symbol not found");
  if (symbol.Kind() != zsVar) Refuse("invalid kind of symbol (not constant variable)");
  auto& constant = static_cast<TZSVar&>(symbol);
  // A constant with no stored Value pushes an empty value instead of failing.
  ARun.Push(&constant, constant.Value ? constant.Value->Data : TValue());
  return AInstr.Next;
}

// The field symbol of unit A, type B, field C; AInterfaceMessage refuses interfaces.
TZSVar& FieldOf(TZSRunFrame& ARun, const TZSInstruction& AInstr, const char* AInterfaceMessage) {
  const TZSUnit& unit = UnitAt(ProgramOf(ARun, AInstr), AInstr.A, "invalid unit index");
  TZSSymbolID& type = SymbolAt(unit, AInstr.B, "invalid type index");
  // The cast comes before the sign test, so a negative C turns into a large unsigned number; each
  // branch therefore tests AInstr.C < 0 before comparing with the field count.
  const auto index = static_cast<uint32_t>(AInstr.C);
  switch (type.Kind()) {
    case zsStruct: {
      auto& record = static_cast<TZSStruct&>(type);
      if (AInstr.C < 0 || index >= record.FieldCount()) Refuse("invalid field index of struct");
      return *record.Fields[index];
    }
    case zsClass: {
      auto& owner = static_cast<TZSClass&>(type);
      if (AInstr.C < 0 || index >= owner.FieldCount()) Refuse("invalid field index of class");
      return *owner.Fields[index];
    }
    // The caller supplies the interface message, so reads and writes report this case differently.
    case zsIntf:
      Refuse(AInterfaceMessage);
    default:
      Refuse("invalid type kind");
  }
}

// The host's field AName of a native record or class type.
const Rtl::TFieldInfo& NativeField(const Rtl::TTypeInfo& AType, const std::string& AName) {
  // Only structured type infos have fields; a type that is not structured and an unknown name both
  // end in the same "not found" refusal.
  const Rtl::TFieldInfo* field =
      AType.AsStructured() != nullptr ? AType.AsStructured()->GetField(AName) : nullptr;
  if (field == nullptr) Refuse(fmt::format("native field {} not found", AName));
  return *field;
}

// The host's field AName of a native object's class.
const Rtl::TFieldInfo& NativeField(const Rtl::TObject& AObject, const std::string& AName) {
  // The type info comes from the registry's class for the object itself.
  return NativeField(*Rtl::TTypeRegistry::Instance().ClassOf(AObject), AName);
}

TValue ReadField(Rtl::TObject* AObject, const std::string& AName) {
  if (AObject == nullptr) Refuse("failed to get field of NULL object");
  // Script objects keep their fields by name and are read directly; every other object goes
  // through the registered field description.
  if (const auto* script = dynamic_cast<const TZorbelScriptObject*>(AObject)) {
    return script->GetField(AName);
  }
  return NativeField(*AObject, AName).GetValue(TValue::FromObject(AObject));
}

void WriteField(TZSRunFrame& ARun, Rtl::TObject* AObject, const std::string& AName,
                const TValue& AValue) {
  if (AObject == nullptr) Refuse("failed to set field of NULL object");
  if (auto* script = dynamic_cast<TZorbelScriptObject*>(AObject)) {
    script->SetField(AName, AValue);
    return;
  }
  // The host object may keep what it is given.
  ARun.Executor.MadeObjects().HandOver(AValue);
  NativeField(*AObject, AName).SetValue(TValue::FromObject(AObject), AValue);
}

// The field is resolved from the operands before the instance is popped. The instance slot must
// carry a symbol, because that symbol's kind picks the path.
uint32_t DoGetField(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  TZSVar& field = FieldOf(ARun, AInstr, "invalid type kind - fields on interfaces not supported");
  const TZorbelScriptStackValue instance = ARun.Pop();
  if (instance.Ref == nullptr) Refuse("failed to get field - reference information not available");
  const auto index = static_cast<uint32_t>(AInstr.C);
  switch (instance.Ref->Kind()) {
    // For a variable whose type maps to a native record, the record is taken out with
    // RecordOfVariable and the field is read from it. Any other variable falls through to the
    // object read below.
    case zsVar:
      if (const Rtl::TTypeInfo* record =
              NativeRecordTypeOf(ProgramOf(ARun, AInstr), *instance.Ref)) {
        const TValue data = RecordOfVariable(instance.Value, *record);
        ARun.Push(&field, NativeField(*record, field.GetNameStr()).GetValue(data));
        return AInstr.Next;
      }
      break;
    case zsClass:
      // The field may be one of an ancestor's: the operands name the class declaring it.
      break;
    case zsStruct:
      if (index >= static_cast<const TZSStruct*>(instance.Ref)->FieldCount()) {
        Refuse("invalid symbol index");
      }
      throw Rtl::Exception("TZorbelScriptExecutor.DoGetField for struct");
    case zsIntf:
      Refuse("interface types do not support direct field access");
    default:
      Refuse("invalid stack value - type not supported (var/class expected)");
  }
  // Class symbols and variables that do not hold a native record end up here; ReadField refuses a
  // null object.
  ARun.Push(&field, ReadField(ObjectOf(instance.Value), field.GetNameStr()));
  return AInstr.Next;
}

// A field of the native record held in a variable of a struct type: the record is changed and
// stored back into the variable.
void WriteRecordField(TZSRunFrame& ARun, const TZSInstruction& AInstr,
                      const TZorbelScriptStackValue& AInstance, const std::string& AName,
                      const TValue& AValue) {
  // The change is made on data, so StoreBackIntoVariable is the step that makes it visible in the
  // variable.
  const Rtl::TTypeInfo& type = *NativeRecordTypeOf(ProgramOf(ARun, AInstr), *AInstance.Ref);
  TValue data = RecordOfVariable(AInstance.Value, type);
  // As in WriteField, the value is handed over before the host field can keep it.
  ARun.Executor.MadeObjects().HandOver(AValue);
  NativeField(type, AName).SetValue(data, AValue);
  StoreBackIntoVariable(ARun, *AInstance.Ref, data);
}

uint32_t DoSetField(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  TZSVar& field =
      FieldOf(ARun, AInstr, "invalid type kind - interface type do not allow direct field access");
  // The instance lies on top of the stack and the value beneath it (v, obj ->).
  const TZorbelScriptStackValue instance = ARun.Pop();
  if (instance.Ref == nullptr) Refuse("invalid stack value reference");
  const TValue value = ARun.PopValue();
  const std::string name = field.GetNameStr();
  switch (instance.Ref->Kind()) {
    case zsVar:
      // For a variable, the kind of its declared type decides: class-typed variables take the
      // object path and struct-typed ones the record path.
      switch (static_cast<const TZSVar*>(instance.Ref)->_Type.Kind()) {
        case zsIntf:
          Refuse("interface types do not allow direct field access");
        case zsClass:
          break;
        case zsStruct:
          WriteRecordField(ARun, AInstr, instance, name, value);
          return AInstr.Next;
        default:
          throw Rtl::Exception("failed to set field on none-instance");
      }
      break;
    case zsClass:
      break;
    case zsIntf:
      Refuse("interface types do not allow direct field access");
    case zsStruct:
      throw Rtl::TodoError("TODO: TZorbelScriptExecutor.DoSetField");
    default:
      Refuse("stack value reference not supported");
  }
  // Class symbols and class-typed variables reach this point; WriteField refuses a null object.
  WriteField(ARun, ObjectOf(instance.Value), name, value);
  return AInstr.Next;
}

// i, a -> v: the element, wrapped so that it stays a value of its own type.
uint32_t DoReadAccArr(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue container = ARun.PopValue();
  const TValue index = ARun.PopValue();
  ARun.Push(nullptr, TValue::From(TValueUtils::ReadAtIndex(container, index)));
  return AInstr.Next;
}

// v, i, a ->: the write changes the data the container value shares.
uint32_t DoWriteAccArr(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  const TValue container = ARun.PopValue();
  const TValue index = ARun.PopValue();
  // The value is unwrapped before storing, so a wrapper like the one DoReadAccArr pushes does not
  // end up inside the container.
  const TValue value = TValueUtils::Unwrap(ARun.PopValue());
  TValueUtils::WriteAtIndex(container, index, value);
  return AInstr.Next;
}

// obj, f -> m: the script method bound to a script object.
uint32_t DoAddressOf(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  // The function is on top and the instance beneath it; both are popped before any check, so a
  // refusal leaves neither on the stack.
  const TZorbelScriptStackValue function = ARun.Pop();
  const TZorbelScriptStackValue instance = ARun.Pop();
  Rtl::TObject* object = ObjectOf(instance.Value);
  if (object == nullptr) Refuse("failed to return address of NULL object");
  if (dynamic_cast<TZorbelScriptObject*>(object) == nullptr) {
    Refuse("GetNativeAddress not supported yet");
  }
  // The symbol is read from the function's value, not from its Ref. A value with no symbol is
  // reported as zsUnknown, and only zsFunc is accepted.
  const PZSSymbolID symbol = ValueSymbol(function.Value);
  const TZSSymbolKind kind = symbol != nullptr ? symbol->Kind() : zsUnknown;
  if (kind != zsFunc) {
    Refuse(fmt::format("returning address of invalid symbol type {}", static_cast<int>(kind)));
  }
  // The method pairs the function symbol as code with the script object as data.
  ARun.Push(symbol, TValue::FromMethod(Rtl::TMethod{symbol, object}));
  return AInstr.Next;
}

}  // namespace

void AddMemberHandlers(TZSHandlerTable& ATable) {
  ATable[ZS_BC_GET_TYPE] = DoGetType;
  ATable[ZS_BC_GET_CONST] = DoGetConst;
  ATable[ZS_BC_GET_FIELD] = DoGetField;
  ATable[ZS_BC_SET_FIELD] = DoSetField;
  ATable[ZS_BC_READ_ACC_ARR] = DoReadAccArr;
  ATable[ZS_BC_WRITE_ACC_ARR] = DoWriteAccArr;
  ATable[ZS_BC_ADDRESSOF] = DoAddressOf;
}

}  // namespace Zorbel
