// Types and their members: member maps, ancestors, interfaces, reference types, methods and
// references.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EntityTestSupport.h"

namespace Zorbel::Testing {
namespace {

// A reference type that counts its living instances, to see who frees it.
class TCountedRefType : public TZorbelScriptRefType {
 public:
  // Counts every construction and destruction, so a test can see whether the holder freed its
  // reference type.
  TCountedRefType(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner)
      : TZorbelScriptRefType(AParser, AOwner) {
    ++Alive;
  }
  ~TCountedRefType() override { --Alive; }
  // Shared by all instances and tests. The test that reads it resets it first.
  static inline int Alive = 0;
};

class TypeMembersTest : public ::testing::Test {
 protected:
  // Adds a member both ways, as the builder does: as child and into the member map.
  template <typename T, typename... Args>
  T* AddMember(TZorbelScriptCallable& AType, const std::string& AName, Args&&... AArgs) {
    T* member = AddNamed<T>(AType, AName, std::forward<Args>(AArgs)...);
    // The member map rejects an entity without a name and a name already present in another letter
    // case, so this call throws in those cases.
    AType.AddMember(member);
    return member;
  }

  TTestParser parser;
  TZorbelScriptUnit* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
};

// The member map stores its keys in lower case ("width"), so GetMember and GetValue match any
// spelling, and Height finds nothing.
TEST_F(TypeMembersTest, MembersAreFoundInAnyLetterCase) {
  auto* rect = AddNamed<TZorbelScriptStruct>(*unit, "TRect");
  auto* width = AddMember<TZorbelScriptVariable>(*rect, "Width");
  EXPECT_EQ(rect->GetMember("width"), width);
  EXPECT_EQ(rect->GetValue("WIDTH", false), width);
  EXPECT_EQ(rect->GetMember("Height"), nullptr);
  ASSERT_EQ(rect->Members().Count(), 1u);
  EXPECT_EQ(rect->Members().begin()->Key, "width");
}

TEST_F(TypeMembersTest, MemberMapRefusesMissingAndRepeatedNames) {
  auto* rect = AddNamed<TZorbelScriptStruct>(*unit, "TRect");
  AddMember<TZorbelScriptVariable>(*rect, "Width");
  auto* again = AddNamed<TZorbelScriptVariable>(*rect, "WIDTH");
  // "WIDTH" maps to the existing key "width", so the map raises EDuplicateKey. An unnamed entity
  // raises a parser error instead. Neither failure adds an entry.
  EXPECT_THROW(rect->AddMember(again), Rtl::EDuplicateKey);
  auto* unnamed = AddChild<TZorbelScriptVariable>(*rect);
  try {
    rect->AddMember(unnamed);
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(),
              "<PARSER-ERROR>:  [Line: 0, Col: 0] - failed to add member to callable TRect - "
              "name of entity not set");
  }
  EXPECT_EQ(rect->Members().Count(), 1u);
}

TEST_F(TypeMembersTest, ANestedTypeIsNoValueOfItsRecordOrInterface) {
  auto* rect = AddNamed<TZorbelScriptStruct>(*unit, "TRect");
  AddMember<TZorbelScriptEnum>(*rect, "TKind");
  // A record or an interface raises EInvalidCast when the name found is a type rather than a
  // value, where a missing name would just be absent.
  EXPECT_THROW(rect->GetValue("TKind", false), Rtl::EInvalidCast);
  auto* intf = AddNamed<TZorbelScriptInterface>(*unit, "IShape");
  AddMember<TZorbelScriptEnum>(*intf, "TKind");
  EXPECT_THROW(intf->GetValue("tkind", false), Rtl::EInvalidCast);
}

class ClassAncestorTest : public TypeMembersTest {
 protected:
  // The system unit gets a native TObject with a Create member. The true argument gives Create a
  // result, as the methods test shows for that constructor argument.
  ClassAncestorTest() {
    TZorbelScriptNativeUnit& system = *parser.SystemUnit();
    root = system.AddTypeEntity(
        std::make_unique<TZorbelScriptNativeClass>(&parser, &system, nullptr, ZS_BC_OBJECT));
    root->SetName("TObject");
    create = AddMember<TZorbelScriptMethod>(*root, "Create", true);
  }

  TZorbelScriptNativeClass* root = nullptr;
  TZorbelScriptMethod* create = nullptr;
};

TEST_F(ClassAncestorTest, AScriptClassWithoutAncestorTakesTObjectAtItsFirstMiss) {
  auto* shape = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  auto* area = AddMember<TZorbelScriptMethod>(*shape, "Area", true);
  // A name found among the class's own members leaves the ancestor unset.
  EXPECT_EQ(shape->GetValue("area", false), area);
  EXPECT_EQ(shape->Ancestor(), nullptr);  // found without asking the ancestor
  // The first miss looks up the system TObject, sets it as the ancestor, and finds Create there.
  EXPECT_EQ(shape->GetValue("CREATE", true), create);
  EXPECT_EQ(shape->Ancestor(), root);
}

TEST_F(ClassAncestorTest, MembersOfADeclaredAncestorAreInherited) {
  auto* base = AddNamed<TZorbelScriptClass>(*unit, "TBase");
  auto* size = AddMember<TZorbelScriptVariable>(*base, "Size");
  auto* derived = AddNamed<TZorbelScriptClass>(*unit, "TDerived");
  derived->SetAncestor(base);
  // Members of the declared ancestor are found from the derived class.
  EXPECT_EQ(derived->GetValue("size", false), size);
  EXPECT_EQ(derived->GetValue("Create", false), create);  // through TBase's own TObject
  // The lookup of Create passed through TBase, whose own miss made TObject its ancestor.
  EXPECT_EQ(base->Ancestor(), root);
}

TEST_F(ClassAncestorTest, ANativeClassNeverFallsBackToTObject) {
  auto* strings = parser.SystemUnit()->AddTypeEntity(std::make_unique<TZorbelScriptNativeClass>(
      &parser, parser.SystemUnit(), nullptr, ZS_BC_OBJECT));
  strings->SetName("TStrings");
  // A native class keeps the byte code it was built with, and its misses stay misses: Create is
  // not found and no ancestor is set.
  EXPECT_EQ(strings->ByteCode(), ZS_BC_OBJECT);
  EXPECT_EQ(strings->GetValue("Create", false), nullptr);
  EXPECT_EQ(strings->Ancestor(), nullptr);
}

TEST_F(ClassAncestorTest, AScriptClassNamedTObjectDoesNotInheritFromItself) {
  auto* own = AddNamed<TZorbelScriptClass>(*unit, "TObject");
  // A script class that carries the name TObject itself takes no ancestor at all on a miss.
  EXPECT_EQ(own->GetValue("Missing", false), nullptr);
  EXPECT_EQ(own->Ancestor(), nullptr);
}

TEST(ClassAncestorWithoutSystemTest, AClassWithoutAnyTObjectStaysWithoutAncestor) {
  // Without a parser there is no system unit, so the miss returns nullptr and the ancestor stays
  // null.
  TZorbelScriptClass lone(nullptr, nullptr);
  lone.SetName("TLone");
  EXPECT_EQ(lone.GetValue("Create", true), nullptr);
  EXPECT_EQ(lone.Ancestor(), nullptr);
}

TEST_F(TypeMembersTest, InterfacesAreImplementedOncePerEntity) {
  auto* shape = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  auto* drawable = AddNamed<TZorbelScriptInterface>(*unit, "IDrawable");
  auto* namesake = AddNamed<TZorbelScriptInterface>(*unit, "IDRAWABLE");
  // Two interface entities whose names differ only in case are both accepted.
  shape->ImplementInterface(drawable);
  shape->ImplementInterface(namesake);  // another entity of the same name is fine
  EXPECT_EQ(shape->Interfaces().size(), 2u);
  // GetInterface ignores case and returns the first match, drawable.
  EXPECT_EQ(shape->GetInterface("idrawable"), drawable);
  EXPECT_EQ(shape->GetInterface("IPrintable"), nullptr);
  try {
    // Only the same entity added a second time is refused, and the message names both the
    // interface and the class.
    shape->ImplementInterface(drawable);
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(),
              "<PARSER-ERROR>:  [Line: 0, Col: 0] - interface IDrawable already exists in TShape");
  }
}

TEST_F(TypeMembersTest, AnInterfaceGuidIsItsDeclaredIdentity) {
  auto* intf = AddNamed<TZorbelScriptInterface>(*unit, "IDrawable");
  const Rtl::TGUID declared = Rtl::StringToGUID("{00000000-0000-0000-C000-000000000046}");
  intf->SetGUID(declared);
  EXPECT_EQ(intf->GUID(), declared);
  // Through a base-class pointer GUID returns something else, so the interface's GUID hides the
  // entity's rather than overriding it.
  EXPECT_NE(static_cast<TZorbelScriptEntity*>(intf)->GUID(), declared);
  // The EntityID is the lower-cased name.
  EXPECT_EQ(intf->EntityID(), "idrawable");
}

// One row per type class: its label, a factory that builds it with no owner, and the byte code and
// symbol kind it must report.
struct TTypeConstants {
  const char* Class;
  std::function<std::unique_ptr<TZorbelScriptType>(TZorbelScriptParserBase*)> Make;
  TZSByteCode ByteCode;
  TZSSymbolKind Kind;
};

TEST(TypeConstantsTest, EachTypeClassHasItsValueKindAndSymbolKind) {
  using P = TZorbelScriptParserBase*;
  // A native class reports the byte code passed to its constructor (here ZS_BC_STRING) while its
  // symbol kind stays zsClass. An unresolved reference type reports undefined and unknown.
  const TTypeConstants table[] = {
      {"enum", [](P p) { return std::make_unique<TZorbelScriptEnum>(p, nullptr); }, ZS_BC_ENUM,
       zsEnum},
      {"native enum", [](P p) { return std::make_unique<TZorbelScriptNativeEnum>(p, nullptr); },
       ZS_BC_ENUM, zsEnum},
      {"set", [](P p) { return std::make_unique<TZorbelScriptSet>(p, nullptr); }, ZS_BC_SET, zsSet},
      {"interface", [](P p) { return std::make_unique<TZorbelScriptInterface>(p, nullptr); },
       ZS_BC_INTERFACE, zsIntf},
      {"struct", [](P p) { return std::make_unique<TZorbelScriptNativeStruct>(p, nullptr); },
       ZS_BC_STRUCT, zsStruct},
      {"class", [](P p) { return std::make_unique<TZorbelScriptClass>(p, nullptr); }, ZS_BC_CLASS,
       zsClass},
      {"native class",
       [](P p) {
         return std::make_unique<TZorbelScriptNativeClass>(p, nullptr, nullptr, ZS_BC_STRING);
       },
       ZS_BC_STRING, zsClass},
      {"reference type", [](P p) { return std::make_unique<TZorbelScriptRefType>(p, nullptr); },
       ZS_BC_UNDEFINED, zsUnknown},
      {"unit", [](P p) { return std::make_unique<TZorbelScriptProgram>(p, nullptr); },
       ZS_BC_UNDEFINED, zsUnit},
  };
  for (const auto& row : table) {
    // Every factory gets a null parser, so the constants must not depend on one.
    const auto type = row.Make(nullptr);
    EXPECT_EQ(type->ByteCode(), row.ByteCode) << row.Class;
    EXPECT_EQ(type->SymbolKind(), row.Kind) << row.Class;
  }
}

// These base classes have no record kind of their own, so their SymbolKind raises EAbstractError,
// while ByteCode still answers ZS_BC_UNDEFINED.
TEST(TypeConstantsTest, TypesWithoutRecordKindRaiseTheAbstractError) {
  TZorbelScriptCallable callable(nullptr, nullptr);
  TZorbelScriptImplementable implementable(nullptr, nullptr);
  TZorbelScriptNamespace space(nullptr, nullptr);
  EXPECT_THROW(callable.SymbolKind(), Rtl::EAbstractError);
  EXPECT_THROW(implementable.SymbolKind(), Rtl::EAbstractError);
  EXPECT_THROW(space.SymbolKind(), Rtl::EAbstractError);
  EXPECT_EQ(callable.ByteCode(), ZS_BC_UNDEFINED);
}

TEST_F(TypeMembersTest, AReferenceTypeAnswersForItsTarget) {
  TZorbelScriptUnit library(&parser, nullptr);
  library.SetName("Library");
  auto* color = AddNamed<TZorbelScriptEnum>(library, "TColor");
  auto* red = AddNamed<TZorbelScriptVariable>(*color, "Red");
  auto* reference = AddNamed<TZorbelScriptRefType>(*unit, "TColor");

  // Before it has a target, the reference type answers for itself: unknown kind, its own unit, and
  // whatever byte code was last stored.
  EXPECT_EQ(reference->SymbolKind(), zsUnknown);
  EXPECT_EQ(reference->GetUnit(), unit);
  reference->SetByteCode(ZS_BC_ORD_4BYTE);
  EXPECT_EQ(reference->ByteCode(), ZS_BC_ORD_4BYTE);

  reference->SetType(color);
  // Once a target is set, the kind, byte code, unit and value lookups all come from the enum, and
  // the ZS_BC_ORD_4BYTE stored earlier is no longer reported.
  EXPECT_EQ(reference->SymbolKind(), zsEnum);
  EXPECT_EQ(reference->ByteCode(), ZS_BC_ENUM);
  EXPECT_EQ(reference->GetUnit(), &library);
  EXPECT_EQ(reference->GetValue("RED", false), red);
  EXPECT_EQ(reference->GetType("TColor"), color);
  // Only the name as written yields the target; another spelling searches as any entity does
  // and here meets the reference type itself in its unit.
  EXPECT_EQ(reference->GetType("tcolor"), reference);
  // The unit's name is not a type, so the search finds nothing.
  EXPECT_EQ(reference->GetType("Main"), nullptr);
}

TEST_F(TypeMembersTest, ReferenceTypeNamesShowTargetAndTypeArguments) {
  TZorbelScriptRefType unresolved(&parser, unit);
  // Without a target or a name, the notation shows the class name.
  EXPECT_EQ(unresolved.GetEntityName(), "@<TZorbelScriptRefType>");

  auto* array =
      AddNamed<TZorbelScriptNativeClass>(*parser.SystemUnit(), "TArray", nullptr, ZS_BC_ARRAY);
  TZorbelScriptRefType generic(&parser, unit);
  generic.SetName("TArray");
  generic.SetType(array);
  auto* arguments = AddChild<TZorbelScriptTypeArgs>(generic);
  AddNamed<TZorbelScriptClass>(*arguments, "Integer");
  // The names of the type arguments are appended to the target name with no separator: TArray plus
  // Integer gives TArrayInteger, and adding String gives TArrayIntegerString.
  EXPECT_EQ(generic.GetEntityName(), "@<TArrayInteger>");
  AddNamed<TZorbelScriptClass>(*arguments, "String");
  EXPECT_EQ(generic.GetEntityName(), "@<TArrayIntegerString>");

  TZorbelScriptRefType malformed(&parser, unit);
  AddChild<TZorbelScriptListEntity>(malformed);
  // A child that is not a TZorbelScriptTypeArgs makes the name raise EInvalidCast.
  EXPECT_THROW(malformed.GetEntityName(), Rtl::EInvalidCast);
}

TEST_F(TypeMembersTest, HeldReferenceTypesGoWithTheirHolder) {
  TCountedRefType::Alive = 0;
  auto* target = AddNamed<TZorbelScriptClass>(*unit, "TTarget");
  {
    TZorbelScriptVariable variable(&parser, unit);
    auto held = std::make_unique<TCountedRefType>(&parser, &variable);
    TZorbelScriptRefType* heldPointer = held.get();
    variable.SetType(std::move(held));
    // Setting the pointer that the variable already holds keeps it alive.
    variable.SetType(heldPointer);  // the one it holds: kept
    EXPECT_EQ(TCountedRefType::Alive, 1);
    // Setting any other type releases the held reference type, and Alive drops to 0.
    variable.SetType(target);  // another type: the held one is released
    EXPECT_EQ(TCountedRefType::Alive, 0);
    EXPECT_EQ(variable.Type(), target);

    variable.SetType(std::make_unique<TCountedRefType>(&parser, &variable));
    TZorbelScriptSet set(&parser, unit);
    set.SetEnumType(std::make_unique<TCountedRefType>(&parser, &set));
    TZorbelScriptInterface intf(&parser, unit);
    intf.SetAncestor(std::make_unique<TCountedRefType>(&parser, &intf));
    TZorbelScriptValue value(&parser, unit);
    value.SetType(std::make_unique<TCountedRefType>(&parser, &value));
    // A variable's type, a set's enum type, an interface's ancestor and a value's type each own
    // the reference type they were given, so four are alive here. All four are freed when the
    // holders leave the block.
    EXPECT_EQ(TCountedRefType::Alive, 4);
  }
  EXPECT_EQ(TCountedRefType::Alive, 0);
}

TEST_F(TypeMembersTest, NativeEnumerationValuesCarryTheirOrdinals) {
  auto* kind = AddNamed<TZorbelScriptNativeEnum>(*unit, "TColorKind");
  // Ordinals are stored as given, not counted: ckBlue gets 4 although it is only the second
  // constant.
  kind->AddConstantValue("ckRed", Rtl::TValue::From<int32_t>(0));
  kind->AddConstantValue("ckBlue", Rtl::TValue::From<int32_t>(4));
  ASSERT_EQ(kind->EntityCount(), 2);
  auto* blue = dynamic_cast<TZorbelScriptVariable*>(kind->GetValue("CKBLUE", false));
  ASSERT_NE(blue, nullptr);
  // Each constant is a flag-less variable owned by the enum. It holds exactly one value child,
  // which is also what Value() returns.
  EXPECT_TRUE(blue->Flags().IsEmpty());
  EXPECT_EQ(blue->Owner(), kind);
  ASSERT_EQ(blue->EntityCount(), 1);
  auto* ordinal = dynamic_cast<TZorbelScriptValue*>(blue->Entity(0));
  ASSERT_NE(ordinal, nullptr);
  EXPECT_EQ(blue->Value(), ordinal);
  EXPECT_EQ(ordinal->Owner(), blue);
  EXPECT_TRUE(ordinal->HasValue());
  EXPECT_EQ(ordinal->Value().AsInteger(), 4);
}

TEST_F(TypeMembersTest, MethodsHoldParametersLocalsAndResult) {
  auto* shape = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  TZorbelScriptMethod procedure(&parser, shape);
  // A method built without the result argument has no result variable, ignores SetReturnType, and
  // defaults to public visibility.
  EXPECT_EQ(procedure.ResultValue(), nullptr);
  procedure.SetReturnType(shape);  // ignored without result
  EXPECT_EQ(procedure.ReturnType(), nullptr);
  EXPECT_EQ(procedure.Visibility(), mvPublic);

  TZorbelScriptMethod function(&parser, shape, true);
  TZorbelScriptVariable* result = function.ResultValue();
  ASSERT_NE(result, nullptr);
  // The result variable is named result, flagged variable and output, and placed among the locals.
  // HasResult stays false until a return type is set.
  EXPECT_EQ(result->Name(), "result");
  EXPECT_EQ(result->Flags(), (TZorbelScriptVariableFlags{vfVariable, vfOutput}));
  EXPECT_EQ(result->Parent(), function.Locals());
  EXPECT_FALSE(function.HasResult());  // untyped so far
  function.SetReturnType(shape);
  EXPECT_TRUE(function.HasResult());
  EXPECT_EQ(function.ReturnType(), shape);

  // Adds a self parameter typed as the owning class and flagged as input.
  function.AddParamSelfClass();
  auto* self = dynamic_cast<TZorbelScriptVariable*>(function.Params()->Entity(0));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->Name(), "self");
  EXPECT_EQ(self->Flags(), (TZorbelScriptVariableFlags{vfParameter, vfInput}));
  EXPECT_EQ(self->Type(), shape);
  EXPECT_EQ(self->Owner(), &function);
  // Parameters, locals and the result live in their own lists, so the method itself has no
  // children.
  EXPECT_EQ(function.EntityCount(), 0);  // none of these is a child of the method
}

// The read and write accessors are the first child references whose kind is ReadRef or WriteRef.
// Later references of the same kind are ignored, and plain references keep DefaultRef.
TEST_F(TypeMembersTest, PropertyAccessorsAreTheFirstReferencesOfTheirKind) {
  auto* property = AddNamed<TZorbelScriptVariable>(*unit, "Size");
  EXPECT_EQ(property->GetReadAccessor(), nullptr);
  auto* plain = AddChild<TZorbelScriptReference>(*property);
  auto* writer = AddChild<TZorbelScriptReference>(*property);
  writer->SetKind(WriteRef);
  auto* reader = AddChild<TZorbelScriptReference>(*property);
  reader->SetKind(ReadRef);
  AddChild<TZorbelScriptReference>(*property)->SetKind(ReadRef);
  EXPECT_EQ(plain->Kind(), DefaultRef);
  EXPECT_EQ(property->GetReadAccessor(), reader);
  EXPECT_EQ(property->GetWriteAccessor(), writer);
}

class ReferenceTest : public TypeMembersTest {
 protected:
  // Gives every test a TPoint record with member X and a variable Origin of that type. Each
  // ReferenceTo call adds a new reference to the unit.
  ReferenceTest() {
    point = AddNamed<TZorbelScriptStruct>(*unit, "TPoint");
    x = AddMember<TZorbelScriptVariable>(*point, "X");
    origin = AddNamed<TZorbelScriptVariable>(*unit, "Origin");
    origin->SetType(point);
  }

  TZorbelScriptReference* ReferenceTo(TZorbelScriptEntity* ASource) {
    auto* reference = AddChild<TZorbelScriptReference>(*unit);
    reference->SetSource(ASource);
    return reference;
  }

  TZorbelScriptStruct* point = nullptr;
  TZorbelScriptVariable* x = nullptr;
  TZorbelScriptVariable* origin = nullptr;
};

TEST_F(ReferenceTest, NamesRightOfAReferenceResolveInWhatItNames) {
  // A reference to a variable searches the variable's type, and a reference to a type searches the
  // type itself.
  EXPECT_EQ(ReferenceTo(origin)->GetValue("x", false), x);
  EXPECT_EQ(ReferenceTo(point)->GetValue("X", false), x);

  auto* getOrigin = AddNamed<TZorbelScriptMethod>(*unit, "GetOrigin", true);
  getOrigin->SetReturnType(point);
  auto* local = AddNamed<TZorbelScriptVariable>(*getOrigin->Locals(), getOrigin, "tmp");
  // A reference to a method searches the method's return type for members and its locals for local
  // names.
  EXPECT_EQ(ReferenceTo(getOrigin)->GetValue("x", false), x);
  EXPECT_EQ(ReferenceTo(getOrigin)->GetValue("tmp", false), local);

  // Without source the reference searches like any valuable: its children, then its owner.
  EXPECT_EQ(ReferenceTo(nullptr)->GetValue("Origin", true), origin);
}

TEST_F(ReferenceTest, AReferenceToALiteralCannotBeSearched) {
  auto* literal = AddChild<TZorbelScriptValue>(*unit);
  try {
    // A literal supports no value search, so a reference to it raises a parser error.
    ReferenceTo(literal)->GetValue("x", false);
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(),
              "<PARSER-ERROR>:  [Line: 0, Col: 0] - failed to get value - referenced entity do "
              "not support value search");
  }
}

TEST_F(ReferenceTest, ReferenceNamesAndNotation) {
  // The name is @ followed by the source's name as written, while the notation uses the
  // lower-cased EntityID.
  EXPECT_EQ(ReferenceTo(origin)->GetEntityName(), "@Origin");
  EXPECT_EQ(ReferenceTo(origin)->ToEBNF(), "@<origin>");
  auto* dangling = ReferenceTo(nullptr);
  // A reference without a source still prints as @<unknown>, but asking for its name raises a
  // parser error.
  EXPECT_EQ(dangling->ToEBNF(), "@<unknown>");
  try {
    dangling->GetEntityName();
    FAIL() << "expected an error";
  } catch (const EZorbelScriptParserException& e) {
    EXPECT_EQ(e.Message(),
              "<PARSER-ERROR>:  [Line: 0, Col: 0] - failed to get value - reference source "
              "entity not set");
  }
}

}  // namespace
}  // namespace Zorbel::Testing
