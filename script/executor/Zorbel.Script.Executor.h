#pragma once
// The stack-based virtual machine: it reads a bytecode image, checks its structure and runs the
// program unit's initialization block, evaluates bare instruction bytes (constant folding), and
// calls functions of a program it kept alive.
//
// Slots of the value stack are addressed relative to a frame (TZorbelScriptContext): slot i of a
// frame is the absolute position StackOffset + i; a function's locals are 0, 1, ..., its
// parameters -n .. -1. Code blocks are prepared once for running (see PreparedCode.h) and run
// through the handler table, one handler per opcode.
//
// Implemented in Executor.cpp, Context.cpp, Calls.cpp, NativeCalls.cpp and Dumps.cpp; the
// instruction handlers in Handlers*.cpp.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtl/values/Interfaces.h"
#include "rtl/values/Object.h"
#include "rtl/streams/Streams.h"
#include "rtl/values/Value.h"
#include "script/bytecode/SourceMap.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/executor/MadeObjects.h"
#include "script/executor/StackLock.h"
#include "script/executor/ValueStack.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {

class TZorbelScriptExecutor;
struct TZSInstruction;
struct TZSPreparedCode;
class TZSRunFrame;

// One entry of the call stack, which the dumps show. No instruction pushes entries.
struct TZorbelScriptCall {
  PZSSymbolID Ref = nullptr;
  const void* Address = nullptr;
};

struct TZorbelScriptContext;
using PZorbelScriptContext = TZorbelScriptContext*;

// The frame in which a code block runs.
struct TZorbelScriptContext {
  TZorbelScriptExecutor* Executor = nullptr;
  PZorbelScriptContext Parent = nullptr;
  PZSProgram _Program = nullptr;
  PZSUnit _Unit = nullptr;
  PZSClass _Class = nullptr;
  PZSStruct _Struct = nullptr;
  PZSFunc _Function = nullptr;
  PZSCode _Block = nullptr;
  // Stack sizes when the frame was created: slot 0 of the frame, and the call-stack mark.
  int32_t StackOffset = 0;
  int32_t CallStackOffset = 0;

  // A frame with no symbols whose offsets are the current sizes of the executor's stacks.
  static TZorbelScriptContext Create(TZorbelScriptExecutor* AExecutor,
                                     PZorbelScriptContext AParent);
  // The frame of a call made from this one: program, unit and class are inherited.
  TZorbelScriptContext CreateContext();
  // Drops the frame's slots and then the arguments the caller pushed for _Function.
  void Free();

  void PushStackValue(PZSSymbolID ARef, Rtl::TValue AValue);
  // The stored constant's value, or an empty value when there is none.
  void PushStackValue(PZSSymbolID ARef, const TZSValue* AValue);
  // Ref = the symbol, value = the symbol typed by its kind (see SymbolValue).
  void PushStackValue(PZSSymbolID ASymbol);
  void PushStackValue(const TZorbelScriptStackValue& AValue);
  TZorbelScriptStackValue PopStackValue();
  // The former top first; empty for ACount <= 0.
  std::vector<TZorbelScriptStackValue> PopStackValuesToArray(int32_t ACount);
  void PopStackValues(int32_t ACount);
  void FlipStackValue();
  // All slots, not relative to the frame.
  int32_t GetStackCount() const;
  // The slot StackOffset + AIndex; "invalid stack address: %d / %d" when outside the stack.
  PZorbelScriptStackValue GetStackValuePtr(int32_t AIndex);
  void PushStackValueAtIndex(int32_t AIndex);
  void PushStackTopValue();
  void LogStackValues() const;
  void LogCallStack() const;
};

// Runs one instruction: reads the operands its prepared form holds, works on the frame's stack,
// and returns the index of the instruction to run next (TZSPreparedCode::End to stop the block).
using TZSHandler = uint32_t (*)(TZSRunFrame& ARun, const TZSInstruction& AInstr);

class TZorbelScriptExecutor : public Rtl::TObject, public IZorbelScriptCaller {
 public:
  static constexpr uint32_t DefaultMaxStackSize = 512;
  static constexpr int32_t DefaultMaxCallStack = 128;
  static constexpr uint32_t DefaultMaxHeapSize = 0x2000000;

  explicit TZorbelScriptExecutor(Rtl::TObject* ACompiler = nullptr);
  ~TZorbelScriptExecutor() override;
  TZorbelScriptExecutor(const TZorbelScriptExecutor&) = delete;
  TZorbelScriptExecutor& operator=(const TZorbelScriptExecutor&) = delete;

  // Reads the image from the start of AByteCode's bytes and runs the initialization blocks of the
  // units (in image order), the program unit's (the main block), then the finalization blocks
  // (in reverse order). With AKeepAlive the program stays for Call.
  virtual void Run(Rtl::TStream& AByteCode, bool AKeepAlive = false);
  // Runs bare instruction bytes (no image) and returns the value left on top of the stack.
  virtual Rtl::TValue Eval(Rtl::TStream& AByteCode);
  // Calls a function of the kept program with the arguments; a result is left on the stack of
  // the outermost frame.
  void Call(PZSFunc AFunc, std::span<const Rtl::TValue> AArgs);
  // Call for a host, outside any run: an error of the call leaves as
  // EZorbelScriptExecutionError with its message unchanged and the script routines it passed.
  void CallFromHost(PZSFunc AFunc, std::span<const Rtl::TValue> AArgs);
  // Call for a native event bridged to a script method: whatever the call leaves on the stack
  // is dropped, so events fired again and again do not fill it.
  void CallScriptEvent(TZSFunc* AFunction, std::span<const Rtl::TValue> AArgs) override;
  // A freed script object waits among the recently freed ones (values that still name it find
  // it freed), then becomes a shell that the next new script object reuses, so that creating and
  // freeing objects in a loop does not grow memory and no value ever names released memory.
  void ReleaseScriptObject(TZorbelScriptObject& AObject) override;

  // Runs one code block in a frame until it ends, returns or the machine halts.
  virtual void RunBlock(TZorbelScriptContext& AContext, TZSCode& ABlock);

  void Lock() { FStackLock.Lock(); }
  void Unlock() { FStackLock.Unlock(); }

  PZorbelScriptContext Context() { return &FContext; }
  Rtl::TObject* Compiler() const { return FCompiler; }

  uint32_t MaxStackSize() const { return FMaxStackSize; }
  void SetMaxStackSize(uint32_t AValue) { FMaxStackSize = AValue; }
  int32_t MaxCallStack() const { return FMaxCallStack; }
  void SetMaxCallStack(int32_t AValue) { FMaxCallStack = AValue; }
  uint32_t MaxHeapSize() const { return FMaxHeapSize; }
  void SetMaxHeapSize(uint32_t AValue) { FMaxHeapSize = AValue; }
  // The jumps (loop turns and branches taken) one Run or Eval may make; reaching the limit stops
  // the run as Terminate does. 0, the default, sets no limit. For scripts a host does not trust.
  uint64_t MaxJumps() const { return FMaxJumps; }
  void SetMaxJumps(uint64_t AValue) { FMaxJumps = AValue; }
  // Whether runs check that every unit section (initialization, main block, finalization) that
  // runs to its end gives the value stack back at the size it found it, and that every script
  // routine ends with its locals alone on its frame (and its result above them); a slot left
  // behind, or one taken from below, fails the run with "value stack not balanced: N slot(s)
  // left after the call of NAME" (or "missing", "after the main block of NAME", ...). A block
  // a halt ends may leave what it was working on. Off by default: for tests and hosts that
  // look for code that leaks slots.
  bool CheckStackBalance() const { return FCheckStackBalance; }
  void SetCheckStackBalance(bool AValue) { FCheckStackBalance = AValue; }

  // The depth of nested script calls; IncCallStack fails when the new depth reaches the limit.
  // Only the thread holding the stack lock changes the depth, so a plain read and write serve;
  // the atomic lets other threads read it.
  int32_t CallDepth() const { return FCallStack.load(std::memory_order_acquire); }
  void IncCallStack() {
    const int32_t depth = FCallStack.load(std::memory_order_relaxed) + 1;
    if (depth >= FMaxCallStack) [[unlikely]]
      CallStackExhausted(depth);
    FCallStack.store(depth, std::memory_order_release);
  }
  void DecCallStack() {
    FCallStack.store(FCallStack.load(std::memory_order_relaxed) - 1, std::memory_order_release);
  }
  // A counter for the host's own accounting; IncHeapSize fails when it reaches the limit.
  uint32_t HeapSize() const { return FHeapSize; }
  void IncHeapSize(int32_t ASize);
  void DecHeapSize(int32_t ASize);

  // Set by a halt; cleared by the next Run or Eval.
  bool Halted() const { return FHalted; }
  // Asks the running code to stop as a halt would, at its next jump or call; safe from any
  // thread (a host's stop button, a watchdog). The next Run or Eval clears the request.
  void Terminate() { FTerminateRequested.store(true, std::memory_order_relaxed); }
  // Counts a jump against MaxJumps: the run is asked to terminate when none is left.
  void CountJump() {
    if (--FJumpsLeft <= 0) [[unlikely]]
      Terminate();
  }
  bool TerminateRequested() const { return FTerminateRequested.load(std::memory_order_relaxed); }
  // The program read by Run and kept alive, if any.
  PZSProgram Program() const { return FPrg.get(); }
  PZSUnit ProgramUnit() const { return FUnit; }

  // Where the text routines of the scripts this executor runs send text: made current on the
  // running thread for each Run and Call. None (the default): the current handler class. Not
  // owned.
  void SetRunIO(IZorbelScriptRunIO* AValue) { FRunIO = AValue; }
  // The host objects the script made with host constructors and still holds; what the host
  // keeps of them it takes from here (HandOver), and the rest is freed when the run ends: when
  // a run that is not kept ends, else when the executor goes.
  TZSMadeObjects& MadeObjects() { return FMadeObjects; }

  // Where the instructions of the program come from (the compiler's map); with it, an error
  // that ends a run tells the place of the failing instruction and of the calls that led there.
  void SetSourceMap(const TZSSourceMap* AMap) { FSourceMap = AMap; }

  // A JSON object with one member per public property.
  std::string ToJSON() const;

  // The handler of an opcode; nullptr when the opcode is not supported.
  TZSHandler ByteCodeHandler(TZSByteCode AOpcode) const {
    return AOpcode <= ZS_BC_MAX_HANDLER ? FByteCodes[AOpcode] : nullptr;
  }

 protected:
  // The call instruction's work: pops the function and calls it with the arguments below it.
  virtual void DoCall(TZorbelScriptContext& AContext);
  virtual void DoScriptCall(TZorbelScriptContext& AContext, PZSFunc AFunc);
  // Native functions (mfNative) are called through the native invocation bridge.
  virtual void DoNativeCall(TZorbelScriptContext& AContext, PZSFunc AFunc);

 private:
  friend struct TZorbelScriptContext;
  friend class TZSRunFrame;

  // The constructor step of a script call: the object a constructor delivers gets its class and
  // this executor, and a script object is kept alive by this executor from then on.
  void AdoptConstructed(const TZSFunc& AConstructor, const Rtl::TValue& AValue);
  // Makes AObject one of this executor's script objects, of class AClass unless it was given a
  // class derived from it already.
  void Adopt(TZorbelScriptObject& AObject, TZSClass* AClass);
  // A script constructor called on a class (its Self, the first argument, names a script class
  // whose host ancestor is the engine's own object class) makes the object of that class before
  // its body runs, as Object Pascal does: the body, and the inherited constructors it calls on
  // Self, work on that object.
  void ConstructBeforeBody(const TZSFunc& AConstructor);
  // The function a call of AFunc runs, after the check of its receiver: a method of a script
  // class refuses a Self the script freed already (see LiveObject); a virtual one called on a
  // script object (Self, the first argument, not seen as a class) runs the override of the
  // object's class.
  PZSFunc Callee(TZSFunc& AFunc);
  PZSFunc OverrideOf(TZSFunc& AFunc, TZSClass& AClass);
  [[noreturn]] void CallStackExhausted(int32_t ADepth) const;
  void ResetJumps();
  // Lets go of the script objects. Objects that outlive this (held by the host) keep no link
  // into the program or the executor, and native events hooked to their methods do nothing
  // from now on. Then frees the host objects the script forgot.
  void ReleaseObjects();
  // Runs the initialization sections of the units, the main block and the finalization sections.
  void RunUnits();
  void RunSection(TZSUnit& AUnit, TZSCode& ABlock, const char* AWhat);
  // The balance error for a stack that should hold AExpected slots after the block AWhere.
  [[noreturn]] void StackNotBalanced(std::size_t AExpected, const std::string& AWhere) const;
  // The block prepared for running, made on first use and kept with the block.
  const TZSPreparedCode& Prepare(TZSCode& ABlock);
  void RunPrepared(TZorbelScriptContext& AContext, const TZSPreparedCode& ACode);
  // Replaces any error by "execution error: " + its message, with the places the error passed.
  [[noreturn]] void RaiseExecutionError(const std::exception& AError);
  // The places the last error passed (see NoteErrorFrame), handed over and forgotten.
  std::vector<TZSTraceFrame> TakeErrorFrames();
  void ClearErrorFrames();
  // Notes that the error being raised leaves the block the frame runs at the instruction at
  // APosition (once per block: a finally part may raise it again in the same block).
  void NoteErrorFrame(const TZorbelScriptContext& AContext, uint32_t APosition);
  void CheckProgramStructure() const;

  Rtl::TObject* FCompiler;
  TZorbelScriptContext FContext;
  uint32_t FMaxStackSize = DefaultMaxStackSize;
  int32_t FMaxCallStack = DefaultMaxCallStack;
  std::atomic<int32_t> FCallStack{0};
  uint32_t FMaxHeapSize = DefaultMaxHeapSize;
  uint32_t FHeapSize = 0;
  uint64_t FMaxJumps = 0;
  bool FCheckStackBalance = false;
  // Jumps left in the current run; when it reaches 0 the run is asked to terminate.
  int64_t FJumpsLeft = 0;
  TZSValueStack Stack;
  std::vector<TZorbelScriptCall> CallStack;
  mutable TZSStackLock FStackLock;
  bool FHalted = false;
  bool FReturned = false;
  std::atomic<bool> FTerminateRequested{false};
  std::array<TZSHandler, ZS_BC_MAX_HANDLER + 1> FByteCodes{};
  std::unique_ptr<TZSProgram> FPrg;
  PZSUnit FUnit = nullptr;
  // The script objects script constructors made, by their address as TObject (the data of the
  // method values that name their methods); released before the program (declared after it).
  std::unordered_map<const void*, Rtl::TInterfacePtr<TZorbelScriptObject>> FObjects;
  // Freed script objects, the most recently freed last, and the shells ready for reuse.
  static constexpr std::size_t FreedObjectsKept = 1024;
  std::deque<Rtl::TInterfacePtr<TZorbelScriptObject>> FFreedObjects;
  std::vector<Rtl::TInterfacePtr<TZorbelScriptObject>> FObjectShells;
  TZSMadeObjects FMadeObjects;
  // A script object of class AClass: a reused shell, or nullptr when there is none.
  TZorbelScriptObject* ReuseShell(TZSClass& AClass);
  // A new script object of class AClass, a reused shell where there is one.
  TZorbelScriptObject& NewScriptObject(TZSClass& AClass);
  // The override each virtual method has in each class it was called on.
  struct TOverrideKeyHash {
    std::size_t operator()(const std::pair<const TZSClass*, const TZSFunc*>& AKey) const {
      return std::hash<const void*>()(AKey.first) * 31 + std::hash<const void*>()(AKey.second);
    }
  };
  std::unordered_map<std::pair<const TZSClass*, const TZSFunc*>, PZSFunc, TOverrideKeyHash>
      FOverrides;
  const TZSSourceMap* FSourceMap = nullptr;
  IZorbelScriptRunIO* FRunIO = nullptr;
  // The blocks the error FTracedError has left so far, innermost first.
  std::vector<TZSTraceFrame> FErrorFrames;
  std::vector<const TZSCode*> FErrorBlocks;
  std::exception_ptr FTracedError;
};

}  // namespace Zorbel
