/*
 * Builds the messages of the two entity-tree error classes. A parser error quotes the file and
 * position the parser is reading now. A compiler error quotes the source file and creation
 * position of the failing entity, and also keeps them as fields.
 */
#include "script/entities/EntityErrors.h"

#include "script/entities/Entity.h"
#include "script/entities/ParserBase.h"

namespace Zorbel {
namespace {

std::string ParserMessage(const TZorbelScriptParserBase* AParser, std::string_view AMessage) {
  if (AParser == nullptr) {
    // This throws a plain exception of another type from inside the constructor, so no parser
    // exception is ever made without a parser.
    throw Rtl::Exception("EZorbelScriptParserException - invalid parser instance supplied");
  }
  const TTokenPoint position = AParser->CurrentCharPos();
  // Line comes before column, so position.Y is formatted first even though it is the second
  // coordinate.
  return Rtl::Format("<PARSER-ERROR>: %s [Line: %d, Col: %d] - %s", AParser->CurrentFile(),
                     position.Y, position.X, AMessage);
}

std::string CompilerMessage(const TZorbelScriptEntity* AEntity, std::string_view AMessage) {
  // Without an entity, the file is empty and the default TTokenPoint is quoted.
  const TTokenPoint position = AEntity != nullptr ? AEntity->CodePos() : TTokenPoint{};
  return Rtl::Format("<COMPILER-ERROR>: %s [Line: %d, Col: %d] - %s",
                     AEntity != nullptr ? AEntity->SourceFile() : std::string(), position.Y,
                     position.X, AMessage);
}

}  // namespace

EZorbelScriptParserException::EZorbelScriptParserException(const TZorbelScriptParserBase* AParser,
                                                           std::string_view AMessage)
    : EZorbelScriptError(ParserMessage(AParser, AMessage)) {}

// The unit name and position are stored apart from the text, so handlers can read them without
// parsing the message.
EZorbelScriptCompilerException::EZorbelScriptCompilerException(const TZorbelScriptEntity* AEntity,
                                                               std::string_view AMessage)
    : EZorbelScriptError(CompilerMessage(AEntity, AMessage)),
      FUnitName(AEntity != nullptr ? AEntity->SourceFile() : std::string()),
      FPosition(AEntity != nullptr ? AEntity->CodePos() : TTokenPoint{}) {}

}  // namespace Zorbel
