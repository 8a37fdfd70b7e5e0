#include "script/entities/CompilerBase.h"

#include "rtl/Exceptions.h"

namespace Zorbel {

void TZorbelScriptCompilerBase::AddToProtocol(const std::string&, const std::string&,
                                              const std::string&, TTokenPoint) {}

Rtl::TValue TZorbelScriptCompilerBase::EvaluateConstant(TZorbelScriptEntity&) {
  throw Rtl::Exception("constant expressions cannot be evaluated here");
}

void TZorbelScriptCompilerBase::MarkSource(int64_t, const TZorbelScriptEntity&) {}

}  // namespace Zorbel
