// Calls of native functions: the native method is found by the signature of the function's owner
// on the first call and kept with the function; each call pops and converts the arguments and the
// receiver and invokes the method through the native call bridge.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "rtl/text/TextCompare.h"
#include "rtl/values/TypeRegistry.h"
#include "script/executor/ProgramLookup.h"
#include "script/executor/RunFrame.h"
#include "script/executor/Zorbel.Script.Executor.Rtti.h"
#include "script/types/ScriptClassMethods.h"
#include "script/types/ScriptObject.h"
#include "script/types/ValueHelpers.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

[[noreturn]] void InvalidRtti(const std::string& ASignature) {
  Refuse(fmt::format("invalid rtti type for \"{}\"", ASignature));
}

// The host's description of the owner's signature; AMessage when it is unknown.
const Rtl::TStructuredTypeInfo& OwnerType(const TZSType& AOwner, const char* AMessage) {
  const std::string signature = AOwner.GetSigStr();
  const Rtl::TTypeInfo* type = Rtl::FindType(signature);
  if (type == nullptr) Refuse(fmt::format(fmt::runtime(AMessage), signature));
  if (type->AsStructured() == nullptr) {
    InvalidRtti(signature);
  }
  return *type->AsStructured();
}

bool IsRecordKind(const Rtl::TTypeInfo& AType) {
  return AType.Kind() == Rtl::tkRecord || AType.Kind() == Rtl::tkMRecord;
}

// True when the function record's parameters are the method's: as many, with types of the same
// names (the image keeps a parameter's type by name).
bool SameParameters(const Rtl::TMethodInfo& AMethod, const TZSFunc& AFunc) {
  const std::vector<Rtl::TParamInfo>& params = AMethod.GetParameters();
  if (params.size() != AFunc.Params.size()) return false;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string_view type = params[i].ParamType != nullptr ? params[i].ParamType->Name() : "";
    if (!Rtl::SameText(type, AFunc.Params[i]->_Type.GetNameStr())) return false;
  }
  return true;
}

// The method of AType that AFunc stands for, among the overloads of its name: the one whose
// parameter types have the names of AFunc's, else the first with as many parameters, else the
// first (whose call then reports the mismatch); none without a method of that name.
const Rtl::TMethodInfo* NativeOverload(const Rtl::TStructuredTypeInfo& AType,
                                       const TZSFunc& AFunc) {
  const std::vector<const Rtl::TMethodInfo*> overloads = AType.GetOverloads(AFunc.GetNameStr());
  if (overloads.empty()) return nullptr;
  const auto same = std::ranges::find_if(
      overloads, [&](const Rtl::TMethodInfo* AMethod) { return SameParameters(*AMethod, AFunc); });
  if (same != overloads.end()) return *same;
  const auto sameCount = std::ranges::find_if(overloads, [&](const Rtl::TMethodInfo* AMethod) {
    return AMethod->GetParameters().size() == AFunc.Params.size();
  });
  return sameCount != overloads.end() ? *sameCount : overloads.front();
}

// The native-call record of AFunc, from the native method its owner's signature names.
TZSFuncNative BuildNativeCall(const TZSFunc& AFunc) {
  const PZSSymbolID owner = AFunc.Owner;
  const TZSSymbolKind ownerKind = owner != nullptr ? owner->Kind() : zsUnknown;
  const char* notFound = nullptr;
  switch (ownerKind) {
    case zsIntf:
      notFound = "failed to find signatured interface for \"{}\"";
      break;
    case zsStruct:
      notFound = "failed to find signatured struct for \"{}\"";
      break;
    case zsClass:
      notFound = "failed to find signatured class for \"{}\"";
      break;
    case zsUnit:
      Refuse("global native calls not supported yet");
    default:
      Refuse("unexpected symbol owner - class / unit expected");
  }
  const auto& ownerType = static_cast<const TZSType&>(*owner);
  const Rtl::TStructuredTypeInfo& type = OwnerType(ownerType, notFound);
  const std::string signature = ownerType.GetSigStr();
  const bool isRecord = IsRecordKind(type);
  TZSFuncNativeKind kind = fnkClass;
  if (ownerKind == zsIntf) {
    if (type.Kind() != Rtl::tkInterface) InvalidRtti(signature);
    kind = fnkIntf;
  } else if (ownerKind == zsStruct) {
    if (!isRecord) InvalidRtti(signature);
    kind = fnkStruct;
  } else if (isRecord) {
    kind = fnkStruct;
  } else if (type.Kind() != Rtl::tkClass) {
    InvalidRtti(signature);
  }
  const std::string name = AFunc.GetNameStr();
  const Rtl::TMethodInfo* method = NativeOverload(type, AFunc);
  if (method == nullptr) Refuse(fmt::format("method \"{}\" not found for \"{}\"", name, signature));
  TZSFuncNative native = NativeCallOf(*method, kind);
  native.HasSelf = true;
  if (ownerKind == zsClass) {
    // The array helper's methods take the array as their first argument, not as receiver;
    // scripts know the helper by another name (TArray).
    native.HasSelf =
        !(isRecord && method->IsClassMethod()) && &type != Rtl::TypeInfoOf<TZorbelArrayHelper>();
  }
  return native;
}

// The native form of a popped slot: native class and struct symbols become the class reference
// and an empty record of their native type; numbers are converted to the parameter's kind.
TValue NativeArgument(const TZorbelScriptStackValue& ASlot, const TZSVar* AParam) {
  if (const PZSSymbolID symbol = ValueSymbol(ASlot.Value)) {
    if (symbol->Kind() != zsClass && symbol->Kind() != zsStruct) return ASlot.Value;
    auto* type = static_cast<TZSType*>(symbol);
    if (!type->IsNative) return ASlot.Value;
    if (symbol->Kind() == zsStruct) {
      return TValue::Make(
          nullptr, &NativeTypeOf(*type, "failed to find native struct type by signature {}"));
    }
    static constexpr char NoClass[] = "failed to find native class type by signature {}";
    const Rtl::TTypeInfo& nativeType = NativeTypeOf(*type, NoClass);
    // A record offered as a class (System, the helpers) has no class reference: its static
    // routines take the place of the receiver as a pointer they ignore.
    if (IsRecordKind(nativeType)) return TValue();
    const Rtl::TClass native = nativeType.AsClass();
    if (native == nullptr) Refuse(fmt::format(NoClass, type->GetSigStr()));
    return TValue::From<Rtl::TClass>(native);
  }
  // A parameter that takes any value (a dynamic value) gets the value as it is; the bridge
  // converts it to a variant parameter's type itself.
  if (AParam == nullptr || AParam->TypeKind == ZS_BC_VARIANT) return ASlot.Value;
  // An element read from an array arrives wrapped: the value inside is the argument.
  const TValue& value = ASlot.Value.IsWrapped() ? ASlot.Value.Wrapped() : ASlot.Value;
  switch (value.Kind()) {
    case Rtl::tkInteger:
    case Rtl::tkInt64:
    case Rtl::tkEnumeration:
    case Rtl::tkFloat:
      return TValueUtils::Cast(value, AParam->TypeKind);
    default:
      return value;
  }
}

bool IsVarParameter(const TZSNativeParam& AParam) {
  return (AParam.Flags & (Rtl::pfVar | Rtl::pfOut)) != 0;
}

bool HasVarParameter(const TZSFuncNative& ANative) {
  return std::any_of(ANative.Parameters.begin(), ANative.Parameters.end(), IsVarParameter);
}

// Whether host code can keep an object given for the parameter: an object, interface, pointer
// or dynamic value, or anything for an untyped one.
bool TakesObjects(const TZSNativeParam& AParam) {
  const Rtl::TTypeInfo* type = AParam.TypeInfo;
  if (type == nullptr || type == Rtl::TypeInfo_TValue()) return true;
  switch (type->Kind()) {
    case Rtl::tkClass:
    case Rtl::tkInterface:
    case Rtl::tkPointer:
    case Rtl::tkVariant:
      return true;
    default:
      return false;
  }
}

// TObject's own class methods called on a script object or on the name of a script class
// (f.ClassName, TFoo.ClassName) answer with the script class; false for any other call, which
// the host's binding answers.
bool AnswerForScriptClass(const TZSFuncNative& ANative, const TZSFunc& AFunc,
                          const TValue& AReceiver, std::span<const TValue> AArgs, TValue& AResult) {
  if (ANative.IsConstructor || ANative.IsDestructor || ANative.Address == nullptr ||
      ANative.Address->Parent() != Rtl::TypeInfo_TObject()) {
    return false;
  }
  const TZSClass* type = nullptr;
  if (AReceiver.IsObject()) {
    const TZorbelScriptObject* script = LiveScriptObject(AReceiver.AsObject());
    type = script != nullptr ? script->ScriptClassType() : nullptr;
  } else {
    type = ScriptClassOf(AReceiver);
  }
  return type != nullptr && TScriptClassMethods::Answer(*type, AFunc.GetNameStr(), AArgs, AResult);
}

TValue Invoke(const TZSFuncNative& ANative, TValue& AReceiver, std::span<TValue> AArgs) {
  switch (ANative.Kind) {
    case fnkClass:
      return InvokeInstanceMethod(ANative, AReceiver, AArgs);
    case fnkStruct:
      return InvokeStructMethod(ANative, AReceiver, AArgs);
    case fnkIntf:
      return InvokeInterfaceMethod(ANative, AReceiver, AArgs);
    case fnkGlobal:
      throw Rtl::Exception("global function call not supported anymore");
    default:
      throw Rtl::Exception(
          "native call kind not supported, only class, struct, intf and global calls allowed");
  }
}

}  // namespace

void TZorbelScriptExecutor::DoNativeCall(TZorbelScriptContext& AContext, PZSFunc AFunc) {
  if (!AFunc->NativeCall)
    AFunc->NativeCall = std::make_unique<TZSFuncNative>(BuildNativeCall(*AFunc));
  const TZSFuncNative& native = *AFunc->NativeCall;
  const int32_t count = AFunc->ParamCount();
  std::vector<TValue> arguments(static_cast<std::size_t>(count));
  // The symbols the arguments came with, kept only for a method with var parameters: a variable
  // given for one gets the value the call leaves in it.
  std::vector<PZSSymbolID> argumentRefs(HasVarParameter(native) ? count : 0);
  for (int32_t i = count - 1; i >= 0; --i) {
    if (Stack.Empty()) Refuse("invalid stack - argument missing");
    TZorbelScriptStackValue slot = Stack.Pop();
    RefuseFreedObject(slot.Value);
    if (!argumentRefs.empty()) argumentRefs[static_cast<std::size_t>(i)] = slot.Ref;
    arguments[static_cast<std::size_t>(i)] =
        NativeArgument(slot, AFunc->Params[static_cast<std::size_t>(i)].get());
  }
  TZorbelScriptStackValue receiverSlot;
  TValue receiver;
  // A record method called through a variable changes the record the variable holds.
  const Rtl::TTypeInfo* variableRecord = nullptr;
  // A host constructor called on a class whose objects are script objects (TObject.Create, also
  // reached from a script constructor, or the constructor a script class inherits) makes an
  // object of that class.
  TZSClass* scriptClass = nullptr;
  if (native.HasSelf) {
    receiverSlot = Stack.Pop();
    RefuseFreedObject(receiverSlot.Value);
    if (TValue answer;
        AnswerForScriptClass(native, *AFunc, receiverSlot.Value, arguments, answer)) {
      Stack.Push(AFunc, std::move(answer));
      return;
    }
    scriptClass = native.IsConstructor ? ScriptClassOf(receiverSlot.Value) : nullptr;
    receiver = scriptClass != nullptr ? TValue::From<Rtl::TClass>(NativeAncestorOf(*scriptClass))
                                      : NativeArgument(receiverSlot, nullptr);
    if (native.Kind == fnkStruct && receiverSlot.Ref != nullptr && AContext._Program != nullptr) {
      variableRecord = NativeRecordTypeOf(*AContext._Program, *receiverSlot.Ref);
      if (variableRecord != nullptr) receiver = RecordOfVariable(receiver, *variableRecord);
    }
  }
  // A host constructor reached on a script object that exists (inherited Create in a script
  // constructor, which made its object before its body ran) makes nothing new.
  if (native.IsConstructor && receiver.Kind() == Rtl::tkClass &&
      dynamic_cast<TZorbelScriptObject*>(ObjectOf(receiver)) != nullptr) {
    Stack.Push(AFunc, std::move(receiver));
    return;
  }
  // Freeing a script object hands it back to this executor instead of destroying it.
  if (native.IsDestructor) {
    Rtl::TObject* object = receiver.Kind() == Rtl::tkClass ? receiver.AsObject() : nullptr;
    if (auto* script = dynamic_cast<TZorbelScriptObject*>(object)) {
      script->Free();
      return;
    }
  }
  // The plain script object of a script class may be a reused shell.
  if (scriptClass != nullptr &&
      receiver.AsClass() == Rtl::TypeInfoOf<TZorbelScriptObject>()->AsClass()) {
    if (TZorbelScriptObject* reused = ReuseShell(*scriptClass)) {
      Stack.Push(AFunc, TValue::FromObject(reused));
      return;
    }
  }
  for (std::size_t i = 0; i < arguments.size() && i < native.Parameters.size(); ++i) {
    if (TakesObjects(native.Parameters[i])) FMadeObjects.HandOver(arguments[i]);
  }
  // A host constructor called on a class makes a new object; on an object it makes nothing.
  const bool makes = native.IsConstructor && receiver.Kind() == Rtl::tkClassRef;
  try {
    TValue result = Invoke(native, receiver, arguments);
    if (makes && result.IsObject() && result.AsObject() != nullptr &&
        dynamic_cast<TZorbelScriptObject*>(result.AsObject()) == nullptr) {
      FMadeObjects.Made(result.AsObject());
    }
    if (variableRecord != nullptr) {
      StoreBackIntoVariable(Stack, AContext.StackOffset, *receiverSlot.Ref, receiver);
    }
    for (std::size_t i = 0; i < argumentRefs.size() && i < native.Parameters.size(); ++i) {
      if (IsVarParameter(native.Parameters[i]) && argumentRefs[i] != nullptr) {
        StoreBackIntoVariable(Stack, AContext.StackOffset, *argumentRefs[i], arguments[i]);
      }
    }
    if (scriptClass != nullptr) {
      if (auto* script = dynamic_cast<TZorbelScriptObject*>(
              result.Kind() == Rtl::tkClass ? result.AsObject() : nullptr)) {
        Adopt(*script, scriptClass);
      }
    }
    if (native.Return != nullptr || native.IsConstructor) {
      Stack.Push(AFunc, std::move(result));
    }
  } catch (const std::exception& error) {
    const auto* known = dynamic_cast<const Rtl::Exception*>(&error);
    throw Rtl::EAbort(fmt::format("native invokation error on \"{}\": {}", AFunc->GetNameStr(),
                                  known != nullptr ? known->Message() : error.what()));
  }
}

}  // namespace Zorbel
