// Frames and their stack operations; each operation takes the stack lock.
#include "script/executor/RunFrame.h"

namespace Zorbel {

TZorbelScriptContext TZorbelScriptContext::Create(TZorbelScriptExecutor* AExecutor,
                                                  PZorbelScriptContext AParent) {
  TZorbelScriptContext context;
  context.Executor = AExecutor;
  context.Parent = AParent;
  TZSStackLockGuard lock(AExecutor->FStackLock);
  context.StackOffset = static_cast<int32_t>(AExecutor->Stack.size());
  context.CallStackOffset = static_cast<int32_t>(AExecutor->CallStack.size());
  return context;
}

TZorbelScriptContext TZorbelScriptContext::CreateContext() {
  TZorbelScriptContext context = Create(Executor, this);
  context._Program = _Program;
  context._Unit = _Unit;
  context._Class = _Class;
  return context;
}

void TZorbelScriptContext::Free() {
  TZSStackLockGuard lock(Executor->FStackLock);
  PopStackValues(GetStackCount() - StackOffset);
  PopStackValues(_Function != nullptr ? _Function->ParamCount() : 0);
}

void TZorbelScriptContext::PushStackValue(PZSSymbolID ARef, Rtl::TValue AValue) {
  TZSStackLockGuard lock(Executor->FStackLock);
  Executor->Stack.push_back({ARef, std::move(AValue)});
}

void TZorbelScriptContext::PushStackValue(PZSSymbolID ARef, const TZSValue* AValue) {
  PushStackValue(ARef, AValue != nullptr ? AValue->Data : Rtl::TValue());
}

void TZorbelScriptContext::PushStackValue(PZSSymbolID ASymbol) {
  PushStackValue(ASymbol, SymbolValue(ASymbol));
}

void TZorbelScriptContext::PushStackValue(const TZorbelScriptStackValue& AValue) {
  TZSStackLockGuard lock(Executor->FStackLock);
  Executor->Stack.push_back(AValue);
}

TZorbelScriptStackValue TZorbelScriptContext::PopStackValue() {
  TZSStackLockGuard lock(Executor->FStackLock);
  auto& stack = Executor->Stack;
  if (stack.empty()) TZSRunFrame::Underflow();
  TZorbelScriptStackValue top = std::move(stack.back());
  stack.pop_back();
  return top;
}

std::vector<TZorbelScriptStackValue> TZorbelScriptContext::PopStackValuesToArray(int32_t ACount) {
  TZSStackLockGuard lock(Executor->FStackLock);
  std::vector<TZorbelScriptStackValue> values;
  for (int32_t i = 0; i < ACount; ++i) values.push_back(PopStackValue());
  return values;
}

void TZorbelScriptContext::PopStackValues(int32_t ACount) {
  TZSStackLockGuard lock(Executor->FStackLock);
  for (int32_t i = 0; i < ACount; ++i) PopStackValue();
}

void TZorbelScriptContext::FlipStackValue() {
  TZSStackLockGuard lock(Executor->FStackLock);
  auto& stack = Executor->Stack;
  if (stack.size() < 2) TZSRunFrame::Underflow();
  std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
}

int32_t TZorbelScriptContext::GetStackCount() const {
  TZSStackLockGuard lock(Executor->FStackLock);
  return static_cast<int32_t>(Executor->Stack.size());
}

PZorbelScriptStackValue TZorbelScriptContext::GetStackValuePtr(int32_t AIndex) {
  TZSStackLockGuard lock(Executor->FStackLock);
  auto& stack = Executor->Stack;
  const int64_t position = int64_t{StackOffset} + AIndex;
  if (position < 0 || position >= static_cast<int64_t>(stack.size())) {
    TZSRunFrame::InvalidAddress(position, stack.size());
  }
  return &stack[static_cast<std::size_t>(position)];
}

void TZorbelScriptContext::PushStackValueAtIndex(int32_t AIndex) {
  TZSStackLockGuard lock(Executor->FStackLock);
  TZorbelScriptStackValue copy = *GetStackValuePtr(AIndex);
  PushStackValue(copy);
}

void TZorbelScriptContext::PushStackTopValue() {
  TZSStackLockGuard lock(Executor->FStackLock);
  auto& stack = Executor->Stack;
  if (stack.empty()) TZSRunFrame::Underflow();
  TZorbelScriptStackValue copy = stack.back();
  stack.push_back(std::move(copy));
}

}  // namespace Zorbel
