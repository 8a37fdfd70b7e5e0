// Declarations: units and their uses, types, class and interface members, constants, routines
// with parameters and locals, implementations of declared methods, and the refused declarations.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "rtl/text/Format.h"

namespace Zorbel::Testing {
namespace {

class DeclarationBuilderTest : public ::testing::Test {
 protected:
  // Each source builds in its own facade, so units registered by one call cannot clash with the
  // next. Only Rtl::Exception messages are caught, and a build that succeeds yields "no error".
  std::string ErrorOf(const std::string& ASource) {
    try {
      TBuilderFacade facade;
      facade.Build(ASource);
    } catch (const Rtl::Exception& error) {
      return error.Message();
    }
    return "no error";
  }
  // The name of the type a reference type declares, or of the type itself.
  static std::string TypeName(const TZorbelScriptType* AType) {
    if (AType == nullptr) return "<none>";
    auto* reference = dynamic_cast<const TZorbelScriptRefType*>(AType);
    if (reference != nullptr && reference->Type() != nullptr) return reference->Type()->Name();
    return AType->Name();
  }

  TBuilderFacade Facade;
};

class ShapesUnitTest : public DeclarationBuilderTest {
 protected:
  // Each test builds the Shapes.pas fixture again in the fixture's own facade, and stops if TShape
  // is not found.
  void SetUp() override {
    Unit = Facade.Build(ReadFixture("Shapes.pas"));
    ShapeClass = Child<TZorbelScriptClass>(Unit, "TShape");
    ASSERT_NE(ShapeClass, nullptr);
  }
  TZorbelScriptMethod* Method(std::string_view AName) const {
    // This is nullptr both for unknown names and for members that are not methods, so callers
    // check before using it.
    return dynamic_cast<TZorbelScriptMethod*>(ShapeClass->GetMember(AName));
  }

  TZorbelScriptCustomUnitEntity* Unit = nullptr;
  TZorbelScriptClass* ShapeClass = nullptr;
};

TEST_F(DeclarationBuilderTest, UntypedConstantsAndTypeAliasesAreDeclared) {
  TZorbelScriptCustomUnitEntity* program =
      Facade.Build("program P; type TNumber = Integer; const Max = 10; Name = 'x'; begin end.");
  auto* max = Child<TZorbelScriptVariable>(program, "Max");
  ASSERT_NE(max, nullptr);
  EXPECT_EQ(max->Type(), nullptr);  // it takes the type of its value when it is compiled
  auto* value = dynamic_cast<TZorbelScriptValue*>(max->Value());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Value().AsInteger(), 10);
  EXPECT_NE(Child<TZorbelScriptVariable>(program, "Name"), nullptr);
  // The alias is a reference type pointing at the System type, not a new type of its own.
  auto* alias = dynamic_cast<TZorbelScriptRefType*>(program->GetType("TNumber"));
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(TypeName(alias), "Int32");  // the builder names Integer by its width
}

TEST_F(ShapesUnitTest, UnitIsRegisteredAndLinksItsUses) {
  EXPECT_NE(dynamic_cast<TZorbelScriptUnit*>(Unit), nullptr);
  EXPECT_EQ(Unit->Name(), "Shapes");
  // Unit lookup ignores case: "shapes" finds the unit named Shapes.
  EXPECT_EQ(Facade.GetUnitEntity("shapes"), Unit);
  EXPECT_NE(Unit->UnitEntities().Find("System.Classes"), nullptr);
  // Building the fixture directly requests no files, because its uses clause names only units the
  // facade has already registered.
  EXPECT_TRUE(Facade.Requested().empty());
}

TEST_F(ShapesUnitTest, EnumerationItemsAreConstantsWithOptionalValues) {
  auto* color = Child<TZorbelScriptEnum>(Unit, "TColor");
  ASSERT_NE(color, nullptr);
  ASSERT_EQ(color->EntityCount(), 3);
  for (const auto& item : color->Entities()) {
    auto* variable = dynamic_cast<TZorbelScriptVariable*>(item.get());
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->Flags().Contains(vfConstant));
    EXPECT_EQ(TypeName(variable->Type()), "Int64");
  }
  // Only the middle item has an explicit value, which is kept as its child literal 5.
  EXPECT_EQ(Shape(color), "Enum(Variable,Variable(5),Variable)");
  // The literal 5 is owned by Green, the item at index 1.
  EXPECT_EQ(Child<TZorbelScriptVariable>(color, "Green")->Entity(0)->Owner(), color->Entity(1));
}

TEST_F(ShapesUnitTest, SetsTakeTheirEnumeration) {
  auto* colors = Child<TZorbelScriptSet>(Unit, "TColors");
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(TypeName(colors->EnumType()), "TColor");
  auto* sizes = Child<TZorbelScriptSet>(Unit, "TSizes");
  ASSERT_NE(sizes, nullptr);
  // TSizes declares its enumeration inline, so the set holds an anonymous enum with two items
  // instead of a named type.
  auto* inPlace = dynamic_cast<TZorbelScriptEnum*>(sizes->EnumType());
  ASSERT_NE(inPlace, nullptr);
  EXPECT_EQ(inPlace->EntityCount(), 2);
}

TEST_F(ShapesUnitTest, InterfacesHaveTheirGuidAndMembers) {
  auto* shapeIntf = Child<TZorbelScriptInterface>(Unit, "IShape");
  ASSERT_NE(shapeIntf, nullptr);
  // The GUID written in the declaration is kept and printed back in the registry string format.
  EXPECT_EQ(Rtl::GUIDToString(shapeIntf->GUID()), "{6C2F3A4B-1D2E-4F50-8A9B-0C1D2E3F4A5B}");
  auto* area = dynamic_cast<TZorbelScriptMethod*>(shapeIntf->GetMember("Area"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(TypeName(area->ReturnType()), "Double");
}

TEST_F(ShapesUnitTest, ClassHasItsAncestorAndInterfaces) {
  ASSERT_NE(ShapeClass->Ancestor(), nullptr);
  // TInterfacedObject is a native System class, one of the two native classes a script class may
  // extend.
  EXPECT_EQ(ShapeClass->Ancestor()->Name(), "TInterfacedObject");
  ASSERT_EQ(ShapeClass->Interfaces().size(), 1u);
  EXPECT_EQ(ShapeClass->Interfaces()[0]->Name(), "IShape");
}

TEST_F(ShapesUnitTest, FieldsDeclaredTogetherKeepTheirList) {
  auto* name = Child<TZorbelScriptVariable>(ShapeClass, "FName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Owner(), ShapeClass);
  EXPECT_TRUE(name->Flags().Contains(vfField));
  EXPECT_EQ(TypeName(name->Type()), "String");
  // The field's type outlives the list the field was declared in.
  EXPECT_EQ(name->Type()->GetUnit(), Facade.SystemUnit());
  // The last list child of the class is taken as the list that FWidth and FHeight were declared in
  // together.
  const TZorbelScriptListEntity* pair = nullptr;
  for (const auto& child : ShapeClass->Entities()) {
    if (auto* list = dynamic_cast<const TZorbelScriptListEntity*>(child.get())) pair = list;
  }
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(pair->EntityCount(), 2);
  for (const char* field : {"FWidth", "FHeight"}) {
    auto* member = dynamic_cast<TZorbelScriptVariable*>(ShapeClass->GetMember(field));
    ASSERT_NE(member, nullptr) << field;
    // Fields declared together have their list as Parent, yet GetMember still finds them through
    // the class.
    EXPECT_EQ(member->Parent(), pair);
    EXPECT_EQ(TypeName(member->Type()), "Int32");
  }
}

TEST_F(ShapesUnitTest, MethodHeadingsCarryVisibilityFlagsAndDirectives) {
  // Params counts the implicit self, so GetName, which declares no parameters, has 1 and SetName,
  // which declares one, has 2.
  const struct {
    const char* Name;
    TZorbelScriptVisibility Visibility;
    TZorbelScriptMethodFlags Flags;
    TZorbelScriptMethodDirectives Directives;
    int Params;
  } cases[]{
      {"GetName", mvPrivate, {}, {}, 1},
      {"SetName", mvPrivate, {}, {}, 2},
      {"Grow", mvProtected, {}, {mdVirtual}, 2},
      {"Create", mvPublic, {mfConstruct}, {}, 2},
      {"Destroy", mvPublic, {mfDestruct}, {mdOverride}, 1},
      {"Count", mvPublic, {mfStatic}, {}, 1},
      {"Area", mvPublic, {}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZorbelScriptMethod* method = Method(c.Name);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->Visibility(), c.Visibility);
    EXPECT_EQ(method->Flags(), c.Flags);
    EXPECT_EQ(method->Directives(), c.Directives);
    // The implementation reuses the declared parameters ("self" first).
    EXPECT_EQ(method->Params()->EntityCount(), c.Params);
    EXPECT_EQ(method->Params()->Entity(0)->EntityID(), "self");
    // Each method in the table has an implementation whose body holds at least one statement.
    EXPECT_GE(method->Code()->EntityCount(), 1);
  }
  EXPECT_EQ(TypeName(Method("Count")->ReturnType()), "Int32");
  // A procedure such as SetName has no result.
  EXPECT_FALSE(Method("SetName")->HasResult());
}

TEST_F(ShapesUnitTest, PropertiesLinkTheirAccessors) {
  auto* name = dynamic_cast<TZorbelScriptVariable*>(ShapeClass->GetMember("Name"));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->Flags().Contains(vfProperty));
  EXPECT_EQ(name->Parent(), ShapeClass);
  ASSERT_NE(name->GetReadAccessor(), nullptr);
  // Each accessor is a reference whose Source is the method or field it names. Width reads the
  // field FWidth directly and has no write accessor.
  EXPECT_EQ(name->GetReadAccessor()->Source(), Method("GetName"));
  ASSERT_NE(name->GetWriteAccessor(), nullptr);
  EXPECT_EQ(name->GetWriteAccessor()->Source(), Method("SetName"));
  auto* width = dynamic_cast<TZorbelScriptVariable*>(ShapeClass->GetMember("Width"));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetReadAccessor()->Source(), ShapeClass->GetMember("FWidth"));
  EXPECT_EQ(width->GetWriteAccessor(), nullptr);
}

TEST_F(ShapesUnitTest, BodiesResolveFieldsLocalsAndConstants) {
  // Inside the bodies, FName and FWidth are bound without Self, and Grow's loop also refers to its
  // parameter ABy and the unit constant Scale.
  EXPECT_EQ(Shape(Method("Create")->Code()),
            "CompoundEntity(Statement(Statement(ASGN(@FName,@AName))))");
  EXPECT_EQ(Shape(Method("Grow")->Code()),
            "CompoundEntity(Statement(ForLoop(ASGN(@i,1),@ABy,CompoundEntity(Statement("
            "Statement(ASGN(@FWidth,ADD(@FWidth,@Scale))))))))");
  auto* scale = Child<TZorbelScriptVariable>(Unit, "Scale");
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->Flags().Contains(vfConstant));
  // The constant keeps its expression unevaluated as MUL(2,3), while its type comes out as Int32.
  EXPECT_EQ(Shape(scale->Value()), "MUL(2,3)");
  EXPECT_EQ(TypeName(scale->Type()), "Int32");
}

// MakeShape is a single child of the unit, so its heading and its implementation share one method
// entity.
TEST_F(ShapesUnitTest, RoutinesOfTheInterfaceAreImplementedOnce) {
  int routines = 0;
  for (const auto& child : Unit->Entities()) {
    auto* method = dynamic_cast<TZorbelScriptMethod*>(child.get());
    if (method != nullptr && method->Name() == "MakeShape") ++routines;
  }
  EXPECT_EQ(routines, 1);
  auto* make = Child<TZorbelScriptMethod>(Unit, "MakeShape");
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(TypeName(make->ReturnType()), "TShape");
  EXPECT_EQ(make->Params()->EntityCount(), 1);
  EXPECT_EQ(Shape(make->Code()),
            "CompoundEntity(Statement(Statement(ASGN(@result,DOT(@TShape,@Create[@AName])))))");
}

TEST_F(DeclarationBuilderTest, UsesLoadsUnknownUnitsFromTheirFiles) {
  // The file is registered before the build, so the uses clause of UsesShapes.pas, which names a
  // unit not yet known, is loaded through LoadUnitFromFile.
  Facade.AddFile("Shapes.pas", ReadFixture("Shapes.pas"));
  TZorbelScriptCustomUnitEntity* program = Facade.Build(ReadFixture("UsesShapes.pas"));
  // Exactly one file is requested, and the loaded unit is linked into the program's units.
  EXPECT_EQ(Facade.Requested(), std::vector<std::string>{"Shapes.pas"});
  EXPECT_NE(program->UnitEntities().Find("Shapes"), nullptr);
  auto* show = Child<TZorbelScriptMethod>(program, "Show");
  ASSERT_NE(show, nullptr);
  auto* local = dynamic_cast<TZorbelScriptVariable*>(show->Locals()->GetValue("s", false));
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(TypeName(local->Type()), "TShape");
  // Members of the loaded unit resolve inside the program: the routine call renders its string
  // argument quoted, and the method call renders its integer argument.
  EXPECT_EQ(Shape(show->Code()),
            "CompoundEntity(Statement(Statement(ASGN(@s,@MakeShape['box']))),"
            "Statement(DOT(@s,@Grow[2])))");
}

TEST_F(DeclarationBuilderTest, UnknownUsedUnitFails) {
  // With no registered unit and no file for the name, LoadUnitFromFile returns nullptr, and the
  // builder reports a parser error with line and column.
  EXPECT_EQ(ErrorOf("program P; uses Nope.Thing; begin end."),
            "<PARSER-ERROR>: ; [Line: 1, Col: 27] - failure on including unit \"Nope.Thing\"");
}

TEST_F(DeclarationBuilderTest, TypeWordsNameTheSystemTypes) {
  const struct {
    const char* Written;
    const char* Type;
  } cases[]{
      {"Integer", "Int32"},     {"LongInt", "Int32"},     {"Byte", "UInt8"},
      {"ShortInt", "Int8"},     {"SmallInt", "Int16"},    {"Word", "UInt16"},
      {"Cardinal", "UInt32"},   {"Int64", "Int64"},       {"LongBool", "Boolean"},
      {"Boolean", "Boolean"},   {"Real", "Double"},       {"Extended", "Double"},
      {"Single", "Single"},     {"AnsiString", "String"}, {"string", "String"},
      {"TObject", "TObject"},   {"Int32", "Int32"},       {"array of Integer", "TArray"},
      {"TUnknown", "TUnknown"},
  };
  // Each case uses a fresh facade. Every type word maps to the name of a System type, while the
  // unknown TUnknown is kept as written rather than refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Written);
    TBuilderFacade facade;
    TZorbelScriptCustomUnitEntity* program = facade.Build(
        Rtl::Format("program P; procedure Run(a, b: %s); begin end; begin end.", c.Written));
    TZorbelScriptListEntity* params = Child<TZorbelScriptMethod>(program, "Run")->Params();
    ASSERT_EQ(params->EntityCount(), 2);
    for (int i = 0; i < 2; ++i) {
      auto* param = dynamic_cast<TZorbelScriptVariable*>(params->Entity(i));
      EXPECT_EQ(TypeName(param->Type()), c.Type);
      // Plain value parameters carry vfParameter and nothing else.
      EXPECT_EQ(param->Flags(), TZorbelScriptVariableFlags{vfParameter});
    }
  }
}

TEST_F(DeclarationBuilderTest, DynamicArraysAreTheSystemArrayOfTheirElement) {
  TZorbelScriptCustomUnitEntity* program =
      Facade.Build("program P; procedure Run(a: array of Integer); begin end; begin end.");
  auto* param = dynamic_cast<TZorbelScriptVariable*>(
      Child<TZorbelScriptMethod>(program, "Run")->Params()->Entity(0));
  // A dynamic array parameter is a reference type with a single child, which holds the type
  // arguments; here that is the element type Int32.
  auto* array = dynamic_cast<TZorbelScriptRefType*>(param->Type());
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->EntityCount(), 1);
  auto* args = array->Entity(0);
  ASSERT_EQ(args->EntityCount(), 1);
  EXPECT_EQ(TypeName(dynamic_cast<TZorbelScriptType*>(args->Entity(0))), "Int32");
}

TEST_F(DeclarationBuilderTest, ParameterModesAndLocals) {
  TZorbelScriptCustomUnitEntity* program = Facade.Build(R"(program P;
function Run(const a: Integer; var b: Integer; out c: Integer): Boolean;
var
  x, y: Double;
begin
end;
begin
end.)");
  auto* run = Child<TZorbelScriptMethod>(program, "Run");
  ASSERT_NE(run, nullptr);
  // const adds vfConstant, var makes the parameter both input and output, and out makes it output
  // only.
  const TZorbelScriptVariableFlags expected[]{
      {vfParameter, vfConstant}, {vfParameter, vfInput, vfOutput}, {vfParameter, vfOutput}};
  ASSERT_EQ(run->Params()->EntityCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dynamic_cast<TZorbelScriptVariable*>(run->Params()->Entity(i))->Flags(), expected[i])
        << i;
  }
  EXPECT_EQ(TypeName(run->ReturnType()), "Boolean");
  // The result comes first among the locals.
  ASSERT_EQ(run->Locals()->EntityCount(), 3);
  // Indices 1 and 2 are x and y, after the result at index 0.
  for (int i = 1; i <= 2; ++i) {
    auto* local = dynamic_cast<TZorbelScriptVariable*>(run->Locals()->Entity(i));
    EXPECT_EQ(local->Flags(), (TZorbelScriptVariableFlags{vfVariable, vfLocal}));
    EXPECT_EQ(TypeName(local->Type()), "Double");
  }
}

TEST_F(DeclarationBuilderTest, CompilerDirectivesAreDefined) {
  // FANCY is defined through the facade, so only the {$IFDEF} branch is built and B never exists.
  Facade.Directives = {"FANCY"};
  TZorbelScriptCustomUnitEntity* program = Facade.Build(R"(program P;
{$IFDEF FANCY} procedure A; begin end; {$ELSE} procedure B; begin end; {$ENDIF}
begin
end.)");
  EXPECT_NE(Child<TZorbelScriptMethod>(program, "A"), nullptr);
  EXPECT_EQ(Child<TZorbelScriptMethod>(program, "B"), nullptr);
}

// Each source must fail with a message that contains the expected text. The match is by substring
// because the full message also carries a prefix and a position.
TEST_F(DeclarationBuilderTest, RefusesDeclarationsWithTheirMessages) {
  const struct {
    const char* Source;
    const char* Message;
  } cases[]{
      {"program P; var x: Integer; begin end.",
       "invalid variable declaration - procedure / function as parent entity expected"},
      {"program P; procedure Run(c: Char); begin end; begin end.", "\"Char\" type not supported"},
      {"program P; type TFoo = class(TComponent) end; begin end.",
       "not allowed to extend native class TComponent - only TObject and TInterfacedObject "
       "allowed"},
      {"program P; type TFoo = class(TMissing) end; begin end.",
       "ancestor type TMissing not found"},
      {"program P; type TFoo = class(TFoo) end; begin end.", "ancestor type TFoo not found"},
      {"program P; type TA = class end; TB = class(TA, TA) end; begin end.",
       "multiple ancestors not allowed for TB"},
      {"program P; type TI = interface end; TJ = interface(TObject) end; begin end.",
       "class expected for class ancestor TObject"},
      {"program P; type TFoo = class function Get(i: Integer): Integer; "
       "property A: Integer read Get; end; begin end.",
       "invalid method on read property access - invalid number of arguments"},
      {"program P; type TFoo = class procedure Get; property A: Integer read Get; end; "
       "begin end.",
       "invalid method on read property access - function expected"},
      {"program P; type TFoo = class function Put(v: Integer): Integer; "
       "property A: Integer write Put; end; begin end.",
       "invalid method on write property access - procedure expected"},
      {"program P; type TFoo = class procedure Put; property A: Integer write Put; end; "
       "begin end.",
       "invalid method on write property access - invalid number of arguments"},
      {"program P; type TF = file of Integer; begin end.", "file type not supported"},
      {"program P; procedure Run(v: Variant); begin end; begin end.", "variant type not supported"},
      {"program P; type TR = record A: Integer; end; begin end.", "record type not supported"},
      {"program P; type TL<T> = class end; begin end.",
       "TODO : muss in erzeugtem Typ eingehangen werden!"},
      {"program P; procedure TNope.Run; begin end; begin end.", "entity \"TNope\" not found"},
      {"program P; type TFoo = class end; procedure TFoo.Run; begin end; begin end.",
       "entity \"Run\" not found"},
      {"x := 1;", "invalid parser situation - no entity on stack"},
      {"program P; begin {$R res.res} end.", "syntax not supported - Currently not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    // ErrorOf returns "no error" when a source builds, and that text contains none of the expected
    // messages, so the check fails.
    const std::string message = ErrorOf(c.Source);
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace Zorbel::Testing
