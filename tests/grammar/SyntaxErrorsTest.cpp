// Broken sources: the kind of error, its message and its position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/GrammarTestSupport.h"

namespace Zorbel {
namespace {

// One case for the parameterised suite: a source and the first problem Testing::Parse should
// report for it, in the same "Y:X" form that Located builds.
struct TErrorCase {
  std::string Source;
  std::string Problem;  // "Y:X message"
};

// Googletest finds this PrintTo through argument-dependent lookup and uses it to print the
// parameter, so a failing case is shown by its source text rather than as raw bytes.
void PrintTo(const TErrorCase& ACase, std::ostream* AStream) { *AStream << ACase.Source; }

// The fixture adds nothing. Each INSTANTIATE_TEST_SUITE_P below adds one named group of cases to
// the same test.
class SyntaxErrors : public testing::TestWithParam<TErrorCase> {};

TEST_P(SyntaxErrors, ReportTheFirstProblem) {
  // Only the first problem is compared, since Parse's handler throws on the first message and ends
  // the run.
  EXPECT_EQ(Testing::Parse(GetParam().Source).Problem, GetParam().Problem);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SyntaxErrors,
    testing::Values(
        TErrorCase{"program X; begin x := ; end.", "1:23 'Identifier' expected found ';'"},
        TErrorCase{"program X; begin x := a + ; end.", "1:27 'Identifier' expected found ';'"},
        // Exit and Halt take no argument.
        TErrorCase{"program X; begin Exit(5); end.", "1:22 'SemiColon' expected found '('"},
        TErrorCase{"program X; begin Halt(1) end.", "1:22 'SemiColon' expected found '('"},
        // The 'as' cast ends a simple expression.
        TErrorCase{"program X; begin a := x as T + y; end.", "1:30 'SemiColon' expected found '+'"},
        // Write-format widths only inside round brackets.
        TErrorCase{"program X; begin y := x:10; end.", "1:24 'SemiColon' expected found ':'"},
        TErrorCase{"program X; begin a := 1 b := 2 end.", "1:25 'SemiColon' expected found 'b'"},
        TErrorCase{"program X; begin try a; end; end.", "1:25 InvalidTryStatement found end"},
        TErrorCase{"program X; begin for i = 1 to 2 do; end.", "1:24 InvalidForStatement found ="},
        TErrorCase{"program X; begin for i := 1 do a; end.", "1:29 InvalidForStatement found do"},
        TErrorCase{"program X; begin 5; end.", "1:18 InvalidLabeledStatement found 5"},
        TErrorCase{"program X; begin case x of 1: a 2: b end; end.",
                   "1:33 'End' expected found '2'"},
        TErrorCase{"program X; begin if a b; end.", "1:23 'Then' expected found 'b'"},
        TErrorCase{"program X; begin while a x; end.", "1:26 'Do' expected found 'x'"},
        TErrorCase{"program X; begin repeat a; end.", "1:28 'Until' expected found 'end'"},
        TErrorCase{"program X;\nbegin\n  x := (1 + 2;\nend.",
                   "3:14 'RoundClose' expected found ';'"}));

// The "fatal:" cases come from an ESyntaxError raised at the end of the text, not from the
// handler. Their column is one past the last character: "program X; begin end" has 20 characters,
// so 'Point' is reported at 1:21.
INSTANTIATE_TEST_SUITE_P(
    Declarations, SyntaxErrors,
    testing::Values(
        TErrorCase{"program X; var a: ; begin end.", "1:19 InvalidTypeKind found ;"},
        TErrorCase{"program X; type T = array[1..2] of ; begin end.",
                   "1:36 InvalidTypeKind found ;"},
        TErrorCase{"program X; type T = packed Integer; begin end.",
                   "1:28 InvalidStructuredType found Integer"},
        TErrorCase{"program X; const A; begin end.", "1:19 InvalidConstantDeclaration found ;"},
        TErrorCase{"program X; resourcestring S = 5; begin end.", "1:31 InvalidCharString found 5"},
        TErrorCase{"program X; label ; begin end.", "1:18 InvalidLabelId found ;"},
        TErrorCase{"program X; class X; begin end.",
                   "1:18 InvalidProcedureDeclarationSection found X"},
        TErrorCase{"program X; type T = class class begin end; begin end.",
                   "1:33 InvalidClassMethodHeading found begin"},
        TErrorCase{"program X; type T = class class X; end; begin end.",
                   "1:33 'Operator' expected found 'X'"},
        TErrorCase{"program X; type T = class procedure; end; begin end.",
                   "1:36 'Identifier' expected found ';'"},
        TErrorCase{"program X; type T = procedure: Integer; begin end.",
                   "1:30 'SemiColon' expected found ':'"},
        TErrorCase{"program X; procedure P(a Integer); begin end; begin end.",
                   "1:26 'Colon' expected found 'Integer'"},
        TErrorCase{"unit U; interface begin end.", "1:19 'Implementation' expected found 'begin'"},
        TErrorCase{"unit U; interface implementation",
                   "1:33 fatal: 'End' expected found 'end of file'"},
        TErrorCase{"program X; begin end", "1:21 fatal: 'Point' expected found 'end of file'"},
        TErrorCase{"program X; begin", "1:17 fatal: 'End' expected found 'end of file'"}));

// Directive messages reach the handler with type meNotSupported, so Parse puts "not supported: "
// before them. The third case reports {$R res.res} at column 24 even though it lies between
// {$IFDEF NO} and {$ENDIF}.
INSTANTIATE_TEST_SUITE_P(
    Directives, SyntaxErrors,
    testing::Values(TErrorCase{"program X; begin {$R+} end.",
                               "1:18 not supported: Currently not supported {$R+}"},
                    TErrorCase{"program X; begin\n  {$IFOPT R+} {$ENDIF} end.",
                               "2:3 not supported: Currently not supported {$IFOPT R+}"},
                    // Directive events are called in skipped source too.
                    TErrorCase{"program X; {$IFDEF NO} {$R res.res} {$ENDIF} begin end.",
                               "1:24 not supported: Currently not supported {$R res.res}"}));

// Every named error, reported by the rule that owns it when that rule meets a wrong token.
class TRuleProbe : public TqpSimplePasPar {
 public:
  using TqpSimplePasPar::AccessSpecifier;
  using TqpSimplePasPar::AdditiveOperator;
  using TqpSimplePasPar::CharString;
  using TqpSimplePasPar::ClassMethodHeading;
  using TqpSimplePasPar::ConstantDeclaration;
  using TqpSimplePasPar::ConstSection;
  using TqpSimplePasPar::DeclarationSection;
  using TqpSimplePasPar::Directive16Bit;
  using TqpSimplePasPar::DirectiveBinding;
  using TqpSimplePasPar::DirectiveCalling;
  using TqpSimplePasPar::EmptyStatement;
  using TqpSimplePasPar::ExpectedEx;
  using TqpSimplePasPar::ExportedHeading;
  using TqpSimplePasPar::ForStatement;
  using TqpSimplePasPar::InlineConstSection;
  using TqpSimplePasPar::InterfaceDeclaration;
  using TqpSimplePasPar::InterfaceType;
  using TqpSimplePasPar::LabeledStatement;
  using TqpSimplePasPar::LabelId;
  using TqpSimplePasPar::MethodKind;
  using TqpSimplePasPar::MultiplicativeOperator;
  using TqpSimplePasPar::Number;
  using TqpSimplePasPar::ObjectMethodHeading;
  using TqpSimplePasPar::OrdinalIdentifier;
  using TqpSimplePasPar::ParameterFormal;
  using TqpSimplePasPar::ProceduralDirective;
  using TqpSimplePasPar::ProceduralType;
  using TqpSimplePasPar::ProcedureDeclarationSection;
  using TqpSimplePasPar::RealIdentifier;
  using TqpSimplePasPar::RelativeOperator;
  using TqpSimplePasPar::StatementList;
  using TqpSimplePasPar::StorageSpecifier;
  using TqpSimplePasPar::StringIdentifier;
  using TqpSimplePasPar::StructuredType;
  using TqpSimplePasPar::TryStatement;
  using TqpSimplePasPar::TypeKind;
  using TqpSimplePasPar::VariantIdentifier;
  using TqpSimplePasPar::VarSection;

  // Runs ARule on the text and returns its first message.
  std::string Probe(void (TRuleProbe::*ARule)(), std::string_view ASource) {
    // Probe's handler returns instead of throwing, so the rule keeps going after a report. Only
    // the text is kept, without the position or the message type.
    std::string message;
    SetOnMessage([&message](Rtl::TObject*, TMessageEventType, const std::string& text, std::int32_t,
                            std::int32_t) {
      // Later messages from the same run are ignored, so the result is the first report.
      if (message.empty()) message = text;
    });
    // The lexer is pointed at this text alone, so the rule runs without any program or unit rule
    // around it.
    Lexer()->SetOrigin(ASource);
    (this->*ARule)();
    // An empty string means the rule reported nothing.
    return message;
  }
};

// Each case pairs a rule with a text it cannot accept and compares the first message text, which
// carries no position.
TEST(NamedErrors, AreReportedByTheirRules) {
  struct TCase {
    // A pointer to a member rule taking no arguments, so that Probe can run any of the rules made
    // public above.
    void (TRuleProbe::*Rule)();
    const char* Source;
    const char* Message;
  };
  // The named error belongs to the rule that checks the token, which is not always the rule
  // called. StatementList on "5 ;" reports InvalidLabeledStatement, InlineConstSection reports
  // InvalidConstSection, MethodKind reports InvalidProcedureMethodDeclaration, and
  // ObjectMethodHeading reports InvalidMethodHeading.
  const std::vector<TCase> cases{
      {&TRuleProbe::AdditiveOperator, "*", "InvalidAdditiveOperator found *"},
      {&TRuleProbe::AccessSpecifier, "x", "InvalidAccessSpecifier found x"},
      {&TRuleProbe::CharString, "5", "InvalidCharString found 5"},
      {&TRuleProbe::ClassMethodHeading, "begin", "InvalidClassMethodHeading found begin"},
      {&TRuleProbe::ConstantDeclaration, "A;", "InvalidConstantDeclaration found ;"},
      {&TRuleProbe::ConstSection, "var", "InvalidConstSection found var"},
      {&TRuleProbe::InlineConstSection, "var", "InvalidConstSection found var"},
      {&TRuleProbe::DeclarationSection, "begin", "InvalidDeclarationSection found begin"},
      {&TRuleProbe::Directive16Bit, "cdecl", "InvalidDirective16Bit found cdecl"},
      {&TRuleProbe::DirectiveBinding, "cdecl", "InvalidDirectiveBinding found cdecl"},
      {&TRuleProbe::DirectiveCalling, "virtual", "InvalidDirectiveCalling found virtual"},
      {&TRuleProbe::ExportedHeading, "var", "InvalidExportedHeading found var"},
      {&TRuleProbe::ForStatement, "for i := 1 step", "InvalidForStatement found step"},
      {&TRuleProbe::InterfaceDeclaration, "begin", "InvalidInterfaceDeclaration found begin"},
      {&TRuleProbe::InterfaceType, "class end", "InvalidInterfaceType found class"},
      {&TRuleProbe::LabelId, "'x'", "InvalidLabelId found 'x'"},
      {&TRuleProbe::LabeledStatement, "'x'", "InvalidLabeledStatement found 'x'"},
      {&TRuleProbe::ObjectMethodHeading, "property", "InvalidMethodHeading found property"},
      {&TRuleProbe::MultiplicativeOperator, "+", "InvalidMultiplicativeOperator found +"},
      {&TRuleProbe::Number, "'x'", "InvalidNumber found 'x'"},
      {&TRuleProbe::OrdinalIdentifier, "Double", "InvalidOrdinalIdentifier found Double"},
      {&TRuleProbe::ParameterFormal, "1", "InvalidParameter found 1"},
      {&TRuleProbe::ProceduralDirective, "forward", "InvalidProceduralDirective found forward"},
      {&TRuleProbe::ProceduralType, "begin", "InvalidProceduralType found begin"},
      {&TRuleProbe::ProcedureDeclarationSection, "var",
       "InvalidProcedureDeclarationSection found var"},
      {&TRuleProbe::MethodKind, "var", "InvalidProcedureMethodDeclaration found var"},
      {&TRuleProbe::RealIdentifier, "Integer", "InvalidRealIdentifier found Integer"},
      {&TRuleProbe::RelativeOperator, "+", "InvalidRelativeOperator found +"},
      {&TRuleProbe::StorageSpecifier, "read", "InvalidStorageSpecifier found read"},
      {&TRuleProbe::StringIdentifier, "Variant", "InvalidStringIdentifier found Variant"},
      {&TRuleProbe::StructuredType, "Integer", "InvalidStructuredType found Integer"},
      {&TRuleProbe::TryStatement, "try a; end", "InvalidTryStatement found end"},
      {&TRuleProbe::TypeKind, ";", "InvalidTypeKind found ;"},
      {&TRuleProbe::VariantIdentifier, "string", "InvalidVariantIdentifier found string"},
      {&TRuleProbe::VarSection, "const", "InvalidVarSection found const"},
      {&TRuleProbe::StatementList, "5 ;", "InvalidLabeledStatement found 5"}};
  for (const TCase& c : cases) {
    // A fresh probe for each case, so the lexer position and handler of one case cannot affect the
    // next.
    TRuleProbe probe;
    // Streaming the source names the failing case in the output.
    EXPECT_EQ(probe.Probe(c.Rule, c.Source), c.Message) << c.Source;
  }
}

TEST(NamedErrors, ExpectedExNamesTheDirectiveWord) {
  TRuleProbe probe;
  // EmptyStatement reports nothing on "x", and the lexer is left on "x", as the "found 'x'" below
  // shows.
  EXPECT_EQ(probe.Probe(&TRuleProbe::EmptyStatement, "x"), "");
  std::string message;
  // Replaces Probe's handler; this one keeps the latest message instead of the first.
  probe.SetOnMessage([&message](Rtl::TObject*, TMessageEventType, const std::string& text,
                                std::int32_t, std::int32_t) { message = text; });
  // ExpectedEx is called directly on the current token. Its message names the expected word with
  // an "EX:" prefix and quotes the token found.
  probe.ExpectedEx(ptRead);
  EXPECT_EQ(message, "'EX:Read' expected found 'x'");
}

TEST(NamedErrors, NamesInDeclarationOrder) {
  // ParseErrorName returns the enumerator's own spelling, prefix included, as the "vch" name below
  // shows.
  EXPECT_EQ(ParseErrorName(TqpParseError::InvalidAdditiveOperator), "InvalidAdditiveOperator");
  EXPECT_EQ(ParseErrorName(TqpParseError::InvalidVarSection), "InvalidVarSection");
  EXPECT_EQ(ParseErrorName(TqpParseError::vchInvalidIncludeFile), "vchInvalidIncludeFile");
  // Pins the number of named errors at 41, so adding or removing one fails this check.
  EXPECT_EQ(ParseErrorCount, 41);
}

// With no handler set, the first error is thrown as ESyntaxError, and the run stops there.
TEST(ErrorReporting, WithoutHandlerTheFirstErrorRaises) {
  TqpSimplePasPar parser;
  try {
    parser.Run("", "program X;\nvar a: ;\nbegin end.");
    // Reached only if Run returns without throwing.
    FAIL() << "no error raised";
  } catch (const ESyntaxError& error) {
    EXPECT_EQ(error.Message(), "InvalidTypeKind found ;");
    EXPECT_EQ(error.PosXY(), (TTokenPoint{8, 2}));
  }
}

// A handler that returns lets the parser go on after each error, so both problems are collected in
// one run.
TEST(ErrorReporting, AHandlerThatReturnsLetsParsingGoOn) {
  TqpSimplePasPar parser;
  std::vector<std::string> messages;
  parser.SetOnMessage(
      [&messages](Rtl::TObject*, TMessageEventType, const std::string& text, std::int32_t x,
                  std::int32_t y) { messages.push_back(Testing::Located(y, x, text)); });
  // The ';' in "a: ;" is at column 19, and the ';' after "x :=" is at column 44. The declaration
  // b: Integer between them is parsed normally.
  parser.Run("", "program X; var a: ; b: Integer; begin x := ; y := 2 end.");
  EXPECT_EQ(messages, (std::vector<std::string>{"1:19 InvalidTypeKind found ;",
                                                "1:44 'Identifier' expected found ';'"}));
  // Even after two errors the parse reaches the end of the text.
  EXPECT_EQ(parser.Lexer()->TokenID(), ptNull);
}

TEST(ErrorReporting, SyntaxErrorCarriesItsPosition) {
  // Without a position the error carries {-1, -1}.
  EXPECT_EQ(ESyntaxError("x").PosXY(), (TTokenPoint{-1, -1}));
  // CreateFmt fills each "{}" with the next argument, in order.
  EXPECT_EQ(ESyntaxError::CreateFmt("{} {}", 1, "a").Message(), "1 a");
  // CreatePos stores the given point as it is.
  EXPECT_EQ(ESyntaxError::CreatePos("x", {3, 4}).PosXY(), (TTokenPoint{3, 4}));
}

}  // namespace
}  // namespace Zorbel
