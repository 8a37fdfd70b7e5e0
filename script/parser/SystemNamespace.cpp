// The System namespace: the predefined types every script sees, and the six empty native units
// that scripts may name in `uses`.
#include <string_view>

#include "rtl/values/TypeRegistry.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

// How a predefined type is made from its host type.
enum class TShape : uint8_t {
  HostType,       // a native class over a host type of the script types unit
  MethodPointer,  // a native class over the host's method-pointer record
  Array,          // the array class, its items TValue
  RootInterface,  // the native interface of the host's root interface
};

// One row of the table: Name is the script name, HostType is resolved by ScriptHostType, Kind is
// the bytecode kind passed to the made type, and Shape picks the constructor in
// MakePredefinedType. Rows with an empty HostType use shapes that ignore it.
struct TPredefinedType {
  std::string_view Name;
  std::string_view HostType;  // in the unit Zorbel.Script.Types, unless qualified
  TZSByteCode Kind;
  TShape Shape = TShape::HostType;
};

// In this order; "TValue" comes before "TArray", whose items it types.
constexpr TPredefinedType PredefinedTypes[] = {
    {"String", "TZorbelStringHelper", ZS_BC_STRING},
    {"Int8", "TZorbelInt8Helper", ZS_BC_ORD_1BYTE},
    {"ShortInt", "TZorbelInt8Helper", ZS_BC_ORD_1BYTE},
    {"UInt8", "TZorbelUInt8Helper", ZS_BC_ORD_U1BYTE},
    {"Byte", "TZorbelUInt8Helper", ZS_BC_ORD_U1BYTE},
    {"Int16", "TZorbelInt16Helper", ZS_BC_ORD_2BYTE},
    {"SmallInt", "TZorbelInt16Helper", ZS_BC_ORD_2BYTE},
    {"UInt16", "TZorbelUInt16Helper", ZS_BC_ORD_U2BYTE},
    {"Word", "TZorbelUInt16Helper", ZS_BC_ORD_U2BYTE},
    {"Integer", "TZorbelInt32Helper", ZS_BC_ORD_4BYTE},
    {"LongInt", "TZorbelInt32Helper", ZS_BC_ORD_4BYTE},
    {"Cardinal", "TZorbelUInt32Helper", ZS_BC_ORD_U4BYTE},
    {"LongWord", "TZorbelUInt32Helper", ZS_BC_ORD_U4BYTE},
    {"Int32", "TZorbelInt32Helper", ZS_BC_ORD_4BYTE},
    {"UInt32", "TZorbelUInt32Helper", ZS_BC_ORD_U4BYTE},
    {"Int64", "TZorbelInt64Helper", ZS_BC_ORD_8BYTE},
    {"UInt64", "TZorbelUInt64Helper", ZS_BC_ORD_U8BYTE},
    {"Single", "TZorbelSingleHelper", ZS_BC_FLT_4BYTE},
    {"Double", "TZorbelDoubleHelper", ZS_BC_FLT_8BYTE},
    {"Boolean", "TZorbelBooleanHelper", ZS_BC_BOOL},
    {"TMethod", "", ZS_BC_METHOD, TShape::MethodPointer},
    {"TValue", "TZorbelTValueHelper", ZS_BC_VARIANT},
    {"Pointer", "TZorbelPointerHelper", ZS_BC_POINTER},
    {"TArray", "TZorbelArrayHelper", ZS_BC_ARRAY, TShape::Array},
    {"IInterface", "", ZS_BC_INTERFACE, TShape::RootInterface},
    {"TObject", "TZorbelScriptObject", ZS_BC_OBJECT},
    {"TInterfacedObject", "TZorbelScriptObject", ZS_BC_OBJECT},
    {"TShader", "TShader", ZS_BC_OBJECT},
    {"TVertexShader", "TVertexShader", ZS_BC_OBJECT},
    {"TPixelShader", "TPixelShader", ZS_BC_OBJECT},
    {"System", "_System", ZS_BC_OBJECT},
    {"TCustomAttribute", "System.TCustomAttribute", ZS_BC_OBJECT},
    {"NATIVE", "_NATIVE_", ZS_BC_OBJECT},
    {"GLSL", "GLSL", ZS_BC_OBJECT},
    {"UNIFORM", "UNIFORM", ZS_BC_OBJECT},
    {"ATTRIBUTE", "ATTRIBUTE", ZS_BC_OBJECT},
    {"VARYING", "VARYING", ZS_BC_OBJECT},
};

// Each becomes an empty native unit with no parent, registered after the System types; registering
// one of these names again fails with EDuplicateKey.
constexpr std::string_view NativeUnits[] = {"System.SysUtils",     "System.Math",
                                            "System.Math.Vectors", "System.Types",
                                            "System.Classes",      "System.UITypes"};

// A name with a dot is looked up as given, any other in Zorbel.Script.Types: "TZorbelStringHelper"
// becomes "Zorbel.Script.Types.TZorbelStringHelper", while "System.TCustomAttribute" is kept.
const Rtl::TTypeInfo* ScriptHostType(std::string_view AName) {
  if (AName.find('.') != std::string_view::npos) return Rtl::FindType(AName);
  return Rtl::FindType("Zorbel.Script.Types." + std::string(AName));
}

// Builds the type of one row by its shape; only the array shape types its items, by the name
// "TValue". The root interface gets its type info after construction, as its constructor takes
// none.
std::unique_ptr<TZorbelScriptType> MakePredefinedType(TZorbelScriptParserBase* AParser,
                                                      TZorbelScriptNativeUnit* ASystem,
                                                      const TPredefinedType& AType) {
  switch (AType.Shape) {
    case TShape::HostType:
      return std::make_unique<TZorbelScriptDelphiNativeClass>(
          AParser, ASystem, ScriptHostType(AType.HostType), AType.Kind);
    case TShape::MethodPointer:
      return std::make_unique<TZorbelScriptDelphiNativeClass>(AParser, ASystem,
                                                              Rtl::TypeInfo_TMethod(), AType.Kind);
    case TShape::Array:
      return std::make_unique<TZorbelScriptDelphiNativeArrayClass>(
          AParser, ASystem, ScriptHostType(AType.HostType), "TValue", AType.Kind);
    case TShape::RootInterface: {
      auto root = std::make_unique<TZorbelScriptDelphiNativeInterface>(AParser, ASystem);
      root->SetTypeInfo(Rtl::TypeInfo_IInterface());
      return root;
    }
  }
  // Reached only for a shape value outside the four above.
  return nullptr;
}

}  // namespace

void TZorbelScriptParserDelphi::DeclareSystemNamespace() {
  // Fails when called before DeclareNamespaces has registered the System unit.
  TZorbelScriptNativeUnit* system = SystemUnit();
  if (system == nullptr) throw EZorbelScriptParserException(this, "System namespace not found");
  // Runs before any host type of the table is looked up by ScriptHostType.
  RegisterScriptTypes();
  // Rows are added in table order, each as its own entity: aliases such as Int8 and ShortInt get
  // two types over the same host type and kind.
  for (const TPredefinedType& predefined : PredefinedTypes) {
    std::unique_ptr<TZorbelScriptType> type = MakePredefinedType(this, system, predefined);
    // The script name is set here, after construction, for every shape.
    type->SetName(std::string(predefined.Name));
    system->AddTypeEntity(std::move(type));
  }
  // When called from the constructor no builder is running, so these go through this class's
  // AddUnitEntity without a recorded source and SourceOf returns empty for them.
  for (const std::string_view name : NativeUnits) {
    auto unit = std::make_unique<TZorbelScriptNativeUnit>(this, nullptr);
    unit->SetName(std::string(name));
    AddUnitEntity(std::move(unit));
  }
}

}  // namespace Zorbel
