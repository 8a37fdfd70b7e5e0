// Declaring the host types registered with the engine: each lands in the native unit named by
// its qualified name (found among the units this call made, else among the registered units,
// else made anew).
#include "rtl/values/TypeRegistry.h"
#include "script/entities/Zorbel.Script.Entities.Delphi.h"
#include "script/parser/Zorbel.Script.Parser.Delphi.h"

namespace Zorbel {
namespace {

// "A.B.TFoo" → "A.B" and "TFoo"; a name without a dot has the empty unit name.
std::string_view UnitPart(std::string_view AQualifiedName) {
  const auto dot = AQualifiedName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : AQualifiedName.substr(0, dot);
}

// The split is at the last dot, so "A.B.TFoo" gives "TFoo", and a name ending in a dot gives the
// empty short name.
std::string ShortName(std::string_view AQualifiedName) {
  const auto dot = AQualifiedName.rfind('.');
  return std::string(dot == std::string_view::npos ? AQualifiedName
                                                   : AQualifiedName.substr(dot + 1));
}

// The units of one declaration call.
class TNativeUnits {
 public:
  // Each Declare call makes its own TNativeUnits, so FCreated starts empty every time. Units made
  // by an earlier call can be found only through the parser's registry.
  explicit TNativeUnits(TZorbelScriptParser& AParser) : FParser(AParser) {}

  // The native unit of a qualified type name; a script unit of that name is an invalid cast.
  TZorbelScriptNativeUnit& For(std::string_view AQualifiedName) {
    const std::string_view name = UnitPart(AQualifiedName);
    // The units this call created are searched first, by a linear scan that compares names
    // exactly.
    for (TZorbelScriptNativeUnit* unit : FCreated) {
      if (unit->Name() == name) return *unit;
    }
    if (TZorbelScriptCustomUnitEntity* registered = FParser.GetUnitEntity(name)) {
      // The dynamic_cast tells a native unit apart from a script unit of the same name.
      auto* native = dynamic_cast<TZorbelScriptNativeUnit*>(registered);
      if (native == nullptr) throw Rtl::EInvalidCast();
      return *native;
    }
    // The new unit is handed to the parser through AddUnitEntity. The static_cast relies on
    // AddUnitEntity returning the unit it was given, typed as its base.
    auto unit = std::make_unique<TZorbelScriptNativeUnit>(&FParser, nullptr);
    unit->SetName(std::string(name));
    auto* created = static_cast<TZorbelScriptNativeUnit*>(FParser.AddUnitEntity(std::move(unit)));
    FCreated.push_back(created);
    return *created;
  }

 private:
  TZorbelScriptParser& FParser;
  // These pointers do not own the units, because the parser holds them.
  std::vector<TZorbelScriptNativeUnit*> FCreated;
};

// A native enumeration named AName over the host enumeration, with a constant for every named
// ordinal.
std::unique_ptr<TZorbelScriptNativeEnum> NativeEnum(TZorbelScriptParserBase* AParser,
                                                    TZorbelScriptEntity* AUnit,
                                                    const Rtl::TEnumerationTypeInfo& AType,
                                                    std::string AName) {
  auto enumeration = std::make_unique<TZorbelScriptNativeEnum>(AParser, AUnit);
  enumeration->SetTypeInfo(&AType);
  enumeration->SetName(std::move(AName));
  // MinValue and MaxValue are both included. An ordinal whose name is empty gets no constant, so
  // gaps in the host enumeration stay gaps in the script.
  for (int64_t ordinal = AType.MinValue(); ordinal <= AType.MaxValue(); ++ordinal) {
    const std::string_view name = AType.GetEnumName(ordinal);
    if (!name.empty()) {
      enumeration->AddConstantValue(std::string(name),
                                    Rtl::TValue::From(static_cast<int32_t>(ordinal)));
    }
  }
  return enumeration;
}

// A registered type with no type info is false for every kind, so each Declare call that filters
// through this skips it.
bool IsKind(const TZorbelScriptRegisteredType& AType,
            std::initializer_list<Rtl::TTypeKind> AKinds) {
  if (AType.TypeInfo == nullptr) return false;
  for (const Rtl::TTypeKind kind : AKinds) {
    if (AType.TypeInfo->Kind() == kind) return true;
  }
  return false;
}

}  // namespace

// Only enumerations are declared here, and every other kind in ATypes is passed over.
void TZorbelScriptParserDelphi::DeclareNativeEnums(
    std::span<const TZorbelScriptRegisteredType> ATypes) {
  TNativeUnits units(*this);
  for (const TZorbelScriptRegisteredType& type : ATypes) {
    if (!IsKind(type, {Rtl::tkEnumeration})) continue;
    TZorbelScriptNativeUnit& unit = units.For(type.QualifiedName);
    unit.AddTypeEntity(
        NativeEnum(this, &unit, *type.TypeInfo->AsEnumeration(), ShortName(type.QualifiedName)));
  }
}

void TZorbelScriptParserDelphi::DeclareNativeSets(
    std::span<const TZorbelScriptRegisteredType> ATypes) {
  TNativeUnits units(*this);
  for (const TZorbelScriptRegisteredType& type : ATypes) {
    if (!IsKind(type, {Rtl::tkSet})) continue;
    TZorbelScriptNativeUnit& unit = units.For(type.QualifiedName);
    auto set = std::make_unique<TZorbelScriptNativeSet>(this, &unit);
    set->SetTypeInfo(type.TypeInfo);
    set->SetName(ShortName(type.QualifiedName));
    const Rtl::TOrdinalTypeInfo* element = type.TypeInfo->AsSet()->ElementType();
    // The element type is looked up by its name in the system unit. When that name belongs to a
    // type that is not a native enumeration, the call fails with EInvalidCast.
    TZorbelScriptType* found =
        element != nullptr ? SystemUnit()->GetType(element->Name()) : nullptr;
    if (found != nullptr && dynamic_cast<TZorbelScriptNativeEnum*>(found) == nullptr) {
      throw Rtl::EInvalidCast();
    }
    // An enumeration nobody registered gets one of its own, named after the set.
    if (found == nullptr && element != nullptr && element->AsEnumeration() != nullptr) {
      found = unit.AddTypeEntity(
          NativeEnum(this, &unit, *element->AsEnumeration(), set->Name() + "Enum"));
    }
    if (found != nullptr) set->SetEnumType(found);
    unit.AddTypeEntity(std::move(set));
  }
}

void TZorbelScriptParserDelphi::DeclareNativeStructs(
    std::span<const TZorbelScriptRegisteredType> ATypes) {
  TNativeUnits units(*this);
  for (const TZorbelScriptRegisteredType& type : ATypes) {
    // Both plain and managed records become the same kind of native struct.
    if (!IsKind(type, {Rtl::tkRecord, Rtl::tkMRecord})) continue;
    TZorbelScriptNativeUnit& unit = units.For(type.QualifiedName);
    auto record = std::make_unique<TZorbelScriptDelphiNativeStruct>(this, &unit);
    record->SetTypeInfo(type.TypeInfo);
    record->SetName(ShortName(type.QualifiedName));
    unit.AddTypeEntity(std::move(record));
  }
}

void TZorbelScriptParserDelphi::DeclareNativeInterfaces(std::span<const std::string> ANames) {
  TNativeUnits units(*this);
  for (const std::string& name : ANames) {
    // Interfaces come as qualified names looked up in the runtime's type registry. A name that is
    // unknown or not an interface raises here, and interfaces already added in this call stay
    // declared.
    const Rtl::TTypeInfo* type = Rtl::FindType(name);
    if (type == nullptr || type->Kind() != Rtl::tkInterface) {
      throw Rtl::Exception("invalid rtti type information returned - interface type expected");
    }
    TZorbelScriptNativeUnit& unit = units.For(type->QualifiedName());
    auto intf = std::make_unique<TZorbelScriptDelphiNativeInterface>(this, &unit);
    intf->SetTypeInfo(type);
    // The short name comes from the type info itself, not from ShortName.
    intf->SetName(std::string(type->Name()));
    unit.AddTypeEntity(std::move(intf));
  }
}

void TZorbelScriptParserDelphi::DeclareNativeClasses(std::span<const Rtl::TClass> AClasses) {
  TNativeUnits units(*this);
  for (const Rtl::TClass cls : AClasses) {
    // Null entries in AClasses are skipped, and each remaining class is declared in the unit named
    // by its qualified name.
    if (cls == nullptr) continue;
    TZorbelScriptNativeUnit& unit = units.For(cls->QualifiedName());
    auto native = std::make_unique<TZorbelScriptDelphiNativeClass>(this, &unit, cls, ZS_BC_OBJECT);
    native->SetName(std::string(cls->Name()));
    unit.AddTypeEntity(std::move(native));
  }
}

}  // namespace Zorbel
