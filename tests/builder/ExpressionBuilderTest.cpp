// Expressions and names: what entities the builder makes of an expression, in which order the
// operands are attached, how names resolve, which literals become which values, and what it
// refuses.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "rtl/text/Format.h"

namespace Zorbel::Testing {
namespace {

// A routine whose parameters and locals the statements under test use.
constexpr const char* Prelude = R"(program Exprs;
type
  TNode = class
  public
    Next: TNode;
    Value: Integer;
    function Twice(a: Integer): Integer;
  end;
procedure Run(a, b: Integer; n: TNode);
var
  x: Integer;
  s: String;
  f: Double;
  ok: Boolean;
  items: array of Integer;
begin
  %s
end;
begin
end.
)";

// Builds a small program around one statement at a time and checks the entity tree the builder
// returns for it. The fixture formats the statement into Prelude, builds it through a fresh
// TBuilderFacade and hands back the first entity of Run's code. ErrorOf turns the Rtl::Exception a
// build raises into its message text. The tests compare trees through the Shape and
// ExpressionShape renderings. They also walk down with Entity(i) to inspect bindings and literal
// kinds, and look for expected fragments in error messages.
class ExpressionBuilderTest : public ::testing::Test {
 protected:
  // The first statement of Run's body, built from AStatement.
  const TZorbelScriptEntity* BuildStatement(const std::string& AStatement) {
    // Every text is a program of its own.
    Facade = std::make_unique<TBuilderFacade>();
    // Rtl::Format puts AStatement in place of the %s inside Run's body, so every statement can use
    // Run's parameters a, b, n and its locals x, s, f, ok and items.
    TZorbelScriptCustomUnitEntity* program = Facade->Build(Rtl::Format(Prelude, AStatement));
    auto* run = Child<TZorbelScriptMethod>(program, "Run");
    EXPECT_NE(run, nullptr);
    EXPECT_GE(run->Code()->EntityCount(), 1);
    // Entity(0) is the Statement that wraps the first statement; the tests below go down with
    // Entity(0) twice more to reach an assignment.
    return run->Code()->Entity(0);
  }
  // Returns "no error" when the build succeeds; that text contains none of the expected fragments,
  // so a statement the builder accepts makes a refusal check fail and print it.
  std::string ErrorOf(const std::string& AStatement) {
    try {
      BuildStatement(AStatement);
    } catch (const Rtl::Exception& error) {
      return error.Message();
    }
    return "no error";
  }

  // Kept as a member, not a local, so the facade that built the entity BuildStatement returns
  // still exists while the test inspects it; every BuildStatement call replaces it.
  std::unique_ptr<TBuilderFacade> Facade;
};

// Shape is the ExpressionShape rendering: operations as NAME(operands), references as @name,
// literals as written values, and call arguments in brackets after the callee.
struct TExpressionCase {
  const char* Statement;
  const char* Shape;
};

TEST_F(ExpressionBuilderTest, BuildsOperationsWithOperandsInSourceOrder) {
  const TExpressionCase cases[]{
      {"x := a + b", "ASGN(@x,ADD(@a,@b))"},
      {"x := a + b * 2", "ASGN(@x,ADD(@a,MUL(@b,2)))"},
      {"x := (a + b) * 2", "ASGN(@x,MUL(ADD(@a,@b),2))"},
      {"x := a - b - 1", "ASGN(@x,SUB(SUB(@a,@b),1))"},
      {"x := a div b mod 3", "ASGN(@x,MOD(IDIV(@a,@b),3))"},
      {"x := a / b", "ASGN(@x,DIV(@a,@b))"},
      {"x := a shl 2 or b", "ASGN(@x,OR(SHL(@a,2),@b))"},
      {"ok := a < b", "ASGN(@ok,LT(@a,@b))"},
      {"ok := (a <= b) and (x <> 0)", "ASGN(@ok,AND(LEQ(@a,@b),NEQ(@x,0)))"},
      {"ok := a in [1, 2]", "ASGN(@ok,IN(@a,SetConstructor(1,2)))"},
      {"ok := a in [1..2, 5]", "ASGN(@ok,IN(@a,SetConstructor(CaseRange(1,2),5)))"},
      {"s := 'Sum: ' + s", "ASGN(@s,ADD('Sum: ',@s))"},
      {"s := 'a' + 'b'", "ASGN(@s,ADD('a','b'))"},
      {"x := -a", "ASGN(@x,NOT(@a))"},
      {"x := -a * b", "ASGN(@x,MUL(NOT(@a),@b))"},
      {"x := @a", "ASGN(@x,ADDRESSOF(@a))"},
      {"x := items[a + 1]", "ASGN(@x,ATIDX(@items,ADD(@a,1)))"},
      {"x := n.Next.Value", "ASGN(@x,DOT(DOT(@n,@Next),@Value))"},
      {"x := n.Next.Next.Value", "ASGN(@x,DOT(DOT(DOT(@n,@Next),@Next),@Value))"},
      {"x := n.Twice(a)", "ASGN(@x,DOT(@n,@Twice[@a]))"},
      {"ok := n is TNode", "ASGN(@ok,INSTOF(@n,@TNode))"},
      {"n := n as TNode", "ASGN(@n,AS(@n,@TNode))"},
      {"n := nil", "ASGN(@n,nil)"},
      {"Run(a, b + 1, n)", "@Run[@a,ADD(@b,1),@n]"},
      {"Run(a, b, nil)", "@Run[@a,@b,nil]"},
  };
  // Each case builds its own program, and SCOPED_TRACE names the statement in any failure. The
  // expected shapes fix precedence and grouping: a - b - 1 nests the first SUB inside the second,
  // a + b * 2 puts MUL under ADD, and member chains put the leftmost access innermost.
  for (const TExpressionCase& c : cases) {
    SCOPED_TRACE(c.Statement);
    EXPECT_EQ(ExpressionShape(BuildStatement(c.Statement)), c.Shape);
  }
}

TEST_F(ExpressionBuilderTest, AssignmentIsAStatementOfItsOwn) {
  // The statement of the list holds the statement that SimpleStatement made.
  EXPECT_EQ(Shape(BuildStatement("x := 1")), "Statement(Statement(ASGN(@x,1)))");
  EXPECT_EQ(Shape(BuildStatement("Run(a, b, n)")), "Statement(@Run[@a,@b,@n])");
}

TEST_F(ExpressionBuilderTest, NamesResolveToTheirDeclarations) {
  const TZorbelScriptEntity* statement = BuildStatement("x := n.Value + a");
  const auto* assignment =
      dynamic_cast<const TZorbelScriptOperation*>(statement->Entity(0)->Entity(0));
  ASSERT_NE(assignment, nullptr);
  // Entity(0) of the assignment is its target; Source() is the declaration the name was bound to,
  // here Run's local x.
  auto* target = dynamic_cast<TZorbelScriptReference*>(assignment->Entity(0));
  ASSERT_NE(target, nullptr);
  auto* local = dynamic_cast<TZorbelScriptVariable*>(target->Source());
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(local->Flags().Contains(vfLocal));
  // The member right of the dot is the field of the class the parameter's type names.
  const TZorbelScriptEntity* member = assignment->Entity(1)->Entity(0)->Entity(1);
  auto* field = dynamic_cast<TZorbelScriptVariable*>(
      dynamic_cast<const TZorbelScriptReference*>(member)->Source());
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Flags().Contains(vfField));
  EXPECT_EQ(field->Name(), "Value");
}

TEST_F(ExpressionBuilderTest, LiteralsBecomeValuesOfTheirKind) {
  struct TLiteralCase {
    const char* Text;
    Rtl::TTypeKind Kind;
    const char* Shape;
  };
  // Each literal is assigned to the Double f, yet the expected kind follows the literal alone:
  // 2147483647 is the largest Integer, one more becomes Int64, and $FF is hexadecimal 255. Quoted
  // parts and #-codes are joined into one string, with a doubled quote read as one quote.
  const TLiteralCase cases[]{
      {"2147483647", Rtl::tkInteger, "2147483647"},
      {"2147483648", Rtl::tkInt64, "2147483648"},
      {"$FF", Rtl::tkInteger, "255"},
      {"1.5", Rtl::tkFloat, "1.5"},
      {"'It''s'#33", Rtl::tkUString, "'It's!'"},
      {"#$41'b'", Rtl::tkUString, "'Ab'"},
      {"true", Rtl::tkEnumeration, ""},
  };
  for (const TLiteralCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TZorbelScriptEntity* statement = BuildStatement(std::string("f := ") + c.Text);
    const auto* value =
        dynamic_cast<const TZorbelScriptValue*>(statement->Entity(0)->Entity(0)->Entity(1));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Value().Kind(), c.Kind);
    // An empty Shape, as for true, means only the kind is checked.
    if (*c.Shape != 0) {
      EXPECT_EQ(Shape(value), c.Shape);
    }
  }
}

TEST_F(ExpressionBuilderTest, BreakAndContinueOutsideLoopsAreLeftToTheCompiler) {
  // The two shapes differ only by the trailing semicolon, which adds one Statement level; neither
  // raises an error, although Run holds no loop.
  EXPECT_EQ(Shape(BuildStatement("break")), "Statement(LoopBreak)");
  EXPECT_EQ(Shape(BuildStatement("continue;")), "Statement(Statement(LoopContinue))");
}

TEST_F(ExpressionBuilderTest, RefusesWhatTheEngineDoesNotSupport) {
  const struct {
    const char* Statement;
    const char* Message;
  } cases[]{
      {"ok := not ok", "TODO NotOp()"},
      {"with n do x := 1", "with-statement not supported in ZorbelScript"},
      {"x := y", "variable, method reference or type \"y\" not found by"},
      {"x := 1e5", "invalid integer constant value - i32 / i64 constant value expected"},
      {"for var i := 1 to 2 do x := i",
       "invalid variable declaration - variable list as parent entity expected"},
      {"for x in items do a := x", "invalid parser situation"},
      // Outside a method of a class there is no ancestor to call.
      {"x := inherited Twice(a)", "failed to find class"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Statement);
    // The second ErrorOf call rebuilds the program only to print the whole message when the
    // fragment is missing.
    EXPECT_NE(ErrorOf(c.Statement).find(c.Message), std::string::npos) << ErrorOf(c.Statement);
  }
}

TEST_F(ExpressionBuilderTest, TheSameInputFailsWithTheSameMessage) {
  // Building twice must give identical text, including whatever follows the colon.
  const std::string first = ErrorOf("for x in items do a := x");
  EXPECT_NE(first.find("invalid parser situation: "), std::string::npos) << first;
  EXPECT_EQ(ErrorOf("for x in items do a := x"), first);
}

TEST_F(ExpressionBuilderTest, ErrorsQuoteTheSourcePosition) {
  const std::string message = ErrorOf("x := y");
  // The statement stands on line 17, the name at column 8.
  EXPECT_NE(message.find("<PARSER-ERROR>: "), std::string::npos) << message;
  EXPECT_NE(message.find("[Line: 17, Col: 8]"), std::string::npos) << message;
}

TEST_F(ExpressionBuilderTest, SyntaxErrorsCarryLineAndColumnTwice) {
  const std::string message = ErrorOf("x := ;");
  EXPECT_NE(message.find("[Line: 17, Col: 8] - [17, 8] syntax error - "), std::string::npos)
      << message;
}

}  // namespace
}  // namespace Zorbel::Testing
