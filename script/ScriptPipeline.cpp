#include "script/ScriptPipeline.h"

namespace Zorbel {

std::shared_ptr<TZorbelScriptParserDelphi> NewParser(const IZorbelScriptParserSettings& AEngine) {
  return std::make_shared<TZorbelScriptParserDelphi>(&AEngine);
}

std::shared_ptr<TZorbelScriptCompiler> NewCompiler(TZorbelScriptParser& AParser,
                                                   const std::string& AOutputFileName) {
  auto compiler = std::make_shared<TZorbelScriptCompiler>(&AParser);
  compiler->SetOutputFileName(AOutputFileName);
  return compiler;
}

std::unique_ptr<TZorbelScriptExecutor> NewExecutor(TZorbelScriptCompiler& ACompiler) {
  auto executor = std::make_unique<TZorbelScriptExecutor>(&ACompiler);
  executor->SetSourceMap(&ACompiler.SourceMap());
  return executor;
}

}  // namespace Zorbel
