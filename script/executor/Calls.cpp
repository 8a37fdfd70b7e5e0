// Calls: the call instruction's work, with a frame for script functions.
#include <fmt/format.h>

#include "script/executor/NativeStack.h"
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
    DoScriptCall(AContext, function);
  }
}

void TZorbelScriptExecutor::DoScriptCall(TZorbelScriptContext& AContext, PZSFunc AFunc) {
  TZSCode* code = AFunc->Code.get();
  if (code == nullptr || code->Bytes().empty()) return;  // the arguments stay, no result
  CheckNativeStack(CallDepth());
  IncCallStack();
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
    if (!FHalted && (AFunc->Flags.Contains(mfConstruct) || AFunc->HasResult())) {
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
  auto* script = dynamic_cast<TZorbelScriptObject*>(object);
  if (script == nullptr) return;  // a native object: the host's type information describes it
  // An inherited constructor ran first and already handed the object over.
  if (script->Executor() != this) FObjects.emplace(object, script);
  script->SetScriptClassType(owner);
  script->SetExecutor(this);
}

}  // namespace Zorbel
