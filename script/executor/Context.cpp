// Frames and their stack operations for hosts; each operation takes the stack lock.
#include <algorithm>

#include "script/executor/RunFrame.h"

namespace Zorbel {

// Marks where the new frame begins: the value and call stack sizes at this moment become its
// offsets, read under the lock so a host cannot push in between.
TZorbelScriptContext TZorbelScriptContext::Create(TZorbelScriptExecutor* AExecutor,
                                                  PZorbelScriptContext AParent) {
  TZorbelScriptContext context;
  context.Executor = AExecutor;
  context.Parent = AParent;
  TZSStackLockGuard lock(AExecutor->FStackLock);
  context.StackOffset = static_cast<int32_t>(AExecutor->Stack.Size());
  context.CallStackOffset = static_cast<int32_t>(AExecutor->CallStack.size());
  return context;
}

// The child frame starts at the current stack top and inherits program, unit and class; _Function
// and _Block stay as Create left them until the caller sets them.
TZorbelScriptContext TZorbelScriptContext::CreateContext() {
  TZorbelScriptContext context = Create(Executor, this);
  context._Program = _Program;
  context._Unit = _Unit;
  context._Class = _Class;
  return context;
}

void TZorbelScriptContext::Free() {
  TZSStackLockGuard lock(Executor->FStackLock);
  TZSValueStack& stack = Executor->Stack;
  // Clamped to the stack's current size, in case the stack has already been shrunk below where
  // this frame began.
  const int64_t frameStart = std::min<int64_t>(StackOffset, static_cast<int64_t>(stack.Size()));
  // The caller's arguments sit below the frame, so they go too: with StackOffset 10, a stack of 8
  // and 3 parameters, frameStart is 8, keep is 5, and the stack shrinks to 5.
  const int64_t keep = frameStart - (_Function != nullptr ? _Function->ParamCount() : 0);
  stack.Shrink(static_cast<std::size_t>(std::max<int64_t>(keep, 0)));
  // The stack is first cut to nothing, and only then is the missing depth reported.
  if (keep < 0) TZSValueStack::Underflow();
}

void TZorbelScriptContext::PushStackValue(PZSSymbolID ARef, Rtl::TValue AValue) {
  TZSStackLockGuard lock(Executor->FStackLock);
  Executor->Stack.Push(ARef, std::move(AValue));
}

void TZorbelScriptContext::PushStackValue(PZSSymbolID ARef, const TZSValue* AValue) {
  // A null value pushes an empty TValue that still carries the reference.
  PushStackValue(ARef, AValue != nullptr ? AValue->Data : Rtl::TValue());
}

void TZorbelScriptContext::PushStackValue(PZSSymbolID ASymbol) {
  PushStackValue(ASymbol, SymbolValue(ASymbol));
}

void TZorbelScriptContext::PushStackValue(const TZorbelScriptStackValue& AValue) {
  TZSStackLockGuard lock(Executor->FStackLock);
  Executor->Stack.Push(AValue);
}

TZorbelScriptStackValue TZorbelScriptContext::PopStackValue() {
  TZSStackLockGuard lock(Executor->FStackLock);
  return Executor->Stack.Pop();
}

std::vector<TZorbelScriptStackValue> TZorbelScriptContext::PopStackValuesToArray(int32_t ACount) {
  TZSStackLockGuard lock(Executor->FStackLock);
  std::vector<TZorbelScriptStackValue> values;
  // Popped from the top, so values[0] is the last value pushed and the array runs in reverse push
  // order.
  for (int32_t i = 0; i < ACount; ++i) values.push_back(Executor->Stack.Pop());
  return values;
}

void TZorbelScriptContext::PopStackValues(int32_t ACount) {
  TZSStackLockGuard lock(Executor->FStackLock);
  for (int32_t i = 0; i < ACount; ++i) Executor->Stack.Pop();
}

void TZorbelScriptContext::FlipStackValue() {
  TZSStackLockGuard lock(Executor->FStackLock);
  Executor->Stack.Flip();
}

int32_t TZorbelScriptContext::GetStackCount() const {
  TZSStackLockGuard lock(Executor->FStackLock);
  return static_cast<int32_t>(Executor->Stack.Size());
}

PZorbelScriptStackValue TZorbelScriptContext::GetStackValuePtr(int32_t AIndex) {
  TZSStackLockGuard lock(Executor->FStackLock);
  // AIndex counts from the frame's start: 0 is the first value pushed after Create, and negative
  // indices reach the caller's values below it.
  return &Executor->Stack.At(int64_t{StackOffset} + AIndex);
}

void TZorbelScriptContext::PushStackValueAtIndex(int32_t AIndex) {
  TZSStackLockGuard lock(Executor->FStackLock);
  TZorbelScriptStackValue copy = Executor->Stack.At(int64_t{StackOffset} + AIndex);
  Executor->Stack.Push(std::move(copy));
}

void TZorbelScriptContext::PushStackTopValue() {
  TZSStackLockGuard lock(Executor->FStackLock);
  TZorbelScriptStackValue copy = Executor->Stack.Top();
  Executor->Stack.Push(std::move(copy));
}

}  // namespace Zorbel
