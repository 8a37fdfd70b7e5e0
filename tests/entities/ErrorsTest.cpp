// The message forms of the parser and compiler errors.
#include <gtest/gtest.h>

#include "EntityTestSupport.h"

namespace Zorbel::Testing {
namespace {

TEST(ParserErrorTest, QuotesTheFileAndPositionTheFacadeIsReading) {
  TTestParser parser;
  parser.File = "begin";
  parser.Pos = TTokenPoint{14, 3};
  EXPECT_EQ(EZorbelScriptParserException(&parser, "syntax error").Message(),
            "<PARSER-ERROR>: begin [Line: 3, Col: 14] - syntax error");
  const auto formatted = EZorbelScriptParserException::CreateFmt(
      &parser, "[%d, %d] syntax error - %s", 3, 14, "';' expected");
  EXPECT_EQ(formatted.Message(),
            "<PARSER-ERROR>: begin [Line: 3, Col: 14] - [3, 14] syntax error - ';' expected");
  // Placeholders in a message given without arguments are left alone.
  EXPECT_EQ(EZorbelScriptParserException(&parser, "100% wrong").Message(),
            "<PARSER-ERROR>: begin [Line: 3, Col: 14] - 100% wrong");
}

TEST(ParserErrorTest, WithoutFacadeAPlainErrorIsRaisedInstead) {
  try {
    throw EZorbelScriptParserException(nullptr, "lost");
  } catch (const EZorbelScriptParserException&) {
    FAIL() << "no parser error can be made without a facade";
  } catch (const Rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "EZorbelScriptParserException - invalid parser instance supplied");
  }
}

TEST(CompilerErrorTest, QuotesTheUnitAndCreationPositionOfTheEntity) {
  TTestParser parser;
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("Geometry");
  parser.Pos = TTokenPoint{5, 21};
  auto* statement = AddChild<TZorbelScriptStatement>(*unit);
  parser.Pos = TTokenPoint{1, 1};  // later positions do not matter
  EXPECT_EQ(EZorbelScriptCompilerException(statement, "invalid syntax in if-statement").Message(),
            "<COMPILER-ERROR>: geometry [Line: 21, Col: 5] - invalid syntax in if-statement");
  EXPECT_EQ(
      EZorbelScriptCompilerException::CreateFmt(statement, "variable type for %s not set", "x")
          .Message(),
      "<COMPILER-ERROR>: geometry [Line: 21, Col: 5] - variable type for x not set");
  EXPECT_EQ(EZorbelScriptCompilerException(nullptr, "no entity").Message(),
            "<COMPILER-ERROR>:  [Line: 0, Col: 0] - no entity");
}

// A member of the System unit declared while a script is read carries the script's position:
// the error names the script's unit with it (the System unit has no text to point into).
TEST(CompilerErrorTest, QuotesTheUnitWhoseTextWasReadWhenTheEntityWasMade) {
  TTestParser parser;
  auto* script = parser.AddUnit<TZorbelScriptProgram>("Shapes");
  parser.Reading = script;
  parser.Pos = TTokenPoint{12, 7};
  auto* routine = AddNamed<TZorbelScriptMethod>(*parser.SystemUnit(), "ToChar", true);
  parser.Reading = nullptr;
  EXPECT_EQ(routine->GetUnit(), parser.SystemUnit());
  EXPECT_EQ(routine->SourceUnit(), script);
  EXPECT_EQ(EZorbelScriptCompilerException(routine->ResultValue(), "type not set").Message(),
            "<COMPILER-ERROR>: shapes [Line: 7, Col: 12] - type not set");
  const EZorbelScriptCompilerException error(routine, "type not set");
  EXPECT_EQ(error.UnitName(), "shapes");
  EXPECT_EQ(error.Position(), (TTokenPoint{12, 7}));
}

}  // namespace
}  // namespace Zorbel::Testing
