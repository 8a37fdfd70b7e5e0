// The builder's machinery: the entity stack with its custody of parentless entities, the checks
// of the stack discipline, and the look-ahead builder of speculative parses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// An entity that counts the living instances of its class.
class TCounted : public TZorbelScriptEntity {
 public:
  // The constructor and destructor move the shared Alive counter, so a test can tell how many
  // TCounted objects a step made or freed.
  TCounted(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner)
      : TZorbelScriptEntity(AParser, AOwner) {
    ++Alive;
  }
  ~TCounted() override { --Alive; }
  // Alive is shared across every test in the process, so tests compare it with a snapshot taken at
  // their start rather than with zero.
  static inline int Alive = 0;
};

// Opens the stack checks to the tests.
class TOpenBuilder : public TParserDelphi {
 public:
  using TParserDelphi::CheckStackTop;
  using TParserDelphi::UnwindStackTo;
};

class BuilderMachineryTest : public ::testing::Test {
 protected:
  // The builder is tied to the facade before anything is pushed; Root is an ownerless statement
  // held by the fixture, not by the builder's stack.
  BuilderMachineryTest() {
    Builder.SetParser(&Facade);
    Root = std::make_unique<TZorbelScriptStatement>(&Facade, nullptr);
  }

  TBuilderFacade Facade;
  TOpenBuilder Builder;
  std::unique_ptr<TZorbelScriptStatement> Root;
};

// With an empty stack the message names only the expected class; once an entity is pushed, it also
// names the class found on top.
TEST_F(BuilderMachineryTest, StackChecksNameWhatTheyExpectAndFound) {
  EXPECT_THAT(Testing::ErrorMessageOf([&] { Builder.CheckStackTop(Root.get()); }),
              MatchesRegex(".*invalid parser situation: -?[0-9]+, TZorbelScriptStatement "
                           "expected, but stack empty"));
  Builder.EntityStack().PushNew(std::make_unique<TCounted>(&Facade, nullptr));
  EXPECT_THAT(Testing::ErrorMessageOf([&] { Builder.CheckStackTop(Root.get()); }),
              HasSubstr("TZorbelScriptStatement expected, but TCounted on top of stack"));
}

// Entities pushed with Root as their owner are adopted by Root when the stack unwinds to it, in
// push order (first at index 0).
TEST_F(BuilderMachineryTest, UnwindingAdoptsInPushOrderAndChecksOwners) {
  Builder.PushToStack(Root.get());
  TEntityStack& stack = Builder.EntityStack();
  auto* first = stack.PushNew(std::make_unique<TCounted>(&Facade, Root.get()));
  auto* second = stack.PushNew(std::make_unique<TCounted>(&Facade, Root.get()));
  Builder.UnwindStackTo(Root.get(), true, true);
  EXPECT_EQ(Builder.PeekAtStack(), Root.get());
  ASSERT_EQ(Root->EntityCount(), 2);
  EXPECT_EQ(Root->Entity(0), first);
  EXPECT_EQ(Root->Entity(1), second);

  // This entity has no owner, so unwinding to Root fails the owner check instead of adopting it.
  stack.PushNew(std::make_unique<TCounted>(&Facade, nullptr));
  EXPECT_THAT(Testing::ErrorMessageOf([&] { Builder.UnwindStackTo(Root.get(), true, true); }),
              HasSubstr("invalid owner for TZorbelScriptStatement"));
}

// Only entries pushed as builder-made are freed by DiscardAbove. A builder-made child is taken out
// of its parent, while kept, pushed with false, stays in Root.
TEST_F(BuilderMachineryTest, DiscardedEntitiesAreFreedOnlyWhenTheBuilderMadeThem) {
  TEntityStack stack;
  const int alive = TCounted::Alive;
  auto* kept = Root->AddEntity(std::make_unique<TCounted>(&Facade, Root.get()));
  stack.Push(kept, false);
  auto* made = Root->AddEntity(std::make_unique<TCounted>(&Facade, Root.get()));
  stack.Push(made, true);
  // A parentless entity that holds another one the stack also knows.
  auto* holder = stack.PushNew(std::make_unique<TCounted>(&Facade, nullptr));
  stack.Push(holder->AddEntity(std::make_unique<TCounted>(&Facade, holder)), true);
  // Four TCounted objects were made and only kept survives (Alive is one higher), so made, holder
  // and holder's child are each freed exactly once, even though the child was pushed as
  // builder-made while holder also owned it.
  stack.DiscardAbove(0);
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(TCounted::Alive, alive + 1);
  ASSERT_EQ(Root->EntityCount(), 1);
  EXPECT_EQ(Root->Entity(0), kept);
}

// Pop takes a parentless entity off the stack without freeing it, since Alive is still one higher;
// the stack frees it when it goes out of scope.
TEST_F(BuilderMachineryTest, LeftoverParentlessEntitiesDieWithTheStack) {
  const int alive = TCounted::Alive;
  {
    TEntityStack stack;
    stack.PushNew(std::make_unique<TCounted>(&Facade, nullptr));
    stack.Pop();
    EXPECT_EQ(TCounted::Alive, alive + 1);
  }
  EXPECT_EQ(TCounted::Alive, alive);
}

// If the type-argument attempt fails, it must leave no stray entities or stack entries, so both
// comparisons come out as plain LT operations with their operands in source order.
TEST_F(BuilderMachineryTest, SpeculativeParsesLeaveNothingBehind) {
  // '<' after a name is first tried as type arguments by a look-ahead builder on the same stack.
  TZorbelScriptCustomUnitEntity* program = Facade.Build(R"(program P;
procedure Run(a, b: Integer);
var
  ok: Boolean;
begin
  ok := a < b;
  ok := (a < b) and (b < a);
end;
begin
end.)");
  auto* run = Child<TZorbelScriptMethod>(program, "Run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Shape(run->Code()),
            "CompoundEntity(Statement(Statement(ASGN(@ok,LT(@a,@b)))),"
            "Statement(Statement(ASGN(@ok,AND(LT(@a,@b),LT(@b,@a))))))");
}

// The index arguments follow the array reference in source order: a first, then b + 1.
TEST_F(BuilderMachineryTest, IndexExpressionsKeepTheirOrder) {
  TZorbelScriptCustomUnitEntity* program = Facade.Build(R"(program P;
procedure Run(a, b: Integer; items: array of Integer);
begin
  a := items[a, b + 1];
end;
begin
end.)");
  EXPECT_EQ(ExpressionShape(Child<TZorbelScriptMethod>(program, "Run")->Code()->Entity(0)),
            "ASGN(@a,ATIDX(@items,@a,ADD(@b,1)))");
}

}  // namespace
}  // namespace Zorbel::Testing
