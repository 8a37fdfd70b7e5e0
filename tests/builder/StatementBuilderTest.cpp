// Statements: the shape of every statement entity, the loops' directions, the parts of try
// statements, inherited calls and the program's main block.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "rtl/text/Format.h"

namespace Zorbel::Testing {
namespace {

constexpr const char* Prelude = R"(program Stmts;
type
  TBase = class
  public
    procedure Step; virtual;
  end;
  TDerived = class(TBase)
  public
    procedure Step; override;
  end;
procedure TBase.Step;
begin
end;
procedure TDerived.Step;
begin
  inherited Step;
end;
procedure Run(a: Integer);
var
  i, total: Integer;
begin
  %s
end;
begin
  Run(1);
end.
)";

class StatementBuilderTest : public ::testing::Test {
 protected:
  TZorbelScriptCustomUnitEntity* BuildProgram(const std::string& ABody) {
    Facade = std::make_unique<TBuilderFacade>();
    return Facade->Build(Rtl::Format(Prelude, ABody));
  }
  // The first statement of Run's body.
  const TZorbelScriptEntity* BuildStatement(const std::string& ABody) {
    auto* run = Child<TZorbelScriptMethod>(BuildProgram(ABody), "Run");
    EXPECT_NE(run, nullptr);
    // An empty statement still yields an entity, as the ";" case below shows, so Entity(0) exists
    // for every body used here.
    return run->Code()->Entity(0);
  }
  std::string ErrorOf(const std::string& ABody) {
    try {
      BuildProgram(ABody);
    } catch (const Rtl::Exception& error) {
      return error.Message();
    }
    return "no error";
  }

  // Kept as a member so the program a test holds stays with the facade that built it until the
  // next build replaces it.
  std::unique_ptr<TBuilderFacade> Facade;
};

TEST_F(StatementBuilderTest, BuildsEveryStatementInItsShape) {
  const struct {
    const char* Body;
    const char* Shape;
  } cases[]{
      {"if a > 0 then total := 1 else total := 2",
       "Statement(IfStatement(GT(@a,0),Statement(Statement(ASGN(@total,1))),"
       "ElseStatement(Statement(Statement(ASGN(@total,2))))))"},
      {"if a > 0 then if a > 1 then total := 1 else total := 2",
       "Statement(IfStatement(GT(@a,0),Statement(IfStatement(GT(@a,1),"
       "Statement(Statement(ASGN(@total,1))),ElseStatement(Statement(Statement(ASGN(@total,2))))"
       "))))"},
      {"while i < a do i := i + 1",
       "Statement(WhileLoop(LT(@i,@a),Statement(Statement(ASGN(@i,ADD(@i,1))))))"},
      {"repeat i := i + 1; total := i until i >= a",
       "Statement(RepeatLoop(Statement(Statement(ASGN(@i,ADD(@i,1)))),"
       "Statement(Statement(ASGN(@total,@i))),GEQ(@i,@a)))"},
      {"for i := 1 to a do total := total + i",
       "Statement(ForLoop(ASGN(@i,1),@a,"
       "CompoundEntity(Statement(Statement(ASGN(@total,ADD(@total,@i)))))))"},
      {"for i := a downto 1 do begin continue; break end",
       "Statement(ForLoop(ASGN(@i,@a),1,CompoundEntity(Statement("
       "Statement(Statement(LoopContinue)),Statement(LoopBreak)))))"},
      {"case a of 1: total := 1; 2..4, 6: total := 2; else total := 3 end",
       "Statement(CaseStatement(@a,"
       "CaseSelector(CaseLabelList(1),Statement(Statement(ASGN(@total,1)))),"
       "CaseSelector(CaseLabelList(CaseRange(2,4),6),Statement(Statement(ASGN(@total,2)))),"
       "ElseStatement(Statement(Statement(ASGN(@total,3))))))"},
      {"try total := 1 finally total := 2 end",
       "Statement(TryStatement(CompoundEntity(Statement(Statement(ASGN(@total,1)))),"
       "FinallyStatement(Statement(Statement(ASGN(@total,2))))))"},
      {"try total := 1 except total := 2 end",
       "Statement(TryStatement(CompoundEntity(Statement(Statement(ASGN(@total,1)))),"
       "ExceptStatement(Statement(Statement(ASGN(@total,2))))))"},
      {"begin total := 1; exit end",
       "Statement(Statement(Statement(ASGN(@total,1))),Statement(Exit))"},
      {"halt", "Statement(Halt)"},
      {";", "Statement"},
  };
  // The shapes fix several choices. An else binds to the nearest if. A for loop holds its initial
  // assignment, its bound and a CompoundEntity body. Case labels gather in a CaseLabelList, with
  // ranges as CaseRange. A try block's statements sit in a CompoundEntity before its Finally or
  // Except part.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(Shape(BuildStatement(c.Body)), c.Shape);
  }
}

TEST_F(StatementBuilderTest, ForLoopsKnowTheirDirection) {
  // The for loop's shape does not show whether it counts up or down, so Direction is read from the
  // loop entity itself, Entity(0) under the wrapping Statement.
  const auto* upward = dynamic_cast<const TZorbelScriptForLoop*>(
      BuildStatement("for i := 1 to a do total := i")->Entity(0));
  ASSERT_NE(upward, nullptr);
  EXPECT_EQ(upward->Direction(), IterateUpward);
  const auto* downward = dynamic_cast<const TZorbelScriptForLoop*>(
      BuildStatement("for i := a downto 1 do total := i")->Entity(0));
  ASSERT_NE(downward, nullptr);
  EXPECT_EQ(downward->Direction(), IterateDownward);
}

TEST_F(StatementBuilderTest, TryStatementsLinkTheirParts) {
  const auto* withFinally = dynamic_cast<const TZorbelScriptTryStatement*>(
      BuildStatement("try total := 1 finally total := 2 end")->Entity(0));
  ASSERT_NE(withFinally, nullptr);
  // Finally() and Except() point at Entity(1), the part after the try block; the part not written
  // is nullptr.
  EXPECT_EQ(withFinally->Finally(), withFinally->Entity(1));
  EXPECT_EQ(withFinally->Except(), nullptr);
  const auto* withExcept = dynamic_cast<const TZorbelScriptTryStatement*>(
      BuildStatement("try total := 1 except total := 2 end")->Entity(0));
  ASSERT_NE(withExcept, nullptr);
  EXPECT_EQ(withExcept->Except(), withExcept->Entity(1));
}

TEST_F(StatementBuilderTest, InheritedCallsReferToTheAncestor) {
  TZorbelScriptCustomUnitEntity* program = BuildProgram("");
  auto* derived = Child<TZorbelScriptClass>(program, "TDerived");
  ASSERT_NE(derived, nullptr);
  auto* step = dynamic_cast<TZorbelScriptMethod*>(derived->GetMember("Step"));
  ASSERT_NE(step, nullptr);
  // The inherited call names the ancestor TBase and wraps the call to Step.
  EXPECT_EQ(Shape(step->Code()),
            "CompoundEntity(Statement(INHERITED(@TBase,Statement(Statement(@Step)))))");
  // A routine outside any class has no ancestor to call.
  EXPECT_EQ(ErrorOf("inherited Run(a)"),
            "<PARSER-ERROR>: inherited [Line: 22, Col: 3] - failed to find class");
}

TEST_F(StatementBuilderTest, MainBlockStatementsBelongToTheProgram) {
  TZorbelScriptCustomUnitEntity* program = BuildProgram("");
  EXPECT_EQ(program->Name(), "Stmts");
  // The main block's statements come after the declarations among the program's entities, so
  // back() is the Run(1) call.
  EXPECT_EQ(Shape(program->Entities().back().get()), "Statement(@Run[1])");
}

TEST_F(StatementBuilderTest, ConditionsMustBelongToTheirStatement) {
  // A negation is an operand of its own; as a whole condition it belongs to the statement.
  EXPECT_EQ(Shape(BuildStatement("while -a < 0 do a := a + 1")->Entity(0)->Entity(0)),
            "LT(NOT(@a),0)");
  // Entity(0) of the if or while statement is its condition; with -a as the whole condition, the
  // NOT operation is that child itself.
  EXPECT_EQ(Shape(BuildStatement("if -a then ;")->Entity(0)->Entity(0)), "NOT(@a)");
}

}  // namespace
}  // namespace Zorbel::Testing
