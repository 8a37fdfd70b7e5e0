#pragma once
// What entities need from the compiler that compiles them. Code generation lives in the entities
// (each class writes its own records and instructions); the compiler hands them:
// - the identity of the running pass, so that an entity is compiled at most once per pass
//   (TZorbelScriptEntity::Compile);
// - the compilation context: the records that receive new symbols and the block that receives
//   instructions. Every entity that changes a field restores it when it is done, also when it
//   fails; Enter makes that a scope;
// - the protocol, the evaluation of constant expressions and the recording of where in the
//   source each instruction comes from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/system/Guid.h"
#include "rtl/values/Object.h"
#include "rtl/values/Value.h"
#include "script/bytecode/SourceMap.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

class TZorbelScriptEntity;

// The jumps of the break and continue statements of one loop, written before their targets are
// known and patched by the loop: break to its end, continue to where the next round starts.
struct TZorbelScriptLoopJumps {
  std::vector<int64_t> Breaks;
  std::vector<int64_t> Continues;
};

struct TZorbelScriptCompilationContext {
  PZSProgram Program = nullptr;
  PZSUnit CurrentUnit = nullptr;
  PZSInterface CurrentIntf = nullptr;
  PZSClass CurrentClass = nullptr;
  PZSStruct CurrentStruct = nullptr;
  PZSFunc CurrentFunc = nullptr;
  PZSCode CurrentBlock = nullptr;
  // The jumps of the Exit statements of the routine body being compiled, patched to its end;
  // none at unit level, where Exit returns from the block.
  std::vector<int64_t>* ExitJumps = nullptr;
  // The jumps of the innermost loop being compiled, which is the loop the break and continue
  // statements inside it leave; none outside loops.
  TZorbelScriptLoopJumps* LoopJumps = nullptr;
  // How the source map knows CurrentBlock: the function or unit whose block it is. None for a
  // block of its own, such as a constant being evaluated.
  std::optional<TZSBlockKey> CurrentBlockKey;
  // True while the arguments of a call are compiled.
  bool AutoCastMode = false;
};

class TZorbelScriptCompilerBase : public Rtl::TObject {
 public:
  // A new identity for every compilation pass.
  virtual const Rtl::TGUID& State() const = 0;

  const TZorbelScriptCompilationContext& Context() const { return FContext; }
  PZSProgram _Program() const { return FContext.Program; }
  PZSUnit CurrentUnit() const { return FContext.CurrentUnit; }
  PZSInterface CurrentIntf() const { return FContext.CurrentIntf; }
  PZSClass CurrentClass() const { return FContext.CurrentClass; }
  PZSStruct CurrentStruct() const { return FContext.CurrentStruct; }
  PZSFunc CurrentFunc() const { return FContext.CurrentFunc; }
  PZSCode CurrentBlock() const { return FContext.CurrentBlock; }
  std::vector<int64_t>* ExitJumps() const { return FContext.ExitJumps; }
  TZorbelScriptLoopJumps* LoopJumps() const { return FContext.LoopJumps; }
  bool AutoCastMode() const { return FContext.AutoCastMode; }

  // Sets one field of the context until the returned scope ends:
  //   const auto unit = ACompiler.Enter(&TZorbelScriptCompilationContext::CurrentUnit, record);
  template <typename T>
  class TContextScope {
   public:
    TContextScope(T& AField, T AValue) : FField(AField), FSaved(AField) { AField = AValue; }
    ~TContextScope() { FField = FSaved; }
    TContextScope(const TContextScope&) = delete;
    TContextScope& operator=(const TContextScope&) = delete;

   private:
    T& FField;
    T FSaved;
  };
  template <typename T>
  [[nodiscard]] TContextScope<T> Enter(T TZorbelScriptCompilationContext::*AField, T AValue) {
    return TContextScope<T>(FContext.*AField, AValue);
  }
  // Makes ABlock, known to the source map as AKey, the block that receives instructions until
  // the returned scope ends.
  struct TBlockScope {
    TContextScope<PZSCode> Block;
    TContextScope<std::optional<TZSBlockKey>> Key;
  };
  [[nodiscard]] TBlockScope EnterBlock(PZSCode ABlock, const TZSBlockKey& AKey) {
    return {
        Enter(&TZorbelScriptCompilationContext::CurrentBlock, ABlock),
        Enter(&TZorbelScriptCompilationContext::CurrentBlockKey, std::optional<TZSBlockKey>(AKey))};
  }

  // How deep the entities being compiled may nest. Code generation recurses into the operands
  // and statements an entity holds, so deeper trees would exhaust the native stack; the
  // grammar's own limit keeps bracketed and nested source below this, the long operator chains
  // it reads in loops are written without recursion, and anything else this deep is refused.
  static constexpr int MaxNestingDepth = 500;

  // Counts one level of nesting until the scope ends; beyond MaxNestingDepth a compiler error at
  // AEntity, "nesting deeper than 500 levels".
  class TNestingGuard {
   public:
    TNestingGuard(TZorbelScriptCompilerBase& ACompiler, const TZorbelScriptEntity& AEntity);
    ~TNestingGuard() { --FCompiler.FNesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

   private:
    TZorbelScriptCompilerBase& FCompiler;
  };

  // One protocol line per declaration compiled; a compiler that keeps no protocol ignores it.
  virtual void AddToProtocol(const std::string& ASig, const std::string& AMessage,
                             const std::string& ASourceFile, TTokenPoint ACodePos);
  // The value of the constant expression AExpression, evaluated now (by a compiler and a machine
  // of their own). Fails when the compiler cannot evaluate.
  virtual Rtl::TValue EvaluateConstant(TZorbelScriptEntity& AExpression);
  // Records that the instruction at APosition of the current block was written for AEntity, so
  // that an error raised by it can name the place in the source.
  virtual void MarkSource(int64_t APosition, const TZorbelScriptEntity& AEntity);

 protected:
  // The driver starts every pass from a clean context.
  TZorbelScriptCompilationContext& MutableContext() { return FContext; }

 private:
  TZorbelScriptCompilationContext FContext;
  int FNesting = 0;
};

}  // namespace Zorbel
