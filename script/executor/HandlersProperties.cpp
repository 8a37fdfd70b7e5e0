// Native properties: reading and writing the properties the host describes for native classes and
// records, including event properties bridged to script methods.
#include <fmt/format.h>

#include <cstring>

#include "rtl/values/TypeRegistry.h"
#include "script/executor/Handlers.h"
#include "script/executor/ProgramLookup.h"
#include "script/executor/RunFrame.h"
#include "script/executor/Zorbel.Script.Executor.Rtti.h"
#include "script/types/ScriptObject.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// The messages for a property index out of range, per kind of the type; a kind without message is
// refused.
struct TPropertyMessages {
  const char* Interface;
  const char* Struct;
  const char* Class;
};

template <typename TType>
TZSVar& PropertyAt(TType& AType, int32_t AIndex, const char* AMessage) {
  if (AIndex < 0 || static_cast<uint32_t>(AIndex) >= AType.PropertyCount()) Refuse(AMessage);
  return *AType.Properties[static_cast<std::size_t>(AIndex)];
}

// The property symbol of unit A, type B, property C.
TZSVar& PropertyOf(TZSRunFrame& ARun, const TZSInstruction& AInstr,
                   const TPropertyMessages& AMessages, const char* AInterfaceKindMessage) {
  const TZSUnit& unit = UnitAt(ProgramOf(ARun, AInstr), AInstr.A, "invalid unit index");
  TZSSymbolID& type = SymbolAt(unit, AInstr.B, "invalid type index");
  switch (type.Kind()) {
    case zsIntf:
      if (AMessages.Interface == nullptr) Refuse(AInterfaceKindMessage);
      return PropertyAt(static_cast<TZSInterface&>(type), AInstr.C, AMessages.Interface);
    case zsStruct:
      return PropertyAt(static_cast<TZSStruct&>(type), AInstr.C, AMessages.Struct);
    case zsClass:
      return PropertyAt(static_cast<TZSClass&>(type), AInstr.C, AMessages.Class);
    default:
      Refuse("invalid type kind");
  }
}

// The instance a property is read from or written to, and the host's description of its type.
struct TPropertyTarget {
  TValue Instance;
  const Rtl::TPropertyInfo* Property = nullptr;
  bool IsRecordVariable = false;  // a record copied from a variable, to be stored back
};

const Rtl::TPropertyInfo& FindProperty(const Rtl::TTypeInfo* AType, const std::string& AName) {
  const Rtl::TStructuredTypeInfo* structured = AType != nullptr ? AType->AsStructured() : nullptr;
  const Rtl::TPropertyInfo* property =
      structured != nullptr ? structured->GetProperty(AName) : nullptr;
  if (property == nullptr) Refuse(fmt::format("native property not found => {}", AName));
  return *property;
}

TPropertyTarget ObjectTarget(const TValue& AValue, const std::string& AName) {
  Rtl::TObject* object = ObjectOf(AValue);
  if (object == nullptr) Refuse("failed to access native property of NULL object");
  const Rtl::TTypeInfo* type = Rtl::TTypeRegistry::Instance().ClassOf(*object);
  return {TValue::FromObject(object), &FindProperty(type, AName)};
}

TPropertyTarget RecordTarget(const TValue& AValue, const std::string& AName) {
  return {AValue, &FindProperty(AValue.TypeInfo(), AName)};
}

// The target of the instance slot: objects of class-typed variables and of class symbols,
// records of struct symbols and of struct-typed variables (a fresh record for a variable never
// written), and what a function call delivered.
TPropertyTarget TargetOf(TZSRunFrame& ARun, const TZSInstruction& AInstr,
                         const TZorbelScriptStackValue& AInstance, const std::string& AName) {
  if (AInstance.Ref == nullptr) Refuse("invalid stack value reference");
  switch (AInstance.Ref->Kind()) {
    case zsVar: {
      const TZSSymbolKind typeKind = static_cast<const TZSVar*>(AInstance.Ref)->_Type.Kind();
      if (typeKind == zsClass) return ObjectTarget(AInstance.Value, AName);
      if (typeKind == zsStruct) {
        const Rtl::TTypeInfo& type = *NativeRecordTypeOf(ProgramOf(ARun, AInstr), *AInstance.Ref);
        TPropertyTarget target = RecordTarget(RecordOfVariable(AInstance.Value, type), AName);
        target.IsRecordVariable = true;
        return target;
      }
      throw Rtl::Exception("failed to set native property on none-instance");
    }
    case zsClass:
      return ObjectTarget(AInstance.Value, AName);
    case zsStruct:
      return RecordTarget(AInstance.Value, AName);
    case zsFunc:
      // What a call delivered (TGadget.Shared.Caption): an object, or a record to read.
      if (AInstance.Value.Kind() == Rtl::tkClass) return ObjectTarget(AInstance.Value, AName);
      if (AInstance.Value.Kind() == Rtl::tkRecord) return RecordTarget(AInstance.Value, AName);
      Refuse("stack value reference not supported");
    default:
      Refuse("stack value reference not supported");
  }
}

uint32_t DoGetNativeProperty(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  static constexpr TPropertyMessages messages{"invalid property index of interface",
                                              "invalid property index of struct",
                                              "invalid property index of class"};
  TZSVar& symbol = PropertyOf(ARun, AInstr, messages, nullptr);
  const TZorbelScriptStackValue instance = ARun.Pop();
  const TPropertyTarget target = TargetOf(ARun, AInstr, instance, symbol.GetNameStr());
  ARun.Push(&symbol, ScriptValueOf(target.Property->GetValue(target.Instance)));
  return AInstr.Next;
}

bool IsNil(const TValue& AValue) {
  switch (AValue.Kind()) {
    case Rtl::tkUnknown:
      return AValue.IsEmpty();
    case Rtl::tkPointer:
      return AValue.AsPointer() == nullptr;
    case Rtl::tkClass:
      return AValue.AsObject() == nullptr;
    case Rtl::tkMethod:
      return AValue.AsMethod().Code == nullptr && AValue.AsMethod().Data == nullptr;
    default:
      return false;
  }
}

// Hooks the script method AMethod (its data a script object, which must not be freed) to the
// target's event.
TValue BridgeToScript(TZSRunFrame& ARun, const TPropertyTarget& ATarget,
                      TZorbelScriptObject& AObject, const Rtl::TMethod& AMethod) {
  LiveObject(&AObject);
  const Rtl::TPropertyInfo& property = *ATarget.Property;
  return AObject.AddEventHandler(&ARun.Executor, ObjectOf(ATarget.Instance), property.Name(),
                                 /*AIsField=*/false, property.PropertyType(), AMethod);
}

// The value to store into the target's event property for AValue: nil clears the event; an
// event read from a property of the same type is copied (a script method behind it is hooked to
// this event too); otherwise AValue must name a method of a live script object.
TValue EventHandlerValue(TZSRunFrame& ARun, const TPropertyTarget& ATarget, const TValue& AValue) {
  const Rtl::TTypeInfo* eventType = ATarget.Property->PropertyType();
  if (IsNil(AValue)) return TValue::FromMethod(Rtl::TMethod{}, eventType);
  if (AValue.Kind() != Rtl::tkMethod) {
    Refuse("invalid value for native event method property - TMethod expected");
  }
  if (AValue.TypeInfo() == eventType) {
    TZorbelScriptObjectEventHandler* handler =
        TZorbelScriptObjectEventHandler::FromNativeMethod(AValue);
    auto* script =
        handler != nullptr ? TZorbelScriptObject::FromAddress(handler->Method.Data) : nullptr;
    return script != nullptr ? BridgeToScript(ARun, ATarget, *script, handler->Method) : AValue;
  }
  // Only the address is compared: data of unknown origin is never read.
  const Rtl::TMethod method = AValue.AsMethod();
  TZorbelScriptObject* script = TZorbelScriptObject::FromAddress(method.Data);
  if (script == nullptr) {
    Refuse(fmt::format("referenced method instance is not a valid script object - {} found",
                       method.Data != nullptr ? "unknown instance" : "nil"));
  }
  return BridgeToScript(ARun, ATarget, *script, method);
}

// An enumeration or set value cut to the width of its type.
TValue OrdinalOfWidth(const Rtl::TTypeInfo& AType, const TValue& AValue, const char* AMessage) {
  const uint32_t size = AType.DataSize();
  if (size != 1 && size != 2 && size != 4 && size != 8) Refuse(AMessage);
  return TValue::FromOrdinal(&AType, AValue.IsEmpty() ? 0 : AValue.AsOrdinal());
}

uint32_t DoSetNativeProperty(TZSRunFrame& ARun, const TZSInstruction& AInstr) {
  static constexpr TPropertyMessages messages{nullptr, "invalid property index",
                                              "invalid property index"};
  TZSVar& symbol =
      PropertyOf(ARun, AInstr, messages, "invalid type kind - interfaces not supported");
  const TZorbelScriptStackValue instance = ARun.Pop();
  if (instance.Ref == nullptr) Refuse("invalid stack value reference");
  const TValue value = ARun.PopValue();
  TPropertyTarget target = TargetOf(ARun, AInstr, instance, symbol.GetNameStr());
  const Rtl::TPropertyInfo& property = *target.Property;
  const Rtl::TTypeInfo* type = property.PropertyType();
  const Rtl::TTypeKind kind = type != nullptr ? type->Kind() : Rtl::tkUnknown;
  // The host object or record may keep what it is given.
  ARun.Executor.MadeObjects().HandOver(value);
  if (kind == Rtl::tkMethod) {
    property.SetValue(target.Instance, EventHandlerValue(ARun, target, value));
  } else if (type != nullptr &&
             (type == &Rtl::TypeInfo_Boolean || type == &Rtl::TypeInfo_LongBool)) {
    property.SetValue(target.Instance, value);
  } else if (kind == Rtl::tkEnumeration) {
    SetNativeProperty(target.Instance, property,
                      OrdinalOfWidth(*type, value, "invalid enumeration type size"));
  } else if (kind == Rtl::tkSet) {
    SetNativeProperty(target.Instance, property,
                      OrdinalOfWidth(*type, value, "invalid set type size"));
  } else {
    SetNativeProperty(target.Instance, property, value);
  }
  if (target.IsRecordVariable) StoreBackIntoVariable(ARun, *instance.Ref, target.Instance);
  return AInstr.Next;
}

}  // namespace

void AddPropertyHandlers(TZSHandlerTable& ATable) {
  ATable[ZS_BC_GET_NATIVE_PROPERTY] = DoGetNativeProperty;
  ATable[ZS_BC_SET_NATIVE_PROPERTY] = DoSetNativeProperty;
}

}  // namespace Zorbel
