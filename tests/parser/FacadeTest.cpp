// The facade after construction: its units, the System namespace and the host types registered
// with the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"
#include "tests/parser/ParserTestSupport.h"

namespace Zorbel::Testing {
namespace {

// One row per unit the facade lists: its name as declared, its order index, and whether its
// dynamic type is a native unit.
struct TUnitRow {
  std::string Name;
  int OrderIndex;
  bool Native;
};

// Walks UnitEntities() in the order it yields them. The tests below compare that position with
// OrderIndex(), so they expect the iteration order to be the registration order.
std::vector<TUnitRow> UnitRows(const TZorbelScriptParser& AParser) {
  std::vector<TUnitRow> rows;
  for (const auto& entry : AParser.UnitEntities()) {
    const auto* unit = entry.Value.get();
    // The Native flag is true only when the unit object derives from TZorbelScriptNativeUnit. A
    // plain script unit gives false.
    rows.push_back({unit->Name(), unit->OrderIndex(),
                    dynamic_cast<const TZorbelScriptNativeUnit*>(unit) != nullptr});
  }
  return rows;
}

// A facade built without settings registers seven native units, with System first. Each unit's
// order index equals its position, 0 through 6.
TEST(ParserFacade, AFreshFacadeHoldsSystemAndTheSixNativeUnitsInOrder) {
  const TZorbelScriptParserDelphi parser;
  const std::vector<std::string> expected = {
      "System",       "System.SysUtils", "System.Math",   "System.Math.Vectors",
      "System.Types", "System.Classes",  "System.UITypes"};
  const auto rows = UnitRows(parser);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Name, expected[i]);
    EXPECT_EQ(rows[i].OrderIndex, static_cast<int>(i));
    EXPECT_TRUE(rows[i].Native) << rows[i].Name;
  }
  // The lookup uses "system" in lower case yet returns the unit named "System", so unit names are
  // matched without regard to letter case.
  EXPECT_EQ(parser.SystemUnit(), parser.GetUnitEntity("system"));
  EXPECT_EQ(parser.Engine(), nullptr);
}

// Both the order and the byte code of every predefined type are fixed. Aliases keep separate
// entries that share a byte code, for example Int8 and ShortInt both use ZS_BC_ORD_1BYTE.
// Attribute-like names such as NATIVE or GLSL are object types.
TEST(ParserFacade, TheSystemUnitHoldsThe37PredefinedTypesInOrderWithTheirKinds) {
  const TZorbelScriptParserDelphi parser;
  const std::vector<std::pair<std::string, TZSByteCode>> expected = {
      {"String", ZS_BC_STRING},
      {"Int8", ZS_BC_ORD_1BYTE},
      {"ShortInt", ZS_BC_ORD_1BYTE},
      {"UInt8", ZS_BC_ORD_U1BYTE},
      {"Byte", ZS_BC_ORD_U1BYTE},
      {"Int16", ZS_BC_ORD_2BYTE},
      {"SmallInt", ZS_BC_ORD_2BYTE},
      {"UInt16", ZS_BC_ORD_U2BYTE},
      {"Word", ZS_BC_ORD_U2BYTE},
      {"Integer", ZS_BC_ORD_4BYTE},
      {"LongInt", ZS_BC_ORD_4BYTE},
      {"Cardinal", ZS_BC_ORD_U4BYTE},
      {"LongWord", ZS_BC_ORD_U4BYTE},
      {"Int32", ZS_BC_ORD_4BYTE},
      {"UInt32", ZS_BC_ORD_U4BYTE},
      {"Int64", ZS_BC_ORD_8BYTE},
      {"UInt64", ZS_BC_ORD_U8BYTE},
      {"Single", ZS_BC_FLT_4BYTE},
      {"Double", ZS_BC_FLT_8BYTE},
      {"Boolean", ZS_BC_BOOL},
      {"TMethod", ZS_BC_METHOD},
      {"TValue", ZS_BC_VARIANT},
      {"Pointer", ZS_BC_POINTER},
      {"TArray", ZS_BC_ARRAY},
      {"IInterface", ZS_BC_INTERFACE},
      {"TObject", ZS_BC_OBJECT},
      {"TInterfacedObject", ZS_BC_OBJECT},
      {"TShader", ZS_BC_OBJECT},
      {"TVertexShader", ZS_BC_OBJECT},
      {"TPixelShader", ZS_BC_OBJECT},
      {"System", ZS_BC_OBJECT},
      {"TCustomAttribute", ZS_BC_OBJECT},
      {"NATIVE", ZS_BC_OBJECT},
      {"GLSL", ZS_BC_OBJECT},
      {"UNIFORM", ZS_BC_OBJECT},
      {"ATTRIBUTE", ZS_BC_OBJECT},
      {"VARYING", ZS_BC_OBJECT}};
  const auto& types = parser.SystemUnit()->Entities();
  // The size is checked first with ASSERT, so that expected[i] stays in range for each entity the
  // loop visits.
  ASSERT_EQ(types.size(), expected.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    const auto* type = dynamic_cast<const TZorbelScriptType*>(types[i].get());
    // Every entity of the System unit must be a type. The index is streamed so that a failure
    // names the entity that broke this.
    ASSERT_NE(type, nullptr) << i;
    EXPECT_EQ(type->Name(), expected[i].first);
    EXPECT_EQ(type->ByteCode(), expected[i].second) << type->Name();
  }
}

// All three lookups go through GetType with differing letter case. The three names resolve to
// three separate class entities, yet all of them point at the same non-null host TypeInfo.
TEST(ParserFacade, IntegerLongIntAndInt32AreDistinctTypesOverOneHostType) {
  TZorbelScriptParserDelphi parser;
  TZorbelScriptNativeUnit* system = parser.SystemUnit();
  auto* integer = dynamic_cast<TZorbelScriptNativeClass*>(system->GetType("integer"));
  auto* longInt = dynamic_cast<TZorbelScriptNativeClass*>(system->GetType("LongInt"));
  auto* int32 = dynamic_cast<TZorbelScriptNativeClass*>(system->GetType("Int32"));
  ASSERT_TRUE(integer != nullptr && longInt != nullptr && int32 != nullptr);
  // The lookup used "integer", but the entity keeps its declared spelling "Integer".
  EXPECT_EQ(integer->Name(), "Integer");
  EXPECT_NE(integer, longInt);
  EXPECT_NE(integer, int32);
  EXPECT_NE(longInt, int32);
  EXPECT_NE(integer->TypeInfo(), nullptr);
  EXPECT_EQ(integer->TypeInfo(), longInt->TypeInfo());
  EXPECT_EQ(integer->TypeInfo(), int32->TypeInfo());
  // The array's items are of the predefined TValue.
  auto* array = dynamic_cast<TZorbelScriptDelphiNativeArrayClass*>(system->GetType("TArray"));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->ItemType(), system->GetType("TValue"));
}

// SetUp binds the host types and then registers them in the settings. Each test builds its parser
// from those settings afterwards, because registration has to come before the parser is
// constructed.
class RegisteredTypes : public testing::Test {
 protected:
  void SetUp() override {
    BindPaintTypes();
    // A qualified name places the type in the unit named by everything before its last dot. Here
    // that is My.Units.
    settings.RegisterNativeEnum({"My.Units.TColorKind", Rtl::TypeInfoOf<TColorKind>()});
    settings.RegisterNativeSet({"My.Units.TColorKinds", Rtl::TypeInfoOf<TColorKinds>()});
    settings.RegisterNativeSet({"My.Units.TFlavours", Rtl::TypeInfoOf<TFlavours>()});
    settings.RegisterNativeStruct({"My.Units.TPaintPoint", Rtl::TypeInfoOf<TPaintPoint>()});
    // The interface is registered by its qualified name only. The two classes are registered by
    // type info, so their names come from BindClass.
    settings.RegisterNativeInterface("My.Paint.IPaintListener");
    settings.RegisterNativeClass(Rtl::TypeInfoOf<TPainter>()->AsClass());
    // TLonePainter was bound under a name with no dot, which gives it the empty unit.
    settings.RegisterNativeClass(Rtl::TypeInfoOf<TLonePainter>()->AsClass());
  }

  // Yields null when the unit is absent instead of dereferencing it. GetLocalType searches only
  // that unit's own types.
  TZorbelScriptType* TypeIn(const TZorbelScriptParser& AParser, std::string_view AUnit,
                            std::string_view AType) {
    TZorbelScriptCustomUnitEntity* unit = AParser.GetUnitEntity(AUnit);
    return unit != nullptr ? unit->GetLocalType(AType) : nullptr;
  }

  // A fixture member outlives the parser that each test creates locally, and that parser holds a
  // pointer to these settings.
  TZorbelScriptParserSettings settings;
};

TEST_F(RegisteredTypes, LandInTheUnitsTheirQualifiedNamesGive) {
  const TZorbelScriptParserDelphi parser(&settings);
  EXPECT_EQ(parser.Engine(), &settings);
  // Two calls declared into My.Units (enumerations, then sets and records): one unit.
  const auto rows = UnitRows(parser);
  std::vector<std::string> names;
  for (const TUnitRow& row : rows) names.push_back(row.Name);
  // After the seven built-in units, the registered units appear in the order of first
  // registration. The enumeration creates My.Units, the interface creates My.Paint, and
  // TLonePainter creates "". Later registrations into an existing unit add no row.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 7, names.end()),
            (std::vector<std::string>{"My.Units", "My.Paint", ""}));
  // Units created by registration are native units too.
  for (const TUnitRow& row : rows) EXPECT_TRUE(row.Native) << row.Name;

  auto* colors = dynamic_cast<TZorbelScriptNativeEnum*>(TypeIn(parser, "My.Units", "TColorKind"));
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->TypeInfo(), Rtl::TypeInfoOf<TColorKind>());
  // The enumeration's entities are its values, in order. Each EntityID is the lower-cased value
  // name, so "ckBlue" becomes "ckblue".
  ASSERT_EQ(colors->Entities().size(), 3u);
  EXPECT_EQ(colors->Entities()[2]->EntityID(), "ckblue");

  EXPECT_NE(
      dynamic_cast<TZorbelScriptDelphiNativeStruct*>(TypeIn(parser, "My.Units", "TPaintPoint")),
      nullptr);
  EXPECT_NE(dynamic_cast<TZorbelScriptDelphiNativeInterface*>(
                TypeIn(parser, "My.Paint", "IPaintListener")),
            nullptr);
  auto* painter =
      dynamic_cast<TZorbelScriptDelphiNativeClass*>(TypeIn(parser, "My.Paint", "TPainter"));
  ASSERT_NE(painter, nullptr);
  // A registered class gets the same byte code as TObject does in System.
  EXPECT_EQ(painter->ByteCode(), ZS_BC_OBJECT);
  // A class whose name has no dot lands in the unit with the empty name.
  EXPECT_NE(TypeIn(parser, "", "TLonePainter"), nullptr);
}

// A set whose enumeration is registered uses that entity. For TFlavours, whose enumeration is not
// registered, the parser makes an enumeration named after the set plus "Enum", in the set's own
// unit.
TEST_F(RegisteredTypes, ASetUsesARegisteredEnumerationOrGetsOneOfItsOwn) {
  const TZorbelScriptParserDelphi parser(&settings);
  auto* colors = dynamic_cast<TZorbelScriptNativeSet*>(TypeIn(parser, "My.Units", "TColorKinds"));
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->EnumType(), TypeIn(parser, "My.Units", "TColorKind"));

  auto* flavours = dynamic_cast<TZorbelScriptNativeSet*>(TypeIn(parser, "My.Units", "TFlavours"));
  ASSERT_NE(flavours, nullptr);
  auto* own = dynamic_cast<TZorbelScriptNativeEnum*>(TypeIn(parser, "My.Units", "TFlavoursEnum"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(flavours->EnumType(), own);
  // The generated enumeration still describes the host TFlavour, with the values flSweet and
  // flSour lower-cased as IDs.
  EXPECT_EQ(own->TypeInfo(), Rtl::TypeInfoOf<TFlavour>());
  ASSERT_EQ(own->Entities().size(), 2u);
  EXPECT_EQ(own->Entities()[0]->EntityID(), "flsweet");
}

// Declaring variables of the enumeration, set and record types only parses if "uses My.Units"
// makes the registered types visible to the script.
TEST_F(RegisteredTypes, AScriptSeesThemThroughUses) {
  TZorbelScriptParserDelphi parser(&settings);
  TZorbelScriptUnit* program = LoadText(parser,
                                        "program P; uses My.Units;\n"
                                        "procedure Paint;\n"
                                        "var c: TColorKind; s: TColorKinds; p: TPaintPoint;\n"
                                        "begin end;\n"
                                        "begin end.");
  ASSERT_NE(program, nullptr);
  // The program's used units are keyed case-insensitively, so the lower-case key finds My.Units.
  EXPECT_NE(program->UnitEntities().Find("my.units"), nullptr);
}

// The interface registration is accepted by the settings. The refusal is thrown later, by the
// parser constructor, with the message checked below.
TEST(ParserFacade, Refusals) {
  TZorbelScriptParserSettings notAnInterface;
  notAnInterface.RegisterNativeInterface("System.Integer");
  try {
    TZorbelScriptParserDelphi parser(&notAnInterface);
    FAIL() << "no error";
  } catch (const Rtl::Exception& error) {
    EXPECT_EQ(error.Message(), "invalid rtti type information returned - interface type expected");
  }

  TZorbelScriptParserDelphi parser;
  // A script unit named "system" collides with the built-in "System", because duplicate names are
  // detected without regard to case.
  auto unit = std::make_unique<TZorbelScriptUnit>(&parser, nullptr);
  unit->SetName("system");
  EXPECT_THROW(parser.AddUnitEntity(std::move(unit)), Rtl::EDuplicateKey);
  // Adding null raises nothing and returns null.
  EXPECT_EQ(parser.AddUnitEntity(nullptr), nullptr);
}

// Only substrings are checked, so other members and their order in the JSON text may vary.
TEST(ParserFacade, ToJSONDescribesThePublicProperties) {
  const TZorbelScriptParserDelphi parser;
  const std::string json = parser.ToJSON();
  for (const char* member : {"\"Engine\":\"property Engine: TZorbelScriptEngine\"",
                             "\"SystemUnit\":\"property SystemUnit: TZorbelScriptNativeUnit\"",
                             "\"CurrentCharPos\":\"property CurrentCharPos: TPoint\""}) {
    EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;
  }
}

}  // namespace
}  // namespace Zorbel::Testing
