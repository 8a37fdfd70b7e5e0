#pragma once
// The errors of building and compiling the entity tree. Both quote the place in the source they
// refer to: a parser error the position the parser facade is reading, a compiler error the
// position at which the failing entity was created. Both are script errors, whose place in a
// file the engine fills in.
#include <string>
#include <string_view>

#include "rtl/text/Format.h"
#include "script/bytecode/ScriptError.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

class TZorbelScriptParserBase;
class TZorbelScriptEntity;

class EZorbelScriptParserException : public EZorbelScriptError {
 public:
  // "<PARSER-ERROR>: file [Line: y, Col: x] - message". Without a parser facade there is no
  // position to quote: a plain error "EZorbelScriptParserException - invalid parser instance
  // supplied" is raised instead.
  EZorbelScriptParserException(const TZorbelScriptParserBase* AParser, std::string_view AMessage);

  // As the constructor, with AMessage formatted from AArgs ("unit %s redeclared").
  template <typename... Args>
  static EZorbelScriptParserException CreateFmt(const TZorbelScriptParserBase* AParser,
                                                std::string_view AMessage, const Args&... AArgs) {
    return EZorbelScriptParserException(AParser, Rtl::Format(AMessage, AArgs...));
  }
};

class EZorbelScriptCompilerException : public EZorbelScriptError {
 public:
  // "<COMPILER-ERROR>: file [Line: y, Col: x] - message" with the entity's unit and creation
  // position; without an entity the file is empty and the position (0, 0).
  EZorbelScriptCompilerException(const TZorbelScriptEntity* AEntity, std::string_view AMessage);

  template <typename... Args>
  static EZorbelScriptCompilerException CreateFmt(const TZorbelScriptEntity* AEntity,
                                                  std::string_view AMessage, const Args&... AArgs) {
    return EZorbelScriptCompilerException(AEntity, Rtl::Format(AMessage, AArgs...));
  }

  // The place the message quotes: the unit's lower-cased name and the position in its text.
  const std::string& UnitName() const { return FUnitName; }
  TTokenPoint Position() const { return FPosition; }

 private:
  std::string FUnitName;
  TTokenPoint FPosition;
};

}  // namespace Zorbel
