// Calls: the call instruction's work, with a frame for script functions.
#include <fmt/format.h>

#include "rtl/text/TextCompare.h"
#include "rtl/binding/Binding.h"
#include "script/executor/NativeStack.h"
#include "script/executor/ProgramLookup.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {
namespace {

// Removes what a frame left on the stack and the caller's arguments below it, as far as they are
// there; used when an error leaves the callee.
void DiscardFrame(TZSValueStack& AStack, const TZorbelScriptContext& AFrame) noexcept {
  const int64_t keep = int64_t{AFrame.StackOffset} - AFrame._Function->ParamCount();
  AStack.Shrink(static_cast<std::size_t>(std::max<int64_t>(keep, 0)));
}

}  // namespace

void TZorbelScriptExecutor::DoCall(TZorbelScriptContext& AContext) {
  const TZorbelScriptStackValue slot = Stack.Pop();
  if (slot.Value.TypeInfo() != SymbolPointerType(zsFunc)) throw Rtl::EAbort("invalid stack value");
  const auto function = static_cast<PZSFunc>(ValueSymbol(slot.Value));
  if (function == nullptr) throw Rtl::EAbort("empty stack value");
  if (function->Flags.Contains(mfNative)) {
    DoNativeCall(AContext, function);
  } else {
    DoScriptCall(AContext, Callee(*function));
  }
}

PZSFunc TZorbelScriptExecutor::Callee(TZSFunc& AFunc) {
  const int32_t count = AFunc.ParamCount();
  if (AFunc.Owner == nullptr || AFunc.Owner->Kind() != zsClass || count <= 0 ||
      Stack.Size() < static_cast<std::size_t>(count)) {
    return &AFunc;
  }
  // Self is the first argument.
  TZorbelScriptStackValue& receiver = Stack.At(int64_t(Stack.Size()) - count);
  const TZorbelScriptObject* script =
      receiver.Value.Kind() == Rtl::tkClass ? LiveScriptObject(receiver.Value.AsObject()) : nullptr;
  const bool isVirtual =
      AFunc.Directives.Contains(mdVirtual) || AFunc.Directives.Contains(mdOverride);
  if (!isVirtual || AFunc.Flags.Contains(mfConstruct)) return &AFunc;
  const PZSVar self = AFunc.GetThis();
  if (self == nullptr) return &AFunc;
  // A receiver seen as a class (Self as TAncestor after `inherited`) runs that class's
  // implementation; inside it, Self is the method's own again, so that its calls dispatch on the
  // object's class.
  if (receiver.Ref != nullptr && receiver.Ref->Kind() == zsClass) {
    receiver.Ref = self;
    return &AFunc;
  }
  TZSClass* actual = script != nullptr ? script->ScriptClassType() : nullptr;
  if (actual == nullptr) return &AFunc;
  const auto key = std::make_pair(actual, &AFunc);
  if (const auto found = FOverrides.find(key); found != FOverrides.end()) return found->second;
  return FOverrides[key] = OverrideOf(AFunc, *actual);
}

PZSFunc TZorbelScriptExecutor::OverrideOf(TZSFunc& AFunc, TZSClass& AClass) {
  // The most derived override between the object's class and the declaring class.
  const TZSClass* declaring = AFunc.GetClass();
  const std::string name = AFunc.GetNameStr();
  PZSFunc found = &AFunc;
  AClass.FindInChain([&](const TZSClass& ACurrent) {
    if (&ACurrent == declaring) return true;
    for (const auto& method : ACurrent.Methods) {
      if (method->Directives.Contains(mdOverride) && method->ParamCount() == AFunc.ParamCount() &&
          Rtl::SameText(method->GetNameStr(), name)) {
        found = method.get();
        return true;
      }
    }
    return false;
  });
  return found;
}

void TZorbelScriptExecutor::DoScriptCall(TZorbelScriptContext& AContext, PZSFunc AFunc) {
  TZSCode* code = AFunc->Code.get();
  if (code == nullptr || code->Bytes().empty()) return;  // the arguments stay, no result
  CheckNativeStack(CallDepth());
  IncCallStack();
  ConstructBeforeBody(*AFunc);
  TZorbelScriptContext callee = AContext.CreateContext();
  callee._Function = AFunc;
  callee._Block = code;
  if (const PZSProgram program = AFunc->GetProgram()) {
    callee._Program = program;
    callee._Unit = AFunc->GetUnit();
  }
  TZorbelScriptStackValue result;
  bool hasResult = false;
  try {
    for (const auto& local : AFunc->Locals) {
      Stack.Push(local.get(), local->Value ? local->Value->Data : Rtl::TValue());
    }
    RunBlock(callee, *code);
    const bool delivers = AFunc->Flags.Contains(mfConstruct) || AFunc->HasResult();
    // The body leaves its locals and, when it delivers one, the result on top of them.
    const std::size_t balanced = callee.StackOffset + AFunc->Locals.size() + (delivers ? 1 : 0);
    if (FCheckStackBalance && !FHalted && Stack.Size() != balanced) [[unlikely]] {
      StackNotBalanced(balanced, "call of " + AFunc->GetNameStr());
    }
    if (!FHalted && delivers) {
      if (Stack.Size() <= static_cast<std::size_t>(callee.StackOffset)) {
        TZSValueStack::InvalidAddress(callee.StackOffset, Stack.Size());
      }
      result = Stack.Pop();
      hasResult = true;
      if (AFunc->Flags.Contains(mfConstruct)) AdoptConstructed(*AFunc, result.Value);
    }
    callee.Free();
  } catch (...) {
    DiscardFrame(Stack, callee);
    DecCallStack();
    throw;
  }
  if (hasResult) Stack.Push(std::move(result));
  DecCallStack();
}

void TZorbelScriptExecutor::ConstructBeforeBody(const TZSFunc& AConstructor) {
  const int32_t count = AConstructor.ParamCount();
  if (!AConstructor.Flags.Contains(mfConstruct) || count <= 0 ||
      Stack.Size() < static_cast<std::size_t>(count)) {
    return;
  }
  TZorbelScriptStackValue& self = Stack.At(int64_t(Stack.Size()) - count);
  TZSClass* scriptClass = ScriptClassOf(self.Value);
  if (scriptClass == nullptr ||
      NativeAncestorOf(*scriptClass) != Rtl::TypeInfoOf<TZorbelScriptObject>()->AsClass()) {
    return;
  }
  self.Value = Rtl::TValue::FromObject(&NewScriptObject(*scriptClass));
}

void TZorbelScriptExecutor::AdoptConstructed(const TZSFunc& AConstructor,
                                             const Rtl::TValue& AValue) {
  TZSClass* owner = AConstructor.GetClass();
  Rtl::TObject* object = AValue.IsObject() ? AValue.AsObject() : nullptr;
  if (object == nullptr) {
    throw Rtl::EAbort(fmt::format(
        "<ACCESS-VIOLATION>: calling \"{}\" failed - unable to set result class \"{}\" - "
        "return value not assigned",
        AConstructor.GetNameStr(), owner != nullptr ? owner->GetSigStr() : std::string()));
  }
  // A native object: the host's type information describes it.
  if (auto* script = dynamic_cast<TZorbelScriptObject*>(object)) Adopt(*script, owner);
}

void TZorbelScriptExecutor::Adopt(TZorbelScriptObject& AObject, TZSClass* AClass) {
  // An inherited constructor may have handed the object over already.
  if (AObject.Executor() != this) {
    FObjects.emplace(static_cast<Rtl::TObject*>(&AObject), Rtl::TInterfacePtr(&AObject));
  }
  // The object keeps the most derived class it was given: the class a constructor was called
  // on, not the ancestor whose constructor ran.
  const TZSClass* current = AObject.ScriptClassType();
  if (AClass != nullptr &&
      (current == nullptr || (current != AClass && AClass->InheritedFrom(*current)))) {
    AObject.SetScriptClassType(AClass);
  }
  AObject.SetExecutor(this);
}

}  // namespace Zorbel
