// Ownership of the entity tree and the operations on child lists.
#include <gtest/gtest.h>

#include <memory>

#include "EntityTestSupport.h"

namespace Zorbel::Testing {
namespace {

// Each test must free every TCountedEntity it makes before it ends, since TearDown checks the
// count; Alive is static, so SetUp zeroes it in case an earlier test failed with entities still
// counted.
class EntityTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { TCountedEntity::Alive = 0; }
  void TearDown() override { EXPECT_EQ(TCountedEntity::Alive, 0) << "entities leaked"; }

  TTestParser parser;
};

// The four counted entities sit at different depths: a class member, inside the method's body and
// its parameter list, and under an operation under a statement; all four going with the unit shows
// the method's Code and Params lists are freed through the method.
TEST_F(EntityTreeTest, DestroyingAUnitDestroysItsWholeTree) {
  auto unit = std::make_unique<TZorbelScriptUnit>(&parser, nullptr);
  unit->SetName("Shapes");
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  AddNamed<TCountedEntity>(*type, "Width");
  auto* method = AddNamed<TZorbelScriptMethod>(*type, "Area", true);
  AddNamed<TCountedEntity>(*method->Code(), "inBody");
  AddNamed<TCountedEntity>(*method->Params(), "inParams");
  auto* statement = AddChild<TZorbelScriptStatement>(*unit);
  AddNamed<TCountedEntity>(*AddChild<TZorbelScriptOperation>(*statement), "deep");
  ASSERT_EQ(TCountedEntity::Alive, 4);

  unit.reset();
  EXPECT_EQ(TCountedEntity::Alive, 0);
}

// RemoveEntity hands the child back as a unique_ptr, clears its Parent and drops it from both the
// list and name lookup.
TEST_F(EntityTreeTest, ChildTakenOutOfItsListOutlivesTheFormerParent) {
  auto parent = std::make_unique<TZorbelScriptListEntity>(&parser, nullptr);
  auto* kept = AddNamed<TCountedEntity>(*parent, "kept");
  AddNamed<TCountedEntity>(*parent, "other");

  std::unique_ptr<TZorbelScriptEntity> removed = parent->RemoveEntity(kept);
  ASSERT_EQ(removed.get(), kept);
  EXPECT_EQ(kept->Parent(), nullptr);
  EXPECT_EQ(parent->EntityCount(), 1);
  EXPECT_EQ(parent->GetValue("kept", false), nullptr);

  parent.reset();
  EXPECT_EQ(TCountedEntity::Alive, 1);  // only the removed child is left, freed once below
  removed.reset();
}

// Given a raw pointer to another parent's child, AddEntity moves it: the source list shrinks,
// keeps first at index 0, and no longer frees the moved child.
TEST_F(EntityTreeTest, AddEntityMovesAChildFromItsOldParent) {
  auto source = std::make_unique<TZorbelScriptListEntity>(&parser, nullptr);
  auto target = std::make_unique<TZorbelScriptListEntity>(&parser, nullptr);
  auto* first = AddNamed<TCountedEntity>(*source, "first");
  auto* moved = AddNamed<TCountedEntity>(*source, "moved");

  EXPECT_EQ(target->AddEntity(moved), moved);
  EXPECT_EQ(moved->Parent(), target.get());
  EXPECT_EQ(source->EntityCount(), 1);
  EXPECT_EQ(source->Entity(0), first);
  EXPECT_FALSE(source->HasEntity(moved, true));

  source.reset();  // must not free the moved child
  EXPECT_EQ(TCountedEntity::Alive, 1);
  EXPECT_EQ(target->Entity(0), moved);
}

// Re-adding a child that is already in the list moves it to the end rather than adding a second
// entry; lookup ignores case, so A finds a.
TEST_F(EntityTreeTest, AddEntityAgainMovesAChildToTheEndOfItsOwnList) {
  TZorbelScriptListEntity list(&parser, nullptr);
  auto* a = AddNamed<TZorbelScriptVariable>(list, "a");
  auto* b = AddNamed<TZorbelScriptVariable>(list, "b");
  list.AddEntity(a);
  ASSERT_EQ(list.EntityCount(), 2);
  EXPECT_EQ(list.Entity(0), b);
  EXPECT_EQ(list.Entity(1), a);
  EXPECT_EQ(list.GetValue("A", false), a);
}

// Out-of-range indexes, including 0 before any list exists, return null and leave the list
// unchanged; an index in range returns ownership and clears the child's Parent.
TEST_F(EntityTreeTest, DeleteEntityIgnoresIndexesOutsideTheList) {
  TZorbelScriptListEntity list(&parser, nullptr);
  EXPECT_EQ(list.DeleteEntity(0), nullptr);  // no list yet
  auto* only = AddNamed<TCountedEntity>(list, "only");
  EXPECT_EQ(list.DeleteEntity(-1), nullptr);
  EXPECT_EQ(list.DeleteEntity(1), nullptr);
  EXPECT_EQ(list.EntityCount(), 1);
  std::unique_ptr<TZorbelScriptEntity> deleted = list.DeleteEntity(0);
  EXPECT_EQ(deleted.get(), only);
  EXPECT_EQ(only->Parent(), nullptr);
  EXPECT_EQ(list.EntityCount(), 0);
}

// Removing a child that belongs to a different parent returns null and leaves that child with its
// own parent.
TEST_F(EntityTreeTest, RemoveEntityLeavesAnotherParentsChildAlone) {
  TZorbelScriptListEntity list(&parser, nullptr);
  TZorbelScriptListEntity other(&parser, nullptr);
  AddNamed<TCountedEntity>(list, "mine");
  auto* foreign = AddNamed<TCountedEntity>(other, "foreign");
  EXPECT_EQ(list.RemoveEntity(foreign), nullptr);
  EXPECT_EQ(foreign->Parent(), &other);
  EXPECT_EQ(other.EntityCount(), 1);
}

// The child list is created only by the first add; ClearEntities frees outer together with its own
// child inner, yet keeps an empty list in place.
TEST_F(EntityTreeTest, ClearEntitiesFreesTheChildrenAndKeepsAnEmptyList) {
  TZorbelScriptListEntity list(&parser, nullptr);
  EXPECT_FALSE(list.HasEntityList());
  AddNamed<TCountedEntity>(*AddNamed<TCountedEntity>(list, "outer"), "inner");
  list.ClearEntities();
  EXPECT_EQ(TCountedEntity::Alive, 0);
  EXPECT_TRUE(list.HasEntityList());
  EXPECT_EQ(list.EntityCount(), 0);
}

// The parser error shows an empty file and position 0, 0 because parser.File and Pos keep their
// defaults; the pointer overload also refuses an entity with no parent, with a different
// exception.
TEST_F(EntityTreeTest, AddingNothingOrAParentlessEntityByPointerIsRefused) {
  TZorbelScriptListEntity list(&parser, nullptr);
  try {
    list.AddEntity(std::unique_ptr<TZorbelScriptEntity>());
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(),
              "<PARSER-ERROR>:  [Line: 0, Col: 0] - adding entity failed - not assigned");
  }
  EXPECT_THROW(list.AddEntity(static_cast<TZorbelScriptEntity*>(nullptr)),
               EZorbelScriptParserException);
  TZorbelScriptListEntity parentless(&parser, nullptr);
  EXPECT_THROW(list.AddEntity(&parentless), Rtl::EArgumentException);
  EXPECT_EQ(list.EntityCount(), 0);
}

// With false only direct children count; with true the search goes down through each child's list.
// The method's body is not one of its children, so the method does not find the operation, and the
// search never looks upward.
TEST_F(EntityTreeTest, HasEntityLooksIntoChildListsOnlyWhenDeep) {
  auto method = std::make_unique<TZorbelScriptMethod>(&parser, nullptr);
  auto* statement = AddChild<TZorbelScriptStatement>(*method->Code());
  auto* operation = AddChild<TZorbelScriptOperation>(*statement);
  EXPECT_TRUE(method->Code()->HasEntity(statement, false));
  EXPECT_FALSE(method->Code()->HasEntity(operation, false));
  EXPECT_TRUE(method->Code()->HasEntity(operation, true));
  // The body is held by the method, not one of its children.
  EXPECT_FALSE(method->HasEntity(operation, true));
  EXPECT_FALSE(operation->HasEntity(statement, true));
}

// A chain 200000 levels deep; tearing it down with one stack frame per level could exhaust the
// stack, so this checks that freeing the root completes and reaches the leaf.
TEST_F(EntityTreeTest, AVeryDeepTreeIsDestroyedWithoutRecursion) {
  auto root = std::make_unique<TZorbelScriptStatement>(&parser, nullptr);
  TZorbelScriptEntity* tip = root.get();
  for (int i = 0; i < 200000; ++i) tip = AddChild<TZorbelScriptOperation>(*tip);
  AddNamed<TCountedEntity>(*tip, "leaf");
  root.reset();
  EXPECT_EQ(TCountedEntity::Alive, 0);
}

// CodePos is copied from the parser when the entity is made and is 0, 0 without a parser; an
// unnamed entity's EntityID is its GUID text.
TEST_F(EntityTreeTest, NewEntitiesRecordThePositionAndGetDistinctGuids) {
  parser.Pos = TTokenPoint{7, 12};
  TZorbelScriptStatement statement(&parser, nullptr);
  TZorbelScriptStatement other(nullptr, nullptr);
  EXPECT_EQ(statement.CodePos(), (TTokenPoint{7, 12}));
  EXPECT_EQ(other.CodePos(), (TTokenPoint{0, 0}));
  EXPECT_NE(statement.GUID(), other.GUID());
  EXPECT_FALSE(statement.GUID().IsEmpty());
  const std::string text = statement.GUIDString();
  EXPECT_EQ(text, Rtl::GUIDToString(statement.GUID()));
  EXPECT_EQ(statement.EntityID(), text);
}

// dx's parent is the Params list, so GetUnit also follows owners, from the method to the class to
// Geometry; SourceFile is the unit name in lowercase, and is empty when no unit is found.
TEST_F(EntityTreeTest, UnitOfAnEntityFollowsParentsThenOwners) {
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("Geometry");
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TPoint");
  auto* method = AddNamed<TZorbelScriptMethod>(*type, "Move");
  // A parameter is owned by its method but a child of the parameter list.
  auto* param = AddNamed<TZorbelScriptVariable>(*method->Params(), method, "dx");
  EXPECT_EQ(param->GetUnit(), unit);
  EXPECT_EQ(param->SourceFile(), "geometry");
  TZorbelScriptStatement loose(&parser, nullptr);
  EXPECT_EQ(loose.GetUnit(), nullptr);
  EXPECT_EQ(loose.SourceFile(), "");
}

// A local's nearest callable type is the class owning its method; the unit counts as the class's
// parent type but not as a callable type.
TEST_F(EntityTreeTest, ParentTypesFollowTheOwnerChain) {
  auto* unit = parser.AddUnit<TZorbelScriptUnit>("U");
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TThing");
  auto* method = AddNamed<TZorbelScriptMethod>(*type, "Run");
  auto* local = AddNamed<TZorbelScriptVariable>(*method->Locals(), method, "i");
  EXPECT_EQ(local->GetParentCallableType(), type);
  EXPECT_EQ(local->GetParentType(), type);
  EXPECT_EQ(type->GetParentType(), unit);  // a unit is a type too
  EXPECT_EQ(type->GetParentCallableType(), nullptr);
}

// Each value is the property's declaration text; the variable's own Flags opens the object and the
// inherited EntityCount closes it.
TEST_F(EntityTreeTest, ToJsonListsThePropertiesOwnFirst) {
  TZorbelScriptVariable variable(&parser, nullptr);
  const std::string json = variable.ToJSON();
  EXPECT_EQ(json.find("{\"Flags\":\"property Flags: TZorbelScriptVariableFlags\""), 0u) << json;
  EXPECT_NE(json.find("\"Name\":\"property Name: string\""), std::string::npos);
  EXPECT_NE(json.find("\"EntityCount\":\"property EntityCount: Integer\"}"), std::string::npos);
}

}  // namespace
}  // namespace Zorbel::Testing
