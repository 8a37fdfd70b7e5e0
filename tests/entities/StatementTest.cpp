// Statements and operations: shapes, operator names, bracket notation and the lookups of
// operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EntityTestSupport.h"

namespace Zorbel::Testing {
namespace {

// The helpers build entity trees the way the parser would. Each one adds a child to the given
// parent, then sets that child's operator, literal or source.
class StatementTest : public ::testing::Test {
 protected:
  TZorbelScriptOperation* Operation(TZorbelScriptEntity& AParent, TZorbelScriptOperator AOp) {
    auto* operation = AddChild<TZorbelScriptOperation>(AParent);
    operation->SetOp(AOp);
    return operation;
  }

  TZorbelScriptValue* Literal(TZorbelScriptEntity& AParent, int32_t AValue) {
    auto* literal = AddChild<TZorbelScriptValue>(AParent);
    literal->SetValue(Rtl::TValue::From(AValue));
    return literal;
  }

  TZorbelScriptReference* ReferenceTo(TZorbelScriptEntity& AParent, TZorbelScriptEntity* ASource) {
    auto* reference = AddChild<TZorbelScriptReference>(AParent);
    reference->SetSource(ASource);
    return reference;
  }

  TTestParser parser;
  // Members are initialized in declaration order, so the parser already exists when its AddUnit
  // creates the Main unit.
  TZorbelScriptUnit* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
};

// The table lists display names in enum order from opUnknown. The size check fails as soon as the
// operator count differs from opIntDiv + 1 (34 names, so opIntDiv is 33). Values past the range,
// such as 34 or 255, display as UNKNOWN.
TEST(OperatorTest, DisplayNamesOfAllOperators) {
  const char* expected[] = {"UNKNOWN",   "ADD",    "SUB",       "MUL", "DIV", "MOD",  "POW",
                            "DOT",       "STATIC", "LT",        "LEQ", "GT",  "GEQ",  "EQ",
                            "NEQ",       "NOT",    "AND",       "OR",  "XOR", "BAND", "BOR",
                            "BXOR",      "ASGN",   "INC",       "DEC", "SHL", "SHR",  "INSTOF",
                            "INHERITED", "ATIDX",  "ADDRESSOF", "IN",  "AS",  "IDIV"};
  ASSERT_EQ(std::size(expected), static_cast<std::size_t>(opIntDiv) + 1);
  for (int op = opUnknown; op <= opIntDiv; ++op) {
    EXPECT_EQ(OperatorDisplayName(static_cast<TZorbelScriptOperator>(op)), expected[op]) << op;
  }
  EXPECT_EQ(OperatorDisplayName(static_cast<TZorbelScriptOperator>(34)), "UNKNOWN");
  EXPECT_EQ(OperatorDisplayName(static_cast<TZorbelScriptOperator>(255)), "UNKNOWN");
}

TEST_F(StatementTest, OperationNamesShowOperatorAndOperands) {
  auto* a = AddNamed<TZorbelScriptVariable>(*unit, "a");
  auto* b = AddNamed<TZorbelScriptVariable>(*unit, "b");
  auto* dot = Operation(*unit, opDot);
  // With no operands the name falls back to the class name. With one operand the missing right
  // side shows as nil.
  EXPECT_EQ(dot->GetEntityName(), "TZorbelScriptOperation");
  dot->AddEntity(a);
  EXPECT_EQ(dot->GetEntityName(), "[DOT]<a, nil>");
  dot->AddEntity(b);
  EXPECT_EQ(dot->GetEntityName(), "[DOT]<a, b>");
  auto* c = AddNamed<TZorbelScriptVariable>(*dot, "c");
  EXPECT_EQ(c->Parent(), dot);
  // Once c is added as a third child, the name shows a and c rather than b.
  EXPECT_EQ(dot->GetEntityName(), "[DOT]<a, c>");
}

TEST_F(StatementTest, BracketNotationOfNestedOperations) {
  // x := (1 + 2) * y
  auto* y = AddNamed<TZorbelScriptVariable>(*unit, "y");
  // The tree is built parent by parent in source order: the statement holds the assignment, the
  // assignment holds x and the product, and the product holds the sum and y.
  auto* x = AddNamed<TZorbelScriptVariable>(*unit, "x");
  auto* statement = AddChild<TZorbelScriptStatement>(*unit);
  auto* assign = Operation(*statement, opAssign);
  ReferenceTo(*assign, x);
  auto* multiply = Operation(*assign, opMul);
  auto* add = Operation(*multiply, opAdd);
  auto* one = Literal(*add, 1);
  auto* two = Literal(*add, 2);
  ReferenceTo(*multiply, y);

  // A literal prints as its EntityID, then = and its value, inside angle brackets. An operation
  // prints its operator name and then its operands, separated by semicolons, in parentheses.
  EXPECT_EQ(add->ToEBNF(), "(ADD;<" + one->EntityID() + "=1>;<" + two->EntityID() + "=2>)");
  EXPECT_EQ(assign->ToEBNF(), "(ASGN;@<x>;(MUL;" + add->ToEBNF() + ";@<y>))");
  // A statement prints its EntityID followed by its single child in parentheses.
  EXPECT_EQ(statement->ToEBNF(), statement->EntityID() + "(" + assign->ToEBNF() + ")");

  auto* bare = Operation(*unit, opNot);
  // An operation without operands prints only its operator name in parentheses.
  EXPECT_EQ(bare->ToEBNF(), "(NOT)");
  auto* unary = Operation(*unit, opNot);
  ReferenceTo(*unary, x);
  EXPECT_EQ(unary->ToEBNF(), "(NOT;@<x>)");
  auto* index = Operation(*unit, opAtIndex);
  ReferenceTo(*index, x);
  Literal(*index, 1);
  ReferenceTo(*index, y);
  // Children keep their insertion order, so Entity(1) is the literal between the two references.
  EXPECT_EQ(index->ToEBNF(), "(ATIDX;@<x>;<" + index->Entity(1)->EntityID() + "=1>;@<y>)");

  auto* list = AddChild<TZorbelScriptListEntity>(*unit);
  // A list prints its elements comma-separated with no spaces, and an empty list prints [].
  EXPECT_EQ(list->ToEBNF(), "[]");
  ReferenceTo(*list, x);
  ReferenceTo(*list, y);
  EXPECT_EQ(list->ToEBNF(), "[@<x>,@<y>]");
}

TEST_F(StatementTest, StatementsKeepTheirPartsInTheDocumentedOrder) {
  auto* method = AddNamed<TZorbelScriptMethod>(*unit, "Run");
  TZorbelScriptCompoundEntity& body = *method->Code();
  auto* condition = AddNamed<TZorbelScriptVariable>(*unit, "done");

  // try ... except ... end
  auto* tryStatement = AddChild<TZorbelScriptTryStatement>(body);
  // The protected part must be added before the except part, since the try statement's first child
  // is what it protects.
  auto* protectedPart = AddChild<TZorbelScriptCompoundEntity>(*tryStatement);
  auto* exceptPart = AddChild<TZorbelScriptExceptStatement>(*tryStatement);
  // SetExcept records the except part apart from its place among the children. The check that
  // follows shows that both lead to the same entity, and that Finally stays null until it is set.
  tryStatement->SetExcept(exceptPart);
  EXPECT_EQ(tryStatement->Entity(0), protectedPart);
  EXPECT_EQ(tryStatement->Entity(1), tryStatement->Except());
  EXPECT_EQ(tryStatement->Finally(), nullptr);

  // if done then ... else if done then ...
  auto* ifStatement = AddChild<TZorbelScriptIfStatement>(body);
  // The condition comes first, then the then-statement, then the else part. The else part holds
  // the nested if as its first child.
  ReferenceTo(*ifStatement, condition);
  AddChild<TZorbelScriptStatement>(*ifStatement);
  auto* elsePart = AddChild<TZorbelScriptElseStatement>(*ifStatement);
  auto* elseIf = AddChild<TZorbelScriptIfStatement>(*elsePart);
  ASSERT_EQ(ifStatement->EntityCount(), 3);
  EXPECT_NE(dynamic_cast<TZorbelScriptReference*>(ifStatement->Entity(0)), nullptr);
  EXPECT_EQ(ifStatement->Entity(2), elsePart);
  EXPECT_EQ(elsePart->Entity(0), elseIf);

  // case done of 1, 3..5: ...; else ... end
  auto* caseStatement = AddChild<TZorbelScriptCaseStatement>(body);
  // The case holds the selector reference, one branch and the else part, 3 children in all. The
  // branch holds its label list first, where a range counts as one label containing its two
  // bounds.
  ReferenceTo(*caseStatement, condition);
  auto* branch = AddChild<TZorbelScriptCaseSelector>(*caseStatement);
  auto* labels = AddChild<TZorbelScriptCaseLabelList>(*branch);
  Literal(*labels, 1);
  auto* range = AddChild<TZorbelScriptCaseRange>(*labels);
  Literal(*range, 3);
  Literal(*range, 5);
  AddChild<TZorbelScriptStatement>(*branch);
  AddChild<TZorbelScriptElseStatement>(*caseStatement);
  EXPECT_EQ(caseStatement->EntityCount(), 3);
  EXPECT_EQ(branch->Entity(0), labels);
  EXPECT_EQ(labels->EntityCount(), 2);
  EXPECT_EQ(range->EntityCount(), 2);

  // for i := 1 to 3 do ...
  auto* i = AddNamed<TZorbelScriptVariable>(*method->Locals(), method, "i");
  // The flags are set explicitly after AddNamed places the variable among the method's locals.
  i->SetFlags({vfVariable, vfLocal});
  auto* forLoop = AddChild<TZorbelScriptForLoop>(body);
  // Direction reports only what SetDirection stored, and Kind keeps DefaultForLoop without being
  // set. The first child is the start assignment, followed by the end value and the body.
  forLoop->SetDirection(IterateDownward);
  auto* start = Operation(*forLoop, opAssign);
  ReferenceTo(*start, i);
  Literal(*start, 1);
  Literal(*forLoop, 3);
  AddChild<TZorbelScriptCompoundEntity>(*forLoop);
  EXPECT_EQ(forLoop->Entity(0), start);
  EXPECT_EQ(forLoop->Direction(), IterateDownward);
  EXPECT_EQ(forLoop->Kind(), DefaultForLoop);

  // repeat ... until done
  auto* repeatLoop = AddChild<TZorbelScriptRepeatLoop>(body);
  AddChild<TZorbelScriptStatement>(*repeatLoop);
  auto* until = ReferenceTo(*repeatLoop, condition);
  // The until condition is the last child, after the loop body.
  EXPECT_EQ(repeatLoop->Entity(repeatLoop->EntityCount() - 1), until);

  const char* expectedTags[] = {"try", "if", "case", "for", "repeat"};
  // The five statements were added to the body in this order, so each index matches its expected
  // XML tag.
  for (int n = 0; n < body.EntityCount(); ++n) {
    EXPECT_EQ(body.Entity(n)->GetXmlTagName(), expectedTags[n]);
  }
}

TEST_F(StatementTest, BreakAndContinueFindTheNearestLoopThroughTheirParents) {
  // GetLoop walks up the parents. The break is nested in a statement, an if and the while, so it
  // reaches the outer loop. The continue sits directly in the repeat and stops at the inner loop,
  // even though that repeat lies inside the outer one. The stray break meets no loop before the
  // method body and yields nullptr.
  auto* method = AddNamed<TZorbelScriptMethod>(*unit, "Run");
  auto* outer = AddChild<TZorbelScriptWhileLoop>(*method->Code());
  auto* inner = AddChild<TZorbelScriptRepeatLoop>(*AddChild<TZorbelScriptStatement>(*outer));
  auto* ifStatement = AddChild<TZorbelScriptIfStatement>(*outer);
  auto* breakToken =
      AddChild<TZorbelScriptLoopBreak>(*AddChild<TZorbelScriptStatement>(*ifStatement));
  auto* continueToken = AddChild<TZorbelScriptLoopContinue>(*inner);
  auto* stray = AddChild<TZorbelScriptLoopBreak>(*method->Code());
  EXPECT_EQ(breakToken->GetLoop(), outer);
  EXPECT_EQ(continueToken->GetLoop(), inner);
  EXPECT_EQ(stray->GetLoop(), nullptr);
}

TEST_F(StatementTest, MemberAccessResolvesNamesInTheLeftOperand) {
  auto* point = AddNamed<TZorbelScriptStruct>(*unit, "TPoint");
  auto* x = AddNamed<TZorbelScriptVariable>(*point, "X");
  point->AddMember(x);
  auto* origin = AddNamed<TZorbelScriptVariable>(*unit, "Origin");
  origin->SetType(point);
  // origin.x while the builder reads x: the dot operation holds only origin so far.
  auto* dot = Operation(*AddChild<TZorbelScriptStatement>(*unit), opDot);
  // With only its left operand in place, the dot looks names up in the type of origin, TPoint, and
  // ignores letter case.
  ReferenceTo(*dot, origin);
  EXPECT_EQ(dot->GetValue("x", true), x);
  // origin.x.<name>: the last operand answers; here x is a point as well.
  x->SetType(point);
  // Adding the inner dot to outer makes origin.x outer's last operand. Because x is now typed
  // TPoint, looking up X finds x itself.
  auto* outer = Operation(*unit, opDot);
  outer->AddEntity(dot);
  ReferenceTo(*dot, x);
  EXPECT_EQ(outer->GetValue("X", false), x);
  // When the name is not in the operand's type, a true second argument lets the lookup go on into
  // the enclosing scope, where Origin is found. A name found nowhere still gives nullptr.
  EXPECT_EQ(outer->GetValue("Origin", true), origin);  // falls back to the scope
  EXPECT_EQ(outer->GetValue("nothing", true), nullptr);
}

TEST_F(StatementTest, OperationsFallBackToMembersOfTheEnclosingType) {
  auto* shape = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  auto* width = AddNamed<TZorbelScriptVariable>(*shape, "Width");
  shape->AddMember(width);
  auto* kind = AddNamed<TZorbelScriptEnum>(*shape, "TKind");
  shape->AddMember(kind);
  // An operation owned by the class but not among its children, as while a body is built.
  TZorbelScriptOperation operation(&parser, shape);
  // The operation's owner is the class, but the operation is not among the class's children. The
  // lookup still reaches the owner's members, again without regard to case.
  operation.SetOp(opAdd);
  auto* shapeWidth = operation.GetValue("WIDTH", false);
  EXPECT_EQ(shapeWidth, width);
  // The nested enum is a member, yet it holds no value, so the value lookup returns nullptr rather
  // than the type.
  EXPECT_EQ(operation.GetValue("TKind", false), nullptr);  // a member, but no valuable
}

TEST_F(StatementTest, NestedTypesOfAScriptClassRightOfADot) {
  TZorbelScriptOperation dot(&parser, nullptr);
  dot.SetOp(opDot);
  auto operand = std::make_unique<TZorbelScriptClass>(&parser, nullptr);
  operand->SetName("TOuter");
  auto* nestedKind = AddNamed<TZorbelScriptEnum>(*operand, "TInner");
  operand->AddMember(nestedKind);
  operand->AddMember(AddNamed<TZorbelScriptVariable>(*operand, "Field"));
  dot.AddEntity(std::move(operand));
  // Right of a dot, GetType searches the nested types of the script class operand, ignoring case.
  EXPECT_EQ(dot.GetType("tinner"), nestedKind);
  for (const char* name : {"Field", "Missing"}) {
    try {
      dot.GetType(name);
      FAIL() << "expected an error for " << name;
    } catch (const EZorbelScriptParserException& e) {
      EXPECT_EQ(e.Message(),
                "<PARSER-ERROR>:  [Line: 0, Col: 0] - invalid operator right side - valuable, "
                "type or member not found");
    }
  }
  // Only the dot operator raises that error. After the switch to ADD, a missing type simply gives
  // nullptr.
  dot.SetOp(opAdd);
  EXPECT_EQ(dot.GetType("Missing"), nullptr);
}

// IndexInto builds an ATIDX operation in the unit whose first operand references the given source,
// the same shape the parser gives a[i] before a member name follows.
class IndexedAccessTest : public StatementTest {
 protected:
  // a[i].<name> with a declared as ATypeName; the operation holds a reference to a.
  TZorbelScriptOperation* IndexInto(TZorbelScriptEntity* ASource) {
    auto* index = Operation(*unit, opAtIndex);
    ReferenceTo(*index, ASource);
    return index;
  }

  std::string ErrorOf(TZorbelScriptOperation* AIndex) {
    try {
      AIndex->GetValue("Length", false);
    } catch (const EZorbelScriptParserException&) {
      return "unexpected parser error";
    } catch (const Rtl::Exception& e) {
      return e.Message();
    }
    return "no error";
  }
};

// Each case fails one step of the chain. The first operand must be a reference, its source must be
// a variable, the variable's type must be a reference type, the target must be a native class, and
// that class must be an array. The lambda builds a fresh variable v, typed either directly or
// through a reference type that the variable owns.
TEST_F(IndexedAccessTest, OnlyHostArraysCanBeIndexedByName) {
  auto* nonArray =
      AddNamed<TZorbelScriptNativeClass>(*parser.SystemUnit(), "TList", nullptr, ZS_BC_OBJECT);
  auto* scriptClass = AddNamed<TZorbelScriptClass>(*unit, "TScript");
  auto typed = [&](TZorbelScriptType* AType, bool AThroughReferenceType) {
    auto* variable = AddNamed<TZorbelScriptVariable>(*unit, "v");
    if (AThroughReferenceType) {
      // The reference type is owned by the variable and is handed over with std::move, so it goes
      // away when the variable does.
      auto reference = std::make_unique<TZorbelScriptRefType>(&parser, variable);
      reference->SetType(AType);
      variable->SetType(std::move(reference));
    } else {
      variable->SetType(AType);
    }
    return variable;
  };

  auto* empty = Operation(*unit, opAtIndex);
  EXPECT_EQ(ErrorOf(empty), "script reference expected");
  auto* literalIndex = Operation(*unit, opAtIndex);
  Literal(*literalIndex, 0);
  EXPECT_EQ(ErrorOf(literalIndex), "script reference expected");
  EXPECT_EQ(ErrorOf(IndexInto(scriptClass)), "reference to variable expected");
  EXPECT_EQ(ErrorOf(IndexInto(typed(nonArray, false))), "reference to type expected");
  EXPECT_EQ(ErrorOf(IndexInto(typed(scriptClass, true))), "native class expected");
  EXPECT_EQ(ErrorOf(IndexInto(typed(nonArray, true))), "array expected");
}

TEST_F(IndexedAccessTest, AHostArrayAnswersWithItsElementLookup) {
  auto* array =
      AddNamed<TZorbelScriptNativeClass>(*parser.SystemUnit(), "TArray", nullptr, ZS_BC_ARRAY);
  auto* length = AddNamed<TZorbelScriptVariable>(*array, "Length");
  array->AddMember(length);
  auto* variable = AddNamed<TZorbelScriptVariable>(*unit, "items");
  auto reference = std::make_unique<TZorbelScriptRefType>(&parser, variable);
  reference->SetType(array);
  variable->SetType(std::move(reference));
  // Once every step holds, the name is looked up among the array type's members, again without
  // regard to case.
  EXPECT_EQ(IndexInto(variable)->GetValue("LENGTH", false), length);
}

}  // namespace
}  // namespace Zorbel::Testing
