// Name lookups: letter case, scopes along the owners, linked units.
#include <gtest/gtest.h>

#include "EntityTestSupport.h"

namespace Zorbel::Testing {
namespace {

// Main is added through AddUnit, so the parser owns it and keeps it alive for the whole test.
class LookupTest : public ::testing::Test {
 protected:
  TTestParser parser;
  TZorbelScriptUnit* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
};

// Lookup ignores letter case: EntityID is the lowercased name used as the key, GetEntityName keeps
// the name as given, and a prefix such as Count does not match.
TEST_F(LookupTest, NamesAreFoundInAnyLetterCase) {
  auto* counter = AddNamed<TZorbelScriptVariable>(*unit, "Counter");
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TCounter");
  for (const char* name : {"Counter", "counter", "COUNTER", "cOUNTER"}) {
    EXPECT_EQ(unit->GetValue(name, false), counter) << name;
  }
  EXPECT_EQ(unit->GetType("tcounter"), type);
  EXPECT_EQ(counter->EntityID(), "counter");
  EXPECT_EQ(counter->GetEntityName(), "Counter");
  EXPECT_EQ(unit->GetValue("Count", false), nullptr);
}

// With no name, EntityID falls back to the GUID text, which matches in either case; an empty name
// finds nothing.
TEST_F(LookupTest, AnUnnamedEntityAnswersToItsGuidTextOnly) {
  auto* anonymous = AddChild<TZorbelScriptVariable>(*unit);
  const std::string id = anonymous->EntityID();
  ASSERT_EQ(id, anonymous->GUIDString());
  EXPECT_EQ(unit->GetValue(id, false), anonymous);
  EXPECT_EQ(unit->GetValue(LowerCaseName(id), false), anonymous);
  EXPECT_EQ(unit->GetValue("", false), nullptr);
}

// Lookup returns the earliest child with a matching name in list order, and a rename takes effect
// at once; later comes first in the list, so naming it Dup makes it win.
TEST_F(LookupTest, TheFirstChildOfANameWinsInListOrder) {
  auto* later = AddChild<TZorbelScriptVariable>(*unit);
  auto* first = AddNamed<TZorbelScriptVariable>(*unit, "dup");
  EXPECT_EQ(unit->GetValue("dup", false), first);
  // Named after being added, the earlier sibling now comes first.
  later->SetName("Dup");
  EXPECT_EQ(unit->GetValue("dup", false), later);
  later->SetName("renamed");
  EXPECT_EQ(unit->GetValue("dup", false), first);
  EXPECT_EQ(unit->GetValue("renamed", false), later);
  unit->RemoveEntity(first);  // handed back and destroyed here
  EXPECT_EQ(unit->GetValue("dup", false), nullptr);
}

// GetValue passes over the class Twin to reach the variable, while GetType stops at the first
// child with that name.
TEST_F(LookupTest, ValueLookupSkipsChildrenThatAreNoValuables) {
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "Twin");
  auto* variable = AddNamed<TZorbelScriptVariable>(*unit, "twin");
  EXPECT_EQ(unit->GetValue("TWIN", false), variable);
  // The type lookup meets the class first.
  EXPECT_EQ(unit->GetType("TWIN"), type);
}

// When the first child named x is a variable, GetType raises EInvalidCast instead of searching
// further.
TEST_F(LookupTest, ATypeLookupThatMeetsAVariableIsAnInvalidCast) {
  AddNamed<TZorbelScriptVariable>(*unit, "x");
  EXPECT_THROW(unit->GetType("X"), Rtl::EInvalidCast);
}

// With the upward flag false a list searches only itself; true lets it climb to the owning method
// and on to the unit.
TEST_F(LookupTest, ListsSeeOnlyTheirOwnChildrenUnlessAskedUpwards) {
  auto* global = AddNamed<TZorbelScriptVariable>(*unit, "g");
  auto* method = AddNamed<TZorbelScriptMethod>(*unit, "Run");
  auto* local = AddNamed<TZorbelScriptVariable>(*method->Locals(), method, "l");
  EXPECT_EQ(method->Locals()->GetValue("l", false), local);
  EXPECT_EQ(method->Locals()->GetValue("g", false), nullptr);
  EXPECT_EQ(method->Locals()->GetValue("g", true), global);
}

// Resolution goes locals, then parameters, then the unit: parameter X hides the global x, and the
// local x then hides the parameter.
TEST_F(LookupTest, MethodFindsLocalBeforeParameterBeforeEnclosingScope) {
  AddNamed<TZorbelScriptVariable>(*unit, "x");
  auto* method = AddNamed<TZorbelScriptMethod>(*unit, "Run");
  auto* param = AddNamed<TZorbelScriptVariable>(*method->Params(), method, "X");
  EXPECT_EQ(method->GetValue("x", true), param);
  auto* local = AddNamed<TZorbelScriptVariable>(*method->Locals(), method, "x");
  EXPECT_EQ(method->GetValue("x", true), local);
  // Inside the body the search climbs from the statement to the method.
  auto* statement = AddChild<TZorbelScriptStatement>(*method->Code());
  EXPECT_EQ(statement->GetValue("X", true), local);
}

// arguments is owned by the reference but never added to it; the upward search skips the
// reference's own x and finds the method's local, and the unique_ptr frees arguments when the test
// ends.
TEST_F(LookupTest, UpwardSearchPassesOverAReferenceOwner) {
  auto* method = AddNamed<TZorbelScriptMethod>(*unit, "Run");
  auto* local = AddNamed<TZorbelScriptVariable>(*method->Locals(), method, "x");
  auto* reference = AddChild<TZorbelScriptReference>(*method->Code());
  AddNamed<TZorbelScriptVariable>(*reference, "x");  // a reference's own child is not a scope
  auto arguments = std::make_unique<TZorbelScriptListEntity>(&parser, reference);
  EXPECT_EQ(arguments->GetValue("x", true), local);
}

// The block resolves type names through its owner unit, so its own TItem is not the one returned.
TEST_F(LookupTest, CompoundEntitiesResolveTypeNamesInTheirOwner) {
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TItem");
  TZorbelScriptCompoundEntity block(&parser, unit);
  AddNamed<TZorbelScriptClass>(block, "TItem");
  EXPECT_EQ(block.GetType("titem"), type);
}

// A unit's link map holds the System unit under a case-insensitive key, while the System unit
// links nothing.
TEST_F(LookupTest, EveryUnitLinksTheSystemUnit) {
  EXPECT_EQ(parser.SystemUnit()->UnitEntities().Count(), 0u);
  ASSERT_EQ(unit->UnitEntities().Count(), 1u);
  EXPECT_EQ(*unit->UnitEntities().Find("SYSTEM"), parser.SystemUnit());
  EXPECT_EQ(unit->SymbolKind(), zsUnit);
}

// Null and self links are ignored silently; a name already taken is ignored when the flag is false
// and raises a parser error when it is true; an empty name raises regardless of the flag.
TEST_F(LookupTest, LinkingRefusesEmptyAndRepeatedNames) {
  auto* other = parser.AddUnit<TZorbelScriptUnit>("Foo");
  TZorbelScriptUnit sameName(&parser, nullptr);
  sameName.SetName("FOO");
  TZorbelScriptUnit unnamed(&parser, nullptr);

  unit->LinkUnit(nullptr, true);
  unit->LinkUnit(unit, true);
  EXPECT_EQ(unit->UnitEntities().Count(), 1u);

  unit->LinkUnit(other, true);
  unit->LinkUnit(&sameName, false);  // the key is taken: nothing changes
  ASSERT_EQ(unit->UnitEntities().Count(), 2u);
  EXPECT_EQ(*unit->UnitEntities().Find("foo"), other);

  parser.Pos = TTokenPoint{3, 9};
  parser.File = "uses";
  try {
    unit->LinkUnit(&sameName, true);
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(), "<PARSER-ERROR>: uses [Line: 9, Col: 3] - unit FOO redeclared");
  }
  try {
    unit->LinkUnit(&unnamed, false);
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(),
              "<PARSER-ERROR>: uses [Line: 9, Col: 3] - failed to link unit - unit name is empty!");
  }
}

TEST_F(LookupTest, LinkedUnitsAnswerWhatTheUnitDoesNotDeclare) {
  // Not registered with the facade, so that the System unit does not see its types.
  TZorbelScriptUnit library(&parser, nullptr);
  library.SetName("Library");
  auto* shape = AddNamed<TZorbelScriptClass>(library, "TShape");
  auto* scale = AddNamed<TZorbelScriptVariable>(library, "Scale");
  auto* predefined = AddNamed<TZorbelScriptClass>(*parser.SystemUnit(), "TObject");
  // Before linking neither name resolves; afterwards both resolve in any case, and TObject comes
  // through the System link.
  EXPECT_EQ(unit->GetType("TShape"), nullptr);
  EXPECT_EQ(unit->GetValue("Scale", false), nullptr);
  unit->LinkUnit(&library, true);
  EXPECT_EQ(unit->GetType("tshape"), shape);
  EXPECT_EQ(unit->GetValue("SCALE", false), scale);
  EXPECT_EQ(unit->GetType("TObject"), predefined);
  // Own declarations come first.
  auto* own = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  EXPECT_EQ(unit->GetType("TShape"), own);
}

// A and B link each other, so the search must stop at units it has already visited: a missing name
// gives null and names are still found across the link.
TEST_F(LookupTest, UnitsThatUseEachOtherEndTheirSearch) {
  auto* a = parser.AddUnit<TZorbelScriptUnit>("A");
  auto* b = parser.AddUnit<TZorbelScriptUnit>("B");
  a->LinkUnit(b, true);
  b->LinkUnit(a, true);
  auto* inB = AddNamed<TZorbelScriptVariable>(*b, "InB");
  auto* typeInA = AddNamed<TZorbelScriptClass>(*a, "TInA");
  EXPECT_EQ(a->GetValue("missing", true), nullptr);
  EXPECT_EQ(a->GetType("TMissing"), nullptr);
  EXPECT_EQ(a->GetValue("inb", true), inB);
  EXPECT_EQ(b->GetType("tina"), typeInA);
  // The marks are cleared again: a second search behaves the same.
  EXPECT_EQ(a->GetValue("inb", true), inB);
}

// Native units, the System unit among them, answer type lookups with the top-level types of every
// unit registered with the parser.
TEST_F(LookupTest, NativeUnitsSeeTheTopLevelTypesOfEveryRegisteredUnit) {
  auto* library = parser.AddUnit<TZorbelScriptUnit>("Library");
  auto* shape = AddNamed<TZorbelScriptClass>(*library, "TShape");
  auto* native = parser.AddUnit<TZorbelScriptNativeUnit>("System.Types");
  EXPECT_EQ(parser.SystemUnit()->GetType("TShape"), shape);
  EXPECT_EQ(native->GetType("tshape"), shape);
  // A script unit sees them through the System unit it links.
  auto* other = parser.AddUnit<TZorbelScriptUnit>("Other");
  EXPECT_EQ(other->GetType("TShape"), shape);
}

}  // namespace
}  // namespace Zorbel::Testing
