// Parsing decisions that set this grammar apart, and the limits that keep bad input harmless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/GrammarTestSupport.h"

namespace Zorbel {
namespace {

using Testing::Parse;

// Counts the type declarations and routine headings a parse recognises.
class TDeclarationCounter : public TqpSimplePasPar {
 public:
  int Types = 0;
  int Statements = 0;
  int MessagesNotSupported = 0;

 protected:
  // Counts before delegating, so every declaration or statement the base rule reaches is included,
  // nested ones too.
  void TypeDeclaration() override {
    ++Types;
    TqpSimplePasPar::TypeDeclaration();
  }
  void Statement() override {
    ++Statements;
    TqpSimplePasPar::Statement();
  }
};

TEST(Files, HeaderLessTextsPassOverTokensThatStartNothing) {
  TDeclarationCounter parser;
  // Stray tokens (")", "]", "begin end.", a string and a number) are passed over without a
  // problem. Only "x := 1" and "y := 2" count as statements.
  const Testing::TParseOutcome outcome = Parse(parser, "x := 1; ) ] begin end. 'text' 42; y := 2;");
  EXPECT_EQ(outcome.Problem, std::nullopt);
  EXPECT_TRUE(outcome.ReachedEnd);
  EXPECT_EQ(parser.Statements, 2);
}

TEST(Files, ProgramParametersAndInterfaceOnly) {
  EXPECT_EQ(Parse("program P(Input, Output); begin end.").Problem, std::nullopt);
  TqpSimplePasPar parser;
  // In interface-only mode parsing stops after the program heading, leaving ";" as the current
  // token. The rest is never read.
  parser.SetInterfaceOnly(true);
  const Testing::TParseOutcome outcome = Parse(parser, "program P(Input); this is not parsed");
  EXPECT_EQ(outcome.Problem, std::nullopt);
  EXPECT_EQ(parser.Lexer()->Token(), ";");

  TqpSimplePasPar unitParser;
  unitParser.SetInterfaceOnly(true);
  EXPECT_EQ(Parse(unitParser, "unit U; interface procedure P; implementation garbage").Problem,
            std::nullopt);
  // For a unit, interface-only parsing stops on the implementation keyword, so the text after it
  // is never checked.
  EXPECT_EQ(unitParser.Lexer()->TokenID(), ptImplementation);
}

TEST(Types, GenericDeclarationFollowedDirectlyByEqual) {
  TDeclarationCounter parser;
  // ">=" straight after the type parameters must still be split into ">" and "=". Both
  // declarations are counted.
  EXPECT_EQ(Parse(parser, "program P; type TPair<K, V>= record end; TList<T>=class end; begin end.")
                .Problem,
            std::nullopt);
  EXPECT_EQ(parser.Types, 2);
}

TEST(Types, SectionEndsAtANameWithoutEqual) {
  TDeclarationCounter parser;
  // 'x' is not followed by '=': the type section ends and the statement part must begin there.
  EXPECT_EQ(Parse(parser, "program P; type T = Integer; x begin end.").Problem,
            "1:30 'Begin' expected found 'x'");
  EXPECT_EQ(parser.Types, 1);
  EXPECT_EQ(Parse("type T = Integer; x := 1;").Problem, std::nullopt);
}

TEST(Types, RecordFollowedBySemicolonEndsThere) {
  EXPECT_EQ(Parse("program P; type R = record; S = record x: Integer end; begin end.").Problem,
            std::nullopt);
}

TEST(Statements, SemicolonIsOptionalBeforeClosingWords) {
  // A semicolon may come right before end, until, except, finally, else or finalization, or may be
  // left out.
  for (const char* source :
       {"program P; begin a end.", "program P; begin a; end.",
        "program P; begin repeat a until b; repeat a; until b end.",
        "program P; begin try a except b end; try a; finally b; end end.",
        "program P; begin if a then b else c end.",
        "program P; begin case x of 1: a; 2: b else c; d end end.",
        "unit U; interface implementation initialization a finalization b end."})
    EXPECT_EQ(Parse(source).Problem, std::nullopt) << source;
}

TEST(Statements, ForInAndForVar) {
  EXPECT_EQ(Parse("program P; begin for x in list do a; for var i := 1 to n do b end.").Problem,
            std::nullopt);
  EXPECT_EQ(Parse("program P; begin for var i: Integer := n downto 1 do end.").Problem,
            std::nullopt);
}

TEST(Statements, WriteFormatWidthsInsideBrackets) {
  // Width and precision after ":" are accepted in call arguments, also inside an extra pair of
  // brackets.
  EXPECT_EQ(Parse("program P; begin WriteLn(x:10:2, y:3) end.").Problem, std::nullopt);
  EXPECT_EQ(Parse("program P; begin f((x:1)) end.").Problem, std::nullopt);
}

TEST(Expressions, GenericInstantiationOrComparison) {
  // After "<", the parser must decide between type arguments and a comparison. Each case here must
  // parse either way without a problem.
  for (const char* source :
       {"x := TList<Integer>.Create;", "x := a < b;", "x := a < (b + c);",
        "if (a < b) and (c > d) then;", "x := Foo<Bar<Integer>>(1);", "x := a <> b;"})
    EXPECT_EQ(Parse(source).Problem, std::nullopt) << source;
}

TEST(Directives, UnsupportedDirectiveIsReportedOnceThenPassedOver) {
  TqpSimplePasPar parser;
  std::vector<std::string> messages;
  parser.SetOnMessage([&messages](Rtl::TObject*, TMessageEventType type, const std::string& text,
                                  std::int32_t x, std::int32_t y) {
    // Located takes the line first, then the column. {$R+} sits at 1:18 and {$MODE x} at 1:40.
    // {$IFDEF}/{$ENDIF} produce no message. ptNull afterwards shows the parse reached the end of
    // the text.
    messages.push_back((type == meNotSupported ? "not supported " : "error ") +
                       Testing::Located(y, x, text));
  });
  parser.Run("", "program P; begin {$R+} x := {$IFDEF NO}{$MODE x}{$ENDIF} 1 end.");
  EXPECT_EQ(messages,
            (std::vector<std::string>{"not supported 1:18 Currently not supported {$R+}",
                                      "not supported 1:40 Currently not supported {$MODE x}"}));
  EXPECT_EQ(parser.Lexer()->TokenID(), ptNull);
}

TEST(Directives, LongRunsOfDirectivesDoNotNestCalls) {
  std::string source = "program P; begin\n";
  // Each of the 100000 lines has four directives, and only {$R+} is reported, once per line. The
  // parse must still reach the end of the text.
  for (int i = 0; i < 100000; ++i) source += "{$R+}{$IFDEF X}{$ENDIF}{$DEFINE Y}\n";
  source += "end.";
  TqpSimplePasPar parser;
  int reported = 0;
  parser.SetOnMessage([&reported](Rtl::TObject*, TMessageEventType, const std::string&,
                                  std::int32_t, std::int32_t) { ++reported; });
  parser.Run("", source);
  EXPECT_EQ(reported, 100000);
  EXPECT_EQ(parser.Lexer()->TokenID(), ptNull);
}

TEST(Limits, DeepNestingEndsWithASyntaxError) {
  const int depth = 10000;
  const std::string brackets =
      "x := " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
  std::string blocks = "program P; ";
  for (int i = 0; i < depth; ++i) blocks += "begin ";
  const std::string minuses = "x := " + std::string(depth, '-') + "1;";
  std::string routines = "program P; ";
  for (int i = 0; i < depth; ++i) routines += "procedure Q; ";
  std::string types = "type T = ";
  for (int i = 0; i < depth; ++i) types += "array of ";
  std::string dots = "procedure ";
  for (int i = 0; i < depth; ++i) dots += "A.";
  // Six sources each nest 10000 levels: brackets, unclosed begins, minus signs, procedure
  // headings, "array of" and dotted names. Every one must stop with the fatal 500-level message
  // rather than run on.
  for (const std::string& source :
       {brackets, blocks, minuses, routines, types + "Integer;", dots}) {
    const Testing::TParseOutcome outcome = Parse(source);
    ASSERT_TRUE(outcome.Problem.has_value());
    EXPECT_NE(outcome.Problem->find("fatal: nesting deeper than 500 levels"), std::string::npos)
        << *outcome.Problem;
  }
}

TEST(Limits, NestingWithinTheLimitIsAccepted) {
  const int depth = 100;
  // 100 brackets, and 100 levels of begin with an if inside, stay under the 500 limit.
  EXPECT_EQ(Parse("x := " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";").Problem,
            std::nullopt);
  std::string blocks = "program P; ";
  for (int i = 0; i < depth; ++i) blocks += "begin if a then ";
  blocks += "x := 1";
  for (int i = 0; i < depth; ++i) blocks += " end";
  EXPECT_EQ(Parse(blocks + ".").Problem, std::nullopt);
}

// Every '<' starts a look-ahead parse for generic arguments that itself meets '<'; bounded
// look-ahead keeps this linear (unbounded, it would not finish).
TEST(Limits, ChainsOfComparisonsStayCheap) {
  std::string source = "x := a0";
  // 4999 comparisons in a row, then 5000 unclosed "<TB", must both parse without a problem.
  for (int i = 1; i < 5000; ++i) source += " < a" + std::to_string(i);
  EXPECT_EQ(Parse(source + ";").Problem, std::nullopt);
  std::string generics = "x := TA";
  for (int i = 0; i < 5000; ++i) generics += "<TB";
  EXPECT_EQ(Parse(generics + ";").Problem, std::nullopt);
}

TEST(Tokens, LastNoJunkRecordsTheCurrentToken) {
  TqpSimplePasPar parser;
  Parse(parser, "program P; begin x := 1 { comment } end.");
  // The last token seen is the end of the text, at offset 40, which is the full length of the
  // source.
  EXPECT_EQ(parser.LastNoJunkLen(), 0);  // the end of the text
  EXPECT_EQ(parser.LastNoJunkPos(), 40);
}

}  // namespace
}  // namespace Zorbel
