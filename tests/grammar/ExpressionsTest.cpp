// Operator precedence and associativity, seen through a subclass that prints the operations in the
// order the grammar completes them (OperationDone, MemberAccessDone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/GrammarTestSupport.h"

namespace Zorbel {
namespace {

// Builds "(left op right)" for every completed operation, "(not x)" and "(-x)" for prefixes.
class TExpressionPrinter : public TqpSimplePasPar {
 public:
  // Parses ASource as a statement of a header-less text.
  std::string Print(std::string_view ASource) {
    // Appends ";" so the source forms a whole statement. A parse problem comes back as "error "
    // plus its text. Otherwise the remaining operands are joined with spaces. After a well-formed
    // statement only one remains, e.g. "(a := (b + (c * d)))".
    const Testing::TParseOutcome outcome = Testing::Parse(*this, std::string(ASource) + ";");
    if (outcome.Problem) return "error " + *outcome.Problem;
    std::string printed;
    for (const std::string& operand : FOperands) printed += (printed.empty() ? "" : " ") + operand;
    return printed;
  }

 protected:
  // Operands do not call the base rule: each pushes the current token's text and advances past it
  // itself.
  void Identifier() override { Operand(); }
  void TypeIdentifierName() override { Operand(); }
  void Number() override { Operand(); }
  // Each operator override saves the operator's text while it is still the current token, then
  // hands over to the base rule.
  void AssignOp() override {
    RecordOperator();
    TqpSimplePasPar::AssignOp();
  }
  void RelativeOperator() override {
    RecordOperator();
    TqpSimplePasPar::RelativeOperator();
  }
  void AdditiveOperator() override {
    RecordOperator();
    TqpSimplePasPar::AdditiveOperator();
  }
  void MultiplicativeOperator() override {
    RecordOperator();
    TqpSimplePasPar::MultiplicativeOperator();
  }
  void AsOp() override {
    RecordOperator();
    TqpSimplePasPar::AsOp();
  }
  void DotOp() override {
    RecordOperator();
    TqpSimplePasPar::DotOp();
  }
  // Folds the two newest operands with the newest operator, like evaluating postfix. For "b + c *
  // d" the stacks hold b, c, d and +, *. The first completion yields "(c * d)" and the second "(b
  // + (c * d))", so the printing shows the order in which the grammar finished each operation.
  void OperationDone() override { Combine(); }
  void MemberAccessDone() override { Combine(); }
  // The prefix is read before the base rule consumes it, and it is applied to whatever the factor
  // produced. In "-x.y" the member access completes inside the factor, giving "(-(x . y))".
  void Factor() override {
    const std::string prefix = At(ptNot) ? "not " : At(ptMinus) ? "-" : "";
    TqpSimplePasPar::Factor();
    if (!prefix.empty()) FOperands.back() = "(" + prefix + FOperands.back() + ")";
  }

 private:
  void Operand() {
    FOperands.emplace_back(Lexer()->Token());
    NextToken();
  }
  void RecordOperator() { FOperators.emplace_back(Lexer()->Token()); }
  // Needs at least two operands and one operator. Each completion event from the grammar supplies
  // exactly that pair.
  void Combine() {
    const std::string right = FOperands.back();
    FOperands.pop_back();
    FOperands.back() = "(" + FOperands.back() + " " + FOperators.back() + " " + right + ")";
    FOperators.pop_back();
  }

  // Stack of printed subexpressions; FOperators holds operator texts waiting for their right
  // operand, used last-in first-out.
  std::vector<std::string> FOperands;
  std::vector<std::string> FOperators;
};

struct TPrecedenceCase {
  const char* Source;
  const char* Printed;
};

// Makes gtest name and report each case by its source text rather than by raw bytes.
void PrintTo(const TPrecedenceCase& ACase, std::ostream* AStream) { *AStream << ACase.Source; }

class Precedence : public testing::TestWithParam<TPrecedenceCase> {};

TEST_P(Precedence, GroupsOperations) {
  TExpressionPrinter printer;
  EXPECT_EQ(printer.Print(GetParam().Source), GetParam().Printed);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Precedence,
    testing::Values(TPrecedenceCase{"a := b + c * d", "(a := (b + (c * d)))"},
                    TPrecedenceCase{"a := b * c + d", "(a := ((b * c) + d))"},
                    TPrecedenceCase{"a := a - b - c", "(a := ((a - b) - c))"},
                    TPrecedenceCase{"a := b div c mod d", "(a := ((b div c) mod d))"},
                    TPrecedenceCase{"a := b = c = d", "(a := ((b = c) = d))"},
                    TPrecedenceCase{"a := b < c + d", "(a := (b < (c + d)))"},
                    TPrecedenceCase{"a := b or c and d", "(a := (b or (c and d)))"},
                    TPrecedenceCase{"a := b xor c shl 2", "(a := (b xor (c shl 2)))"},
                    TPrecedenceCase{"a := not b and c", "(a := ((not b) and c))"},
                    TPrecedenceCase{"a := -x.y", "(a := (-(x . y)))"},
                    TPrecedenceCase{"a := -b * c", "(a := ((-b) * c))"},
                    TPrecedenceCase{"a := b * (c + d) div e", "(a := ((b * (c + d)) div e))"},
                    TPrecedenceCase{"a := (x as T) + y", "(a := ((x as T) + y))"},
                    TPrecedenceCase{"a := x + y as T", "(a := ((x + y) as T))"},
                    TPrecedenceCase{"a := b is T = c", "(a := ((b is T) = c))"},
                    TPrecedenceCase{"a.b.c := 1", "(((a . b) . c) := 1)"},
                    TPrecedenceCase{"a := b <> c", "(a := (b <> c))"}));

// "as" closes the simple expression, so "+" cannot continue it. The parse then expects the
// statement's semicolon at column 13, the position of "+" in "a := x as T + y".
TEST(Precedence, AsEndsTheSimpleExpression) {
  TExpressionPrinter printer;
  EXPECT_EQ(printer.Print("a := x as T + y"), "error 1:13 'SemiColon' expected found '+'");
}

}  // namespace
}  // namespace Zorbel
