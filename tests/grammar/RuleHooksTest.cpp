// The grammar rules are hooks: a subclass sees them run in order and can change what they do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/GrammarTestSupport.h"

namespace Zorbel {
namespace {

// Records the rules below in the order they start, with the token each starts at.
class TRuleRecorder : public TqpSimplePasPar {
 public:
  // Each entry is a rule's name, a space, and the text of the token the lexer stood on when that
  // rule was entered. So "Semicolon end" means Semicolon began while the current token was "end".
  std::vector<std::string> Trace;

 protected:
// Each use overrides one rule and records the entry before delegating to the base rule, so Trace
// follows the order in which rules start, with callers before the rules they call. Rules not
// listed here still run but leave no entry.
#define ZORBEL_TRACE(Rule)                                                     \
  void Rule() override {                                                       \
    Trace.push_back(std::string(#Rule) + " " + std::string(Lexer()->Token())); \
    TqpSimplePasPar::Rule();                                                   \
  }
  // Only these rules are traced, so intermediate rules between, say, Expression and Designator run
  // unseen, and "Expression n" is followed straight by "Designator n".
  ZORBEL_TRACE(ParseFile)
  ZORBEL_TRACE(ProgramFile)
  ZORBEL_TRACE(UnitName)
  ZORBEL_TRACE(ProgramBlock)
  ZORBEL_TRACE(Block)
  ZORBEL_TRACE(DeclarationSections)
  ZORBEL_TRACE(VarSection)
  ZORBEL_TRACE(VarDeclaration)
  ZORBEL_TRACE(TypeKind)
  ZORBEL_TRACE(TypeId)
  ZORBEL_TRACE(CompoundStatement)
  ZORBEL_TRACE(StatementList)
  ZORBEL_TRACE(Statement)
  ZORBEL_TRACE(StatementExpression)
  ZORBEL_TRACE(SimpleStatement)
  ZORBEL_TRACE(IfStatement)
  ZORBEL_TRACE(ThenStatement)
  ZORBEL_TRACE(Designator)
  ZORBEL_TRACE(Identifier)
  ZORBEL_TRACE(AssignOp)
  ZORBEL_TRACE(Expression)
  ZORBEL_TRACE(RelativeOperator)
  ZORBEL_TRACE(Number)
  ZORBEL_TRACE(OperationDone)
  ZORBEL_TRACE(Semicolon)
#undef ZORBEL_TRACE
};

TEST(RuleHooks, RunInGrammarOrder) {
  TRuleRecorder recorder;
  const Testing::TParseOutcome outcome =
      Testing::Parse(recorder, "program P;\nvar n: Integer;\nbegin\n  if n > 0 then n := 1\nend.");
  ASSERT_EQ(outcome.Problem, std::nullopt);
  // Each token shows what was already consumed before the rule started. "OperationDone then" comes
  // after Number took the 0. The last entry shows Semicolon entered at "end" with no message, as
  // the assertion above requires.
  const std::vector<std::string> expected{"ParseFile program",
                                          "ProgramFile program",
                                          "UnitName P",
                                          "Semicolon ;",
                                          "ProgramBlock var",
                                          "Block var",
                                          "DeclarationSections var",
                                          "VarSection var",
                                          "VarDeclaration n",
                                          "TypeKind Integer",
                                          "TypeId Integer",
                                          "Semicolon ;",
                                          "CompoundStatement begin",
                                          "StatementList if",
                                          "Statement if",
                                          "IfStatement if",
                                          "Expression n",
                                          "Designator n",
                                          "Identifier n",
                                          "RelativeOperator >",
                                          "Number 0",
                                          "OperationDone then",
                                          "ThenStatement then",
                                          "Statement n",
                                          "StatementExpression n",
                                          "SimpleStatement n",
                                          "Designator n",
                                          "Identifier n",
                                          "AssignOp :=",
                                          "Expression 1",
                                          "Number 1",
                                          "OperationDone end",
                                          "Semicolon end"};
  // The whole vector is compared, so an extra, missing or reordered entry fails.
  EXPECT_EQ(recorder.Trace, expected);
}

// A subclass that accepts the directives the base parser reports as unsupported.
class TDirectiveTolerantParser : public TqpSimplePasPar {
 public:
  // The text of each directive this parser handled, in the order met.
  std::vector<std::string> Passed;

 protected:
  // The base rule is not called here, so the base handling that reports these directives never
  // runs. The override records the token's text and steps past it.
  void HandleCompDirective(TqpBasePasLex* Sender) override {
    Passed.emplace_back(Sender->Token());
    // Moves the lexer to the token after the directive so that parsing continues from there.
    Sender->Next();
  }
};

TEST(RuleHooks, OverridesChangeTheOutcome) {
  const char* source = "program P; {$R+} begin {$MODE objfpc} end.";
  // The plain parser stops at a message for the first directive.
  EXPECT_NE(Testing::Parse(source).Problem, std::nullopt);
  TDirectiveTolerantParser parser;
  EXPECT_EQ(Testing::Parse(parser, source).Problem, std::nullopt);
  // Both directives are kept whole, braces included, in source order, including the one inside
  // begin...end.
  EXPECT_EQ(parser.Passed, (std::vector<std::string>{"{$R+}", "{$MODE objfpc}"}));
}

// A rule that replaces the grammar's own: 'Exit' with an optional value in brackets.
class TExitWithValueParser : public TqpSimplePasPar {
 protected:
  void ExitStatement() override {
    // The base rule leaves a following '(' unconsumed, which is what makes the plain parser fail
    // on "Exit(5)". The override then accepts an optional bracketed expression.
    TqpSimplePasPar::ExitStatement();
    // At only tests the current token, so a bare Exit followed by end or ';' is parsed as before.
    if (!At(ptRoundOpen)) return;
    RoundOpen();
    Expression();
    RoundClose();
  }
};

TEST(RuleHooks, ARuleCanBeReplaced) {
  const char* source = "program P; begin Exit(5) end.";
  // Column 22 is the '(' straight after "Exit". "program P; begin Exit" is 21 characters long, and
  // columns count from 1.
  EXPECT_EQ(Testing::Parse(source).Problem, "1:22 'SemiColon' expected found '('");
  TExitWithValueParser parser;
  EXPECT_EQ(Testing::Parse(parser, source).Problem, std::nullopt);
}

}  // namespace
}  // namespace Zorbel
