/*
 * Checks that a host class, record, helper record or interface bound through the Rtl binding layer
 * becomes a script type whose members are declared only when a script first asks for them by name.
 * The two binding functions register the host descriptions once per process. The fixture adds the
 * system types that member types are compared against, plus a native unit holding a TGauge class
 * entity. Each test looks members up through Declared and checks their flags, types, parameters,
 * overloads, default arguments and accessors, or checks the parser error that a description of the
 * wrong kind produces.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EntityTestSupport.h"
#include "rtl/binding/Binding.h"
#include "rtl/values/Interfaces.h"
#include "rtl/values/MethodPointer.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel::Testing {
namespace {

// Host types as a host would bind them.
struct TGaugePoint {
  double X = 0;
  // Returns the distance of X from zero: X = -2.5 gives 2.5. It is bound as Length so that a
  // record method with a Double result can be checked.
  double Length() const { return X < 0 ? -X : X; }
};

// Has one static routine and one instance field. When the helper is wrapped as a native class, the
// routine is declared as a static method but a lookup of the field raises "native record helper
// field not allowed".
struct TGaugeHelper {
  int32_t Unused = 0;
  static int32_t Twice(int32_t AValue) { return 2 * AValue; }
};

class IGaugeListener : public Rtl::IInterface {
 public:
  ZORBEL_INTERFACE(Rtl::IInterface, "{3C1D2E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F}")
  virtual void Changed(double AValue) = 0;
  virtual int32_t Level() const = 0;
};

// Offers one instance of each member kind a native class can declare: a getter/setter property, a
// method taking a record, a static class method, an event field bound as a property and a plain
// field. No constructor is bound, so a lookup of Create has to come from TObject.
class TGauge : public Rtl::TObject {
 public:
  double Value() const { return FValue; }
  void SetValue(double AValue) { FValue = AValue; }
  void MoveTo(const TGaugePoint& APoint) { FValue = APoint.X; }
  // Always 0; only its declaration (native, static, Integer result) is tested.
  static int32_t Count() { return 0; }

  // Public so that BindGaugeTypes can take member pointers to it. It is bound as a field, unlike
  // FOnChange.
  std::string FCaption;
  // Bound as both the reader and the writer of the OnChange property; the script declares it with
  // the system TMethod type.
  Rtl::TNotifyEvent FOnChange;

 private:
  // Private, so scripts reach it only through the Value property's getter and setter.
  double FValue = 0;
};

// A host class with overloads, a default value, an array property and a class property.
class TGaugeBank : public Rtl::TObject {
 public:
  TGaugeBank() = default;
  // Creates ASize value-initialized levels, so TGaugeBank(3) starts with {0.0, 0.0, 0.0}.
  explicit TGaugeBank(int32_t ASize) : FLevels(static_cast<std::size_t>(ASize)) {}
  // vector::at throws std::out_of_range for an index outside [0, size), so a default-constructed
  // bank rejects every index.
  double Level(int32_t AIndex) const { return FLevels.at(static_cast<std::size_t>(AIndex)); }
  void SetLevel(int32_t AIndex, double AValue) {
    FLevels.at(static_cast<std::size_t>(AIndex)) = AValue;
  }
  // Returns the sum of both arguments as a double: AFrom 2 and ACount 1 give 3.0. The binding
  // gives ACount a default value of 1.
  double Sum(int32_t AFrom, int32_t ACount) const { return AFrom + ACount; }
  static int32_t Banks() { return 0; }

 private:
  std::vector<double> FLevels;
};

// The function-local static is initialized by the lambda only once, on the first call, so the
// binding runs once however many tests call this. Two constructors bound under the same name
// Create become one declared method that holds the second as an overload. Levels gets reader and
// writer methods that take an index, and Banks is bound with a getter only.
void BindGaugeBank() {
  static const bool bound = [] {
    Rtl::BindClass<TGaugeBank>("Gauges.TGaugeBank")
        .Constructor<>("Create")
        .Constructor<int32_t>("Create", "ASize")
        .Method("Sum", &TGaugeBank::Sum, "AFrom", Rtl::Default("ACount", 1))
        .ArrayProperty("Levels", &TGaugeBank::Level, &TGaugeBank::SetLevel, true)
        .ClassProperty("Banks", &TGaugeBank::Banks);
    // The value only serves to run the lambda during static initialization.
    return true;
  }();
  (void)bound;
}

// Uses the same run-once static as BindGaugeBank and binds four descriptions: a record, a helper
// record with a static routine, an interface, and the TGauge class. The fixture calls it before it
// creates any native entity.
void BindGaugeTypes() {
  static const bool bound = [] {
    Rtl::BindRecord<TGaugePoint>("Gauges.TGaugePoint")
        .Method("Length", &TGaugePoint::Length)
        .Field("X", &TGaugePoint::X);
    Rtl::BindRecord<TGaugeHelper>("Gauges.TGaugeHelper")
        .StaticMethod("Twice", &TGaugeHelper::Twice, "AValue")
        .Field("Unused", &TGaugeHelper::Unused);
    // Level is bound as a read-only property from a const virtual getter; the script declares it
    // with type Integer.
    Rtl::BindInterface<IGaugeListener>("Gauges.IGaugeListener")
        .Method("Changed", &IGaugeListener::Changed, "AValue")
        .Property("Level", &IGaugeListener::Level);
    Rtl::BindClass<TGauge>("Gauges.TGauge")
        .Property("Value", &TGauge::Value, &TGauge::SetValue)
        .Method("MoveTo", &TGauge::MoveTo, "APoint")
        .ClassMethod("Count", &TGauge::Count)
        .Property("OnChange", &TGauge::FOnChange, &TGauge::FOnChange)
        .Field("FCaption", &TGauge::FCaption);
    return true;
  }();
  (void)bound;
}

// Every test starts from a fresh TTestParser. The fixture binds the host types, registers the
// system types that the tests compare against, and creates the Gauges native unit holding TGauge.
// The TGauge entity is built from the type info and ZS_BC_CLASS and is named only after it joins
// the unit.
class NativeDeclarationTest : public ::testing::Test {
 protected:
  NativeDeclarationTest() {
    BindGaugeTypes();
    // Only these five types are known to the entity tree. TGaugePoint is not among them, so
    // MoveTo's parameter ends up referring to it by name.
    for (const char* name : {"Double", "Integer", "string", "TMethod", "TObject"}) {
      AddNamed<TZorbelScriptType>(*parser.SystemUnit(), name);
    }
    unit = parser.AddUnit<TZorbelScriptNativeUnit>("Gauges");
    gauge = unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeClass>(
        &parser, unit, Rtl::TypeInfoOf<TGauge>(), ZS_BC_CLASS));
    gauge->SetName("TGauge");
  }

  // Returns whatever the system unit's GetType gives for the name, so a test's comparison fails
  // when a member's type is not the registered system entity.
  TZorbelScriptType* SystemType(std::string_view AName) {
    return parser.SystemUnit()->GetType(AName);
  }
  // Casts the result of GetValue to the expected member kind. An absent member and a member of
  // another kind both give nullptr and add a non-fatal failure, so the test goes on and reports
  // every mismatch.
  template <typename T>
  T* Declared(TZorbelScriptEntity& AType, std::string_view AName) {
    auto* member = dynamic_cast<T*>(AType.GetValue(AName, false));
    if (member == nullptr) ADD_FAILURE() << "no member " << AName;
    return member;
  }

  TTestParser parser;
  TZorbelScriptNativeUnit* unit = nullptr;
  TZorbelScriptDelphiNativeClass* gauge = nullptr;
};

TEST_F(NativeDeclarationTest, MembersAreDeclaredOnceOnFirstUse) {
  // Before any lookup the class has either no entity list or an empty one, which shows that
  // construction declares nothing.
  EXPECT_FALSE(gauge->HasEntityList() && gauge->EntityCount() > 0);
  // The lower-case spelling still matches the bound Value property, and the declared entity keeps
  // the spelling of this first request.
  auto* value = Declared<TZorbelScriptVariable>(*gauge, "value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Name(), "value");  // as the script asked for it
  EXPECT_EQ(value->Flags(), (TZorbelScriptVariableFlags{vfProperty, vfNative}));
  EXPECT_EQ(value->Type(), SystemType("Double"));
  // A second lookup in another spelling returns the same entity and the count stays at 1, so a
  // member is declared once and then reused.
  EXPECT_EQ(gauge->GetValue("Value", false), value);
  EXPECT_EQ(gauge->EntityCount(), 1);
  EXPECT_EQ(gauge->GetMember("VALUE"), value);
}

TEST_F(NativeDeclarationTest, MethodsWithFlagsParametersAndResults) {
  auto* count = Declared<TZorbelScriptMethod>(*gauge, "Count");
  EXPECT_EQ(count->Flags(), (TZorbelScriptMethodFlags{mfNative, mfStatic}));
  EXPECT_EQ(count->ReturnType(), SystemType("Integer"));

  auto* create = Declared<TZorbelScriptMethod>(*gauge, "Create");
  EXPECT_EQ(create->Name(), "Create");
  EXPECT_TRUE(create->Flags().Contains(mfConstruct));
  EXPECT_TRUE(create->Flags().Contains(mfNative));
  // TGauge binds no constructor, yet the Create found through TObject reports the TGauge entity as
  // its return type.
  EXPECT_EQ(create->ReturnType(), gauge);  // inherited from TObject, yet creates a TGauge

  auto* moveTo = Declared<TZorbelScriptMethod>(*gauge, "MoveTo");
  EXPECT_FALSE(moveTo->HasResult());
  ASSERT_EQ(moveTo->Params()->EntityCount(), 1);
  auto* point = dynamic_cast<TZorbelScriptVariable*>(moveTo->Params()->Entity(0));
  EXPECT_EQ(point->Name(), "APoint");
  EXPECT_EQ(point->Flags(), TZorbelScriptVariableFlags{vfParameter});
  // A type the entity tree does not know is referred to by name.
  auto* unknown = dynamic_cast<TZorbelScriptRefType*>(point->Type());
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->Name(), "TGaugePoint");
  // The reference type is owned by the parameter that uses it, so it lives and dies with that
  // parameter.
  EXPECT_EQ(unknown->Owner(), point);
}

TEST_F(NativeDeclarationTest, OverloadsDefaultsAndMethodPropertiesAreDeclaredTogether) {
  // Must run before the entity is built, because the class entity reads the TGaugeBank description
  // through TypeInfoOf.
  BindGaugeBank();
  auto* bank = unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeClass>(
      &parser, unit, Rtl::TypeInfoOf<TGaugeBank>(), ZS_BC_CLASS));
  bank->SetName("TGaugeBank");

  // The name finds the first overload, which holds the others; they are no members.
  auto* create = Declared<TZorbelScriptMethod>(*bank, "Create");
  // The parameterless constructor was bound first, so it is the one found by name. The
  // one-argument constructor sits in its Overloads list, owned by the bank, and the member map
  // still counts one entry.
  EXPECT_EQ(create->Params()->EntityCount(), 0);
  ASSERT_EQ(create->Overloads().size(), 1u);
  EXPECT_EQ(create->Overloads()[0]->Params()->EntityCount(), 1);
  EXPECT_EQ(create->Overloads()[0]->Owner(), bank);
  EXPECT_EQ(bank->Members().Count(), 1u);

  auto* sum = Declared<TZorbelScriptMethod>(*bank, "Sum");
  // Holds the single bound default, ACount = 1; AFrom has none and so has no entry.
  ASSERT_EQ(sum->DefaultArguments().size(), 1u);
  EXPECT_EQ(sum->DefaultArguments()[0].AsInteger(), 1);

  // An array property reads and writes through its accessors, declared as hidden members.
  auto* levels = Declared<TZorbelScriptVariable>(*bank, "Levels");
  // Only vfProperty is set here, unlike the native Value property, which also carries vfNative.
  EXPECT_EQ(levels->Flags(), TZorbelScriptVariableFlags{vfProperty});
  EXPECT_EQ(levels->Type(), SystemType("Double"));
  auto* reader = dynamic_cast<TZorbelScriptMethod*>(levels->GetReadAccessor()->Source());
  auto* writer = dynamic_cast<TZorbelScriptMethod*>(levels->GetWriteAccessor()->Source());
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(writer, nullptr);
  // The accessors are kept in the member map under "read " or "write " followed by the property
  // name, next to the visible members. The reader takes the index (1 parameter); the writer takes
  // the index and the value (2 parameters).
  EXPECT_EQ(bank->GetMember("read Levels"), reader);
  EXPECT_EQ(bank->GetMember("write Levels"), writer);
  EXPECT_EQ(reader->Params()->EntityCount(), 1);
  EXPECT_EQ(writer->Params()->EntityCount(), 2);

  auto* banks = Declared<TZorbelScriptVariable>(*bank, "Banks");
  auto* banksReader = dynamic_cast<TZorbelScriptMethod*>(banks->GetReadAccessor()->Source());
  // A class property reads through a native static method. With only a getter bound, no write
  // accessor exists.
  EXPECT_EQ(banksReader->Flags(), (TZorbelScriptMethodFlags{mfNative, mfStatic}));
  EXPECT_EQ(banks->GetWriteAccessor(), nullptr);
}

TEST_F(NativeDeclarationTest, EventsAreMethodValuesAndFieldsKeepTheirType) {
  // The event is bound from a TNotifyEvent field, yet it is declared with the system TMethod type.
  EXPECT_EQ(Declared<TZorbelScriptVariable>(*gauge, "OnChange")->Type(), SystemType("TMethod"));
  auto* caption = Declared<TZorbelScriptVariable>(*gauge, "FCaption");
  // Fields get vfField together with vfNative, and std::string maps to the system type named
  // string.
  EXPECT_EQ(caption->Flags(), (TZorbelScriptVariableFlags{vfField, vfNative}));
  EXPECT_EQ(caption->Type(), SystemType("string"));
  // An unknown name simply yields nullptr, while the helper field case below raises an error.
  EXPECT_EQ(gauge->GetValue("NoSuchMember", false), nullptr);
}

TEST_F(NativeDeclarationTest, HelperRecordsOfferOnlyTheirRoutines) {
  auto* helper = unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeClass>(
      &parser, unit, Rtl::TypeInfoOf<TGaugeHelper>(), ZS_BC_CLASS));
  helper->SetName("TGaugeHelper");
  auto* twice = Declared<TZorbelScriptMethod>(*helper, "Twice");
  EXPECT_EQ(twice->Flags(), (TZorbelScriptMethodFlags{mfNative, mfStatic}));
  // ErrorMessageOf runs the lambda and returns the message of what it threw, so the check only
  // needs the text to contain the phrase.
  EXPECT_NE(Testing::ErrorMessageOf([&] {
              helper->GetValue("Unused", false);
            }).find("native record helper field not allowed"),
            std::string::npos);
}

// Records and interfaces are built without type info, and SetTypeInfo attaches the host
// description afterwards. Lookups then work as for classes: Length gets a Double result, X gets
// field flags, and Changed gets one parameter.
TEST_F(NativeDeclarationTest, RecordsAndInterfaces) {
  auto* point =
      unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeStruct>(&parser, unit));
  point->SetName("TGaugePoint");
  point->SetTypeInfo(Rtl::TypeInfoOf<TGaugePoint>());
  EXPECT_EQ(Declared<TZorbelScriptMethod>(*point, "Length")->ReturnType(), SystemType("Double"));
  EXPECT_EQ(Declared<TZorbelScriptVariable>(*point, "X")->Flags(),
            (TZorbelScriptVariableFlags{vfField, vfNative}));

  auto* listener =
      unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeInterface>(&parser, unit));
  listener->SetName("IGaugeListener");
  listener->SetTypeInfo(Rtl::TypeInfoOf<IGaugeListener>());
  EXPECT_EQ(Declared<TZorbelScriptMethod>(*listener, "Changed")->Params()->EntityCount(), 1);
  EXPECT_EQ(Declared<TZorbelScriptVariable>(*listener, "Level")->Type(), SystemType("Integer"));
}

TEST_F(NativeDeclarationTest, DescriptionsOfTheWrongKindAreRefused) {
  parser.File = "gauges";
  parser.Pos = TTokenPoint{3, 7};
  auto* notARecord =
      unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeStruct>(&parser, unit));
  notARecord->SetTypeInfo(Rtl::TypeInfoOf<TGauge>());
  EXPECT_EQ(Testing::ErrorMessageOf([&] { notARecord->GetValue("Value", false); }),
            "<PARSER-ERROR>: gauges [Line: 7, Col: 3] - type \"Value\" not found in embedded "
            "structure");
  // This interface entity never receives type info, so any lookup raises "not found in native
  // interface".
  auto* notAnInterface =
      unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeInterface>(&parser, unit));
  EXPECT_NE(Testing::ErrorMessageOf([&] {
              notAnInterface->GetValue("Level", false);
            }).find("type \"Level\" not found in native interface"),
            std::string::npos);
  // A null description on a native class fails like a mismatched struct, reporting "embedded
  // structure".
  auto* noDescription = unit->AddTypeEntity(
      std::make_unique<TZorbelScriptDelphiNativeClass>(&parser, unit, nullptr, ZS_BC_CLASS));
  EXPECT_NE(Testing::ErrorMessageOf([&] {
              noDescription->GetValue("Value", false);
            }).find("type \"Value\" not found in embedded structure"),
            std::string::npos);
}

TEST_F(NativeDeclarationTest, ArrayClassLooksUpElementMembersInItsItemType) {
  // The entity gets two things: the helper's type info, which supplies its own members, and the
  // item type name "TGauge", which ItemType resolves to the gauge entity of the unit.
  auto* array = unit->AddTypeEntity(std::make_unique<TZorbelScriptDelphiNativeArrayClass>(
      &parser, unit, Rtl::TypeInfoOf<TGaugeHelper>(), "TGauge", ZS_BC_ARRAY));
  EXPECT_EQ(array->ItemType(), gauge);
  // Element lookups go to the item type and return the same declared entity that a direct lookup
  // on TGauge does, while GetValue still answers from the array's own description (the static
  // Twice).
  EXPECT_EQ(array->GetItemValue("Value", false), gauge->GetValue("Value", false));
  EXPECT_NE(dynamic_cast<TZorbelScriptMethod*>(array->GetValue("Twice", false)), nullptr);
}

}  // namespace
}  // namespace Zorbel::Testing
