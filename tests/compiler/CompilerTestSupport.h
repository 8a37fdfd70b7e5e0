#pragma once
// Compiles a program text with the parser facade and the compiler, and shows the code of its
// routines as the disassembler lists it.
#include <memory>
#include <string>
#include <string_view>

#include "rtl/streams/Streams.h"
#include "script/bytecode/Disassembler.h"
#include "script/compiler/Zorbel.Script.Compiler.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel::Testing {

class TCompiled {
 public:
  explicit TCompiled(std::string_view ASource) : FCompiler(&FParser) {
    Rtl::TStringStream stream{std::string(ASource)};
    FParser.LoadUnitFromStream(stream, "test.pas");
    FCompiler.SetOutputFileName({});
    FCompiler.Execute();
  }

  TZorbelScriptParserDelphi& Parser() { return FParser; }
  TZorbelScriptCompiler& Compiler() { return FCompiler; }
  PZSUnit ProgramUnit() const { return FCompiler.Program()->GetProgramUnit(); }

  // The routine of the program unit named AName.
  PZSFunc Routine(std::string_view AName) const {
    for (const auto& symbol : ProgramUnit()->Symbols) {
      if (symbol->Kind() == zsFunc && symbol->GetNameStr() == AName) {
        return static_cast<PZSFunc>(symbol.get());
      }
    }
    return nullptr;
  }
  // The listing of the routine's code (without the names the program gives the operands).
  std::string Code(std::string_view AName) const {
    const PZSFunc routine = Routine(AName);
    return routine != nullptr && routine->Code ? DisassembleCode(routine->Code->Bytes(), "")
                                               : "<no routine " + std::string(AName) + ">";
  }

 private:
  TZorbelScriptParserDelphi FParser;
  TZorbelScriptCompiler FCompiler;
};

// The message of the error compiling ASource raises; "no error" when it compiles.
inline std::string CompileError(std::string_view ASource) {
  try {
    TCompiled compiled(ASource);
  } catch (const Rtl::Exception& error) {
    return error.Message();
  }
  return "no error";
}

}  // namespace Zorbel::Testing
