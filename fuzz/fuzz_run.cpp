// Feeds arbitrary text through the whole pipeline: the parser facade, the compiler and the
// machine, with small limits (call depth, jumps) so that every program ends. Whatever the text,
// the run must end with output or an error and never crash, hang or leak.
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/streams/Streams.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/executor/Zorbel.Script.Executor.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"
#include "script/types/Zorbel.Script.Types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zorbel;
  // Script output goes nowhere.
  SetCurrentIOHandlerClass(nullptr);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TZorbelScriptParserDelphi parser;
    Rtl::TStringStream source(text);
    parser.LoadUnitFromStream(source, "fuzz.pas");
    TZorbelScriptCompiler compiler(&parser);
    compiler.SetOutputFileName({});
    compiler.Execute();
    TZorbelScriptExecutor executor(&compiler);
    executor.SetSourceMap(&compiler.SourceMap());
    executor.SetMaxCallStack(32);
    executor.SetMaxJumps(20000);
    executor.Run(compiler.ByteCode());
  } catch (const Rtl::Exception&) {
    // Syntax, building, compiling and run-time errors all end with a message.
  }
  return 0;
}
