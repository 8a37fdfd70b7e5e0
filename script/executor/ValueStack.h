#pragma once
// The executor's value stack, and the one set of operations its own code uses on it: the
// instruction handlers (through the run frame, which adds the frame's offset), calls and native
// calls. They take no lock: the thread that runs code holds the executor's stack lock for the
// whole run (see StackLock.h). The locking operations of TZorbelScriptContext are for hosts.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// One slot of the value stack: the symbol the value belongs to (a parameter's or local's
// variable, a function pushed for a call, a type), or none, and the value.
struct TZorbelScriptStackValue {
  PZSSymbolID Ref = nullptr;
  Rtl::TValue Value;
};
using PZorbelScriptStackValue = TZorbelScriptStackValue*;

class TZSValueStack {
 public:
  std::size_t Size() const { return FSlots.size(); }
  bool Empty() const { return FSlots.empty(); }
  void Reserve(std::size_t ACount) { FSlots.reserve(ACount); }

  void Push(PZSSymbolID ARef, Rtl::TValue AValue) { FSlots.push_back({ARef, std::move(AValue)}); }
  void Push(TZorbelScriptStackValue AValue) { FSlots.push_back(std::move(AValue)); }
  // The platform stack's underflow error when the stack is empty.
  TZorbelScriptStackValue Pop() {
    if (FSlots.empty()) [[unlikely]]
      Underflow();
    TZorbelScriptStackValue top = std::move(FSlots.back());
    FSlots.pop_back();
    return top;
  }
  TZorbelScriptStackValue& Top() {
    if (FSlots.empty()) [[unlikely]]
      Underflow();
    return FSlots.back();
  }
  // Swaps the two top slots.
  void Flip() {
    if (FSlots.size() < 2) [[unlikely]]
      Underflow();
    std::swap(FSlots[FSlots.size() - 1], FSlots[FSlots.size() - 2]);
  }
  // The slot at an absolute position; "invalid stack address: %d / %d" outside the stack.
  TZorbelScriptStackValue& At(int64_t APosition) {
    if (APosition < 0 || APosition >= static_cast<int64_t>(FSlots.size())) [[unlikely]] {
      InvalidAddress(APosition, FSlots.size());
    }
    return FSlots[static_cast<std::size_t>(APosition)];
  }
  const TZorbelScriptStackValue& At(int64_t APosition) const {
    return const_cast<TZSValueStack&>(*this).At(APosition);
  }
  // The slot at an absolute position, nullptr outside the stack.
  TZorbelScriptStackValue* AtOrNull(int64_t APosition) {
    if (APosition < 0 || APosition >= static_cast<int64_t>(FSlots.size())) return nullptr;
    return &FSlots[static_cast<std::size_t>(APosition)];
  }
  // Removes slots until the stack holds at most ACount.
  void Shrink(std::size_t ACount) {
    if (FSlots.size() > ACount)
      FSlots.erase(FSlots.begin() + static_cast<std::ptrdiff_t>(ACount), FSlots.end());
  }

  [[noreturn]] static void Underflow();
  [[noreturn]] static void InvalidAddress(int64_t APosition, std::size_t ACount);

 private:
  std::vector<TZorbelScriptStackValue> FSlots;
};

}  // namespace Zorbel
