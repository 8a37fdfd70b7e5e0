// The executor: entry points, the instruction loop, limits and the JSON description.
#include <fmt/format.h>

#include "rtl/binding/Binding.h"
#include "rtl/components/PropertiesJson.h"
#include "rtl/values/TypeRegistry.h"
#include "script/executor/Handlers.h"
#include "script/executor/PreparedCode.h"
#include "script/executor/RunFrame.h"

namespace Zorbel {
namespace {

// The bytes of a stream from its start.
std::string StreamBytes(Rtl::TStream& AStream) {
  // Rewinds first, so the read covers the whole stream wherever the caller left its position;
  // Size() is the full length, not what remains after the position.
  AStream.SetPosition(0);
  return AStream.ReadBytes(AStream.Size());
}

// An Rtl::Exception reports through its own Message(); any other std::exception falls back to
// what().
std::string MessageOf(const std::exception& AError) {
  const auto* error = dynamic_cast<const Rtl::Exception*>(&AError);
  return error != nullptr ? error->Message() : AError.what();
}

// The symbol an argument of a host's call carries on the stack: an object its class (its script
// class for a script object, so that its script fields and methods are found through it), a
// record the parameter it is passed for (whose type names the record type).
PZSSymbolID ArgumentRef(const TZSProgram& AProgram, const TZSFunc& AFunc, std::size_t AIndex,
                        const Rtl::TValue& AArgument) {
  // A nil object gives a null pointer here and so falls through to the record test below, where it
  // ends with no symbol.
  if (Rtl::TObject* object = AArgument.IsObject() ? AArgument.AsObject() : nullptr) {
    const auto* script = dynamic_cast<const TZorbelScriptObject*>(object);
    // A script object whose script class is not yet set is looked up like a host object, by its
    // native class.
    return script != nullptr && script->ScriptClassType() != nullptr
               ? script->ScriptClassType()
               : AProgram.FindNativeSymbol(Rtl::TTypeRegistry::Instance().ClassOf(*object));
  }
  // Both bounds guard the parameter lookup: an argument past the declared parameters, or a record
  // passed for a parameter that is no struct, carries no symbol.
  if (AArgument.Kind() == Rtl::tkRecord && AIndex < AFunc.Params.size() &&
      AFunc.Params[AIndex]->_Type.Kind() == zsStruct) {
    return AFunc.Params[AIndex].get();
  }
  return nullptr;
}

}  // namespace

// Built once, on first use. TFuser's IsPlain compares instruction handlers with this table to tell
// unaltered instructions from fused ones, so every executor must share this one table.
const TZSHandlerTable& StandardHandlers() {
  static const TZSHandlerTable table = [] {
    TZSHandlerTable handlers{};
    AddStackHandlers(handlers);
    AddOperatorHandlers(handlers);
    AddFlowHandlers(handlers);
    AddCallHandlers(handlers);
    AddMemberHandlers(handlers);
    AddPropertyHandlers(handlers);
    return handlers;
  }();
  return table;
}

TZorbelScriptExecutor::TZorbelScriptExecutor(Rtl::TObject* ACompiler)
    : FCompiler(ACompiler), FByteCodes(StandardHandlers()) {
  // Native calls of images find the helper records and System routines by their host names.
  RegisterScriptTypes();
  // Reserves up to the limit in force at construction time.
  Stack.Reserve(FMaxStackSize);
  // A fresh context with no parent; Run and Eval replace it with another fresh one on each start.
  FContext = TZorbelScriptContext::Create(this, nullptr);
}

TZorbelScriptExecutor::~TZorbelScriptExecutor() { ReleaseObjects(); }

// Cuts each live or freed object's links to this executor: its event handlers, its script class
// and its executor pointer, so that an object still held elsewhere no longer leads back here.
void TZorbelScriptExecutor::ReleaseObjects() {
  const auto release = [](TZorbelScriptObject& AObject) {
    AObject.DetachEventHandlers();
    AObject.SetScriptClassType(nullptr);
    AObject.SetExecutor(nullptr);
  };
  for (const auto& [address, object] : FObjects) release(*object);
  for (const auto& object : FFreedObjects) release(*object);
  FObjects.clear();
  FFreedObjects.clear();
  FObjectShells.clear();
  // After the script objects: the events of the host objects no longer reach script methods.
  FMadeObjects.FreeForgotten();
}

// Only objects still registered as live are handled; a second release of the same object finds no
// node and does nothing.
void TZorbelScriptExecutor::ReleaseScriptObject(TZorbelScriptObject& AObject) {
  auto node = FObjects.extract(static_cast<Rtl::TObject*>(&AObject));
  if (node.empty()) return;
  FFreedObjects.push_back(std::move(node.mapped()));
  // The freed list keeps at most FreedObjectsKept objects. With a limit of 2, the third release
  // makes the size 3, and the first freed object leaves the front.
  if (FFreedObjects.size() <= FreedObjectsKept) return;
  Rtl::TInterfacePtr<TZorbelScriptObject> oldest = std::move(FFreedObjects.front());
  FFreedObjects.pop_front();
  // An object the host still holds stays the host's; only objects nobody else holds are reused.
  if (oldest->RefCount() == 1) FObjectShells.push_back(std::move(oldest));
}

// Shells are taken last in, first out. The object is revived, registered again under its TObject
// address, and adopted for the new class.
TZorbelScriptObject* TZorbelScriptExecutor::ReuseShell(TZSClass& AClass) {
  if (FObjectShells.empty()) return nullptr;
  Rtl::TInterfacePtr<TZorbelScriptObject> shell = std::move(FObjectShells.back());
  FObjectShells.pop_back();
  TZorbelScriptObject* object = shell.Get();
  object->Revive();
  FObjects.emplace(static_cast<Rtl::TObject*>(object), std::move(shell));
  Adopt(*object, &AClass);
  return object;
}

TZorbelScriptObject& TZorbelScriptExecutor::NewScriptObject(TZSClass& AClass) {
  if (TZorbelScriptObject* reused = ReuseShell(AClass)) return *reused;
  // The local pointer is released on return, so the returned reference depends on Adopt keeping a
  // reference of its own.
  const Rtl::TInterfacePtr<TZorbelScriptObject> made(new TZorbelScriptObject);
  Adopt(*made, &AClass);
  return *made;
}

void TZorbelScriptExecutor::ClearErrorFrames() {
  FErrorFrames.clear();
  FErrorBlocks.clear();
  FTracedError = nullptr;
}

// The frames are moved out before the clear; the clear then leaves the member empty for the next
// error.
std::vector<TZSTraceFrame> TZorbelScriptExecutor::TakeErrorFrames() {
  std::vector<TZSTraceFrame> trace = std::move(FErrorFrames);
  ClearErrorFrames();
  return trace;
}

void TZorbelScriptExecutor::RaiseExecutionError(const std::exception& AError) {
  std::string message = "execution error: " + MessageOf(AError);
  throw EZorbelScriptExecutionError(std::move(message), TakeErrorFrames());
}

// Called from RunPrepared's catch as an exception passes through the nested runs, so the frames go
// from the innermost block outward. An error in function F called from the main block gives [F,
// main block]. A different current exception starts a new trace.
void TZorbelScriptExecutor::NoteErrorFrame(const TZorbelScriptContext& AContext,
                                           uint32_t APosition) {
  const std::exception_ptr error = std::current_exception();
  if (error != FTracedError) {
    ClearErrorFrames();
    FTracedError = error;
  }
  // The same block noted twice in a row, as when a protected block notes the error and it is
  // raised again there, gives a single frame.
  if (!FErrorBlocks.empty() && FErrorBlocks.back() == AContext._Block) return;
  FErrorBlocks.push_back(AContext._Block);
  TZSTraceFrame frame;
  std::optional<TZSBlockKey> key;
  // Only a function's own code block names a routine; a unit's initialization or finalization
  // block gets a key with no routine name. Any other block gets a frame with neither name nor
  // place.
  if (AContext._Function != nullptr && AContext._Function->Code.get() == AContext._Block) {
    frame.Routine = AContext._Function->GetNameStr();
    key = TZSBlockKey{AContext._Function->Symbol.ID, TZSBlockPart::Code};
  } else if (AContext._Unit != nullptr && AContext._Block != nullptr) {
    if (AContext._Block == AContext._Unit->Init.get()) {
      key = TZSBlockKey{AContext._Unit->Symbol.ID, TZSBlockPart::Init};
    } else if (AContext._Block == AContext._Unit->Finalize.get()) {
      key = TZSBlockKey{AContext._Unit->Symbol.ID, TZSBlockPart::Finalize};
    }
  }
  // A place is found only with a source map and a block that has a key.
  if (FSourceMap != nullptr && key) frame.Place = FSourceMap->Find(*key, APosition);
  FErrorFrames.push_back(std::move(frame));
}

void TZorbelScriptExecutor::CheckProgramStructure() const {
  // The order matters: each test dereferences what the test before it has confirmed.
  if (FUnit == nullptr) throw Rtl::EAbort("invalid bytecode structure - no program unit found");
  if (!FUnit->Init) {
    throw Rtl::EAbort("invalid bytecode structure - no initialization section found");
  }
  if (FUnit->Init->Block.Size == 0) {
    throw Rtl::EAbort("invalid bytecode structure - initialization section empty");
  }
  if (!FUnit->Init->Block.Buffer) {
    throw Rtl::EAbort("invalid bytecode structure - initialization section no bytecode");
  }
}

void TZorbelScriptExecutor::Run(Rtl::TStream& AByteCode, bool AKeepAlive) {
  TZSStackLockGuard lock(FStackLock);
  const TZorbelScriptRunIOScope io(FRunIO);
  FHalted = false;
  FTerminateRequested = false;
  ResetJumps();
  ClearErrorFrames();
  FContext = TZorbelScriptContext::Create(this, nullptr);
  FOverrides.clear();
  // The context pointers are cleared before the program is reset, so they never point into a freed
  // program. The objects are released before the program as well.
  auto release = [this] {
    FContext._Program = nullptr;
    FContext._Unit = nullptr;
    FContext._Block = nullptr;
    FUnit = nullptr;
    ReleaseObjects();
    FOverrides.clear();
    FPrg.reset();
  };
  try {
    AByteCode.SetPosition(0);
    FPrg = TZSProgram::Read(AByteCode);
    FUnit = FPrg->GetProgramUnit();
    CheckProgramStructure();
    FContext._Program = FPrg.get();
    RunUnits();
  } catch (const std::exception& error) {
    // RaiseExecutionError always throws, so the release at the end of Run would not be reached on
    // this path. With AKeepAlive the program and its objects stay for later calls.
    if (!AKeepAlive) release();
    RaiseExecutionError(error);
  }
  if (!AKeepAlive) release();
}

void TZorbelScriptExecutor::RunSection(TZSUnit& AUnit, TZSCode& ABlock, const char* AWhat) {
  FContext._Unit = &AUnit;
  FContext._Block = &ABlock;
  const std::size_t before = Stack.Size();
  RunBlock(FContext, ABlock);
  // A halt may leave values behind, so the balance is not checked after one. With 3 slots before
  // and 5 after, the message reads "2 slot(s) left after the initialization of U".
  if (FCheckStackBalance && !FHalted && Stack.Size() != before) {
    StackNotBalanced(before, std::string(AWhat) + " of " + AUnit.GetNameStr());
  }
}

void TZorbelScriptExecutor::StackNotBalanced(std::size_t AExpected,
                                             const std::string& AWhere) const {
  const std::size_t size = Stack.Size();
  // Both branches subtract the smaller size from the larger, because the sizes are unsigned.
  throw EZorbelScriptRuntimeError(
      fmt::format("value stack not balanced: {} slot(s) {} after the {}",
                  size > AExpected ? size - AExpected : AExpected - size,
                  size > AExpected ? "left" : "missing", AWhere));
}

void TZorbelScriptExecutor::RunUnits() {
  // The units before the program: each image unit's initialization in image order (used units
  // come before their users), then the main block; the finalizations in reverse order, also
  // after a halt.
  const auto& units = FPrg->Units;
  // Starts at 1, so units[0] runs no initialization here. The finalization loop below goes down to
  // index 0.
  for (std::size_t i = 1; i < units.size() && !FHalted; ++i) {
    if (units[i]->Init && !units[i]->Init->Bytes().empty()) {
      RunSection(*units[i], *units[i]->Init, "initialization");
    }
  }
  if (!FHalted) RunSection(*FUnit, *FUnit->Init, "main block");
  const bool halted = FHalted;
  for (std::size_t i = units.size(); i-- > 0;) {
    if (!units[i]->Finalize || units[i]->Finalize->Bytes().empty()) continue;
    FHalted = false;
    RunSection(*units[i], *units[i]->Finalize, "finalization");
  }
  FHalted = FHalted || halted;
}

Rtl::TValue TZorbelScriptExecutor::Eval(Rtl::TStream& AByteCode) {
  TZSStackLockGuard lock(FStackLock);
  FHalted = false;
  FTerminateRequested = false;
  ResetJumps();
  FContext = TZorbelScriptContext::Create(this, nullptr);
  Rtl::TValue result;
  try {
    // The bytes are prepared fresh on each call and not cached; the string lives until the end of
    // the try, after RunPrepared.
    const std::string bytes = StreamBytes(AByteCode);
    const TZSPreparedCode code =
        PrepareCode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, *this);
    RunPrepared(FContext, code);
    // An empty stack or a halt leaves the default TValue as the result.
    if (!FHalted && !Stack.Empty()) result = Stack.Pop().Value;
  } catch (const std::exception& error) {
    RaiseExecutionError(error);
  }
  return result;
}

void TZorbelScriptExecutor::Call(PZSFunc AFunc, std::span<const Rtl::TValue> AArgs) {
  TZSStackLockGuard lock(FStackLock);
  const TZorbelScriptRunIOScope io(FRunIO);
  const PZSProgram program = AFunc->GetProgram();
  if (program == nullptr)
    throw Rtl::EAbort("call not possible - program rtti information not found");
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    // Arguments go on in order from index 0, and the function is pushed above them; DoCall is
    // handed this layout.
    Stack.Push(ArgumentRef(*program, *AFunc, i, AArgs[i]), AArgs[i]);
  }
  Stack.Push(AFunc, SymbolValue(AFunc));
  DoCall(FContext);
}

void TZorbelScriptExecutor::CallFromHost(PZSFunc AFunc, std::span<const Rtl::TValue> AArgs) {
  // Call takes FStackLock again on this thread, so the lock must allow re-entry. Unlike
  // RaiseExecutionError, the message gets no prefix.
  TZSStackLockGuard lock(FStackLock);
  ClearErrorFrames();
  try {
    Call(AFunc, AArgs);
  } catch (const std::exception& error) {
    throw EZorbelScriptExecutionError(MessageOf(error), TakeErrorFrames());
  }
}

void TZorbelScriptExecutor::CallScriptEvent(TZSFunc* AFunction,
                                            std::span<const Rtl::TValue> AArgs) {
  TZSStackLockGuard lock(FStackLock);
  struct TStackRestore {
    TZSValueStack& Stack;
    std::size_t Count;
    ~TStackRestore() { Stack.Shrink(Count); }
  };
  // Declared after the lock guard, so it is destroyed before the guard: the stack shrinks back to
  // its size on entry, on return or on an exception, while the lock is still held, dropping any
  // results of the event.
  const TStackRestore restore{Stack, Stack.Size()};
  Call(AFunction, AArgs);
}

const TZSPreparedCode& TZorbelScriptExecutor::Prepare(TZSCode& ABlock) {
  // Only executors keep a cache with a block, and theirs is always prepared code.
  const auto* prepared = static_cast<const TZSPreparedCode*>(ABlock.Cache.get());
  // A cache made by another executor is prepared again and replaces it. Assigning Cache frees the
  // old prepared code, so an earlier returned reference lasts only until the next replacement.
  if (prepared == nullptr || prepared->Executor != this) {
    auto fresh = std::make_unique<TZSPreparedCode>(PrepareCode(ABlock.Bytes(), *this));
    prepared = fresh.get();
    ABlock.Cache = std::move(fresh);
  }
  return *prepared;
}

void TZorbelScriptExecutor::RunBlock(TZorbelScriptContext& AContext, TZSCode& ABlock) {
  RunPrepared(AContext, Prepare(ABlock));
}

void TZorbelScriptExecutor::RunPrepared(TZorbelScriptContext& AContext,
                                        const TZSPreparedCode& ACode) {
  // A termination request turns into a halt. A halted executor returns at once, before any
  // instruction runs.
  if (TerminateRequested()) FHalted = true;
  if (FHalted) return;
  TZSRunFrame run(*this, AContext, ACode);
  const TZSInstruction* const instructions = ACode.Instructions.data();
  uint32_t index = ACode.Entry;
  for (;;) {
    try {
      while (index != TZSPreparedCode::End) {
        const TZSInstruction& instr = instructions[index];
        // Each handler returns the index of the next instruction; TZSPreparedCode::End ends the
        // block.
        index = instr.Handler(run, instr);
      }
      break;
    } catch (const Rtl::Exception&) {
      // `index` still names the instruction that failed.
      const uint32_t position = instructions[index].Position;
      // Only Rtl::Exception is caught here; other exceptions pass through with no frame. Without
      // protection the frame is noted and the error goes on to the enclosing run, which notes its
      // own.
      if (!run.Protecting()) {
        NoteErrorFrame(AContext, position);
        throw;
      }
      NoteErrorFrame(AContext, position);
      // HandleError gives the index to resume at, and the loop starts again from there.
      index = run.HandleError(index, std::current_exception());
    }
  }
  // Cleared only on a normal end; an exception leaves FReturned as it was.
  FReturned = false;
}

void TZorbelScriptExecutor::ResetJumps() {
  // A limit of 0 means no limit, and a limit above INT64_MAX is clamped to it. FMaxJumps 0 gives
  // INT64_MAX; 5 gives 5.
  FJumpsLeft = FMaxJumps == 0 || FMaxJumps > static_cast<uint64_t>(INT64_MAX)
                   ? INT64_MAX
                   : static_cast<int64_t>(FMaxJumps);
}

void TZorbelScriptExecutor::CallStackExhausted(int32_t ADepth) const {
  throw EZorbelScriptRuntimeError(
      fmt::format("maximum callstack size reached = {} / {}", ADepth, FMaxCallStack));
}

void TZorbelScriptExecutor::IncHeapSize(int32_t ASize) {
  TZSStackLockGuard lock(FStackLock);
  // The size grows before the test and stays grown after the throw. With a maximum of 100 and a
  // size of 90, adding 10 reaches 100 and fails with "100 / 100".
  FHeapSize += static_cast<uint32_t>(ASize);
  if (FHeapSize >= FMaxHeapSize) {
    throw EZorbelScriptRuntimeError(
        fmt::format("maximum heapsize reached = {} / {}", FHeapSize, FMaxHeapSize));
  }
}

void TZorbelScriptExecutor::DecHeapSize(int32_t ASize) {
  TZSStackLockGuard lock(FStackLock);
  // The counter is unsigned and has no floor, so each decrement must match an earlier increment of
  // the same size.
  FHeapSize -= static_cast<uint32_t>(ASize);
}

std::string TZorbelScriptExecutor::ToJSON() const {
  // The public properties, described once for the JSON routine.
  static const bool described = [] {
    Rtl::BindClass<TZorbelScriptExecutor>("Zorbel.Script.Executor.TZorbelScriptExecutor")
        .Property("Compiler", &TZorbelScriptExecutor::Compiler)
        .Property("Context", &TZorbelScriptExecutor::Context)
        .Property("MaxStackSize", &TZorbelScriptExecutor::MaxStackSize,
                  &TZorbelScriptExecutor::SetMaxStackSize)
        .Property("MaxCallStack", &TZorbelScriptExecutor::MaxCallStack,
                  &TZorbelScriptExecutor::SetMaxCallStack)
        .Property("MaxHeapSize", &TZorbelScriptExecutor::MaxHeapSize,
                  &TZorbelScriptExecutor::SetMaxHeapSize);
    return true;
  }();
  (void)described;
  return Rtl::PropertiesToJSON(*this);
}

}  // namespace Zorbel
