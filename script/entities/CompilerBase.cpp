/*
 * Supplies the base compiler's defaults (no protocol, no source map, no constant evaluation) and
 * the nesting guard's depth check.
 */
#include "script/entities/CompilerBase.h"

#include "rtl/system/Exceptions.h"
#include "script/entities/EntityErrors.h"

namespace Zorbel {

TZorbelScriptCompilerBase::TNestingGuard::TNestingGuard(TZorbelScriptCompilerBase& ACompiler,
                                                        const TZorbelScriptEntity& AEntity)
    : FCompiler(ACompiler) {
  // The count is raised before the test and lowered again when the limit is passed, because a
  // throwing constructor never runs the destructor that would undo it. Depth 500 passes; 501
  // throws.
  if (++FCompiler.FNesting <= MaxNestingDepth) return;
  --FCompiler.FNesting;
  throw EZorbelScriptCompilerException::CreateFmt(&AEntity, "nesting deeper than %d levels",
                                                  MaxNestingDepth);
}

void TZorbelScriptCompilerBase::AddToProtocol(const std::string&, const std::string&,
                                              const std::string&, TTokenPoint) {}

Rtl::TValue TZorbelScriptCompilerBase::EvaluateConstant(TZorbelScriptEntity&) {
  throw Rtl::Exception("constant expressions cannot be evaluated here");
}

void TZorbelScriptCompilerBase::MarkSource(int64_t, const TZorbelScriptEntity&) {}

}  // namespace Zorbel
