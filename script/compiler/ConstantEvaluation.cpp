// Constant expressions evaluated while compiling: the expression is compiled by a compiler of its
// own into a bare block, which a machine of its own runs.
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/entities/Zorbel.Script.Entities.h"
#include "script/executor/Zorbel.Script.Executor.h"

namespace Zorbel {

Rtl::TValue TZorbelScriptCompiler::EvaluateConstant(TZorbelScriptEntity& AExpression) {
  // Without a program only literals and operators compile; a reference to a declared entity
  // fails there.
  TZorbelScriptCompiler compiler(nullptr);
  compiler.Prepare();
  TZSCode block;
  const auto current = compiler.Enter(&TZorbelScriptCompilationContext::CurrentBlock, &block);
  AExpression.Compile(compiler, block.Block.Buffer.get());
  TZorbelScriptExecutor executor(&compiler);
  return executor.Eval(*block.Block.Buffer);
}

}  // namespace Zorbel
