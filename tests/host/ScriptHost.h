#pragma once
// A small host: it registers the host types, compiles a program text and runs it, collecting what
// the script writes.
#include <memory>
#include <string>
#include <string_view>

#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/executor/Zorbel.Script.Executor.h"
#include "script/parser/ParserSettings.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel::Testing {

class TScriptHost {
 public:
  TScriptHost();
  ~TScriptHost();

  // Compiles ASource and runs it on a fresh executor; the text the script wrote.
  std::string Run(std::string_view ASource, bool AKeepAlive = false);
  // The message of the error compiling or running ASource raises; "no error" when it runs.
  std::string Error(std::string_view ASource);

  TZorbelScriptExecutor& Executor() { return *FExecutor; }
  // The host types of the runs that follow; a test may register more.
  TZorbelScriptParserSettings& Settings() { return FSettings; }
  // Drops the executor of the last run (and with it what it kept alive).
  void ResetExecutor() { FExecutor.reset(); }
  // The output collected since the last Run.
  static std::string& Output();
  // A program that uses the host's unit: ADeclarations, then a Main with the variables
  // AVariables and the statements AStatements, which the main block calls.
  static std::string MainProgram(std::string_view ADeclarations, std::string_view AVariables,
                                 std::string_view AStatements);

 private:
  TZorbelScriptParserSettings FSettings;
  std::unique_ptr<TZorbelScriptParserDelphi> FParser;
  std::unique_ptr<TZorbelScriptCompiler> FCompiler;
  std::unique_ptr<TZorbelScriptExecutor> FExecutor;
  TZorbelScriptIOHandlerClass FSavedIO;
};

}  // namespace Zorbel::Testing
