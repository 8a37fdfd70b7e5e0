/*
 * Implements the behaviour of the type entities: the root type's abstract symbol kind and tag,
 * namespaces, reference types that forward to a resolved target, and enumeration and set types
 * that fix their value-kind byte when constructed. Each DescribeProperties override names its own
 * properties and then calls its base, so a description lists the most derived properties before
 * the inherited ones. A reference type without a target falls back to the root type's own field
 * for byte code and unit, and reports zsUnknown as its kind.
 */
#include "script/entities/TypeEntities.h"

#include "rtl/system/Exceptions.h"
#include "script/entities/ValueEntities.h"

namespace Zorbel {

// ---- TZorbelScriptType ------------------------------------------------------------------------

TZSSymbolKind TZorbelScriptType::SymbolKind() const { throw Rtl::EAbstractError(); }

std::string TZorbelScriptType::GetXmlTagName() const { return "type"; }

void TZorbelScriptType::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "SymbolKind", "TZSSymbolKind");
  TZorbelScriptNameEntity::DescribeProperties(AWriter);
}

// ---- TZorbelScriptNamespace -------------------------------------------------------------------

std::string TZorbelScriptNamespace::GetXmlTagName() const { return "ns"; }

void TZorbelScriptNamespace::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "OrderIndex", "Integer");
  TZorbelScriptType::DescribeProperties(AWriter);
}

// ---- TZorbelScriptRefType ---------------------------------------------------------------------

TZSSymbolKind TZorbelScriptRefType::SymbolKind() const {
  // Without a target nothing is known yet, so the answer is zsUnknown rather than the root type's
  // EAbstractError.
  return FType != nullptr ? FType->SymbolKind() : zsUnknown;
}

TZSByteCode TZorbelScriptRefType::ByteCode() const {
  // A byte set while there was no target stays in the reference type's own field; once SetType
  // links a target, that field is shadowed and the target's byte is returned instead.
  return FType != nullptr ? FType->ByteCode() : TZorbelScriptType::ByteCode();
}

void TZorbelScriptRefType::SetByteCode(TZSByteCode AValue) {
  // Once there is a target, writes go to it, so every reference naming the same target sees the
  // change.
  if (FType != nullptr) {
    FType->SetByteCode(AValue);
  } else {
    TZorbelScriptType::SetByteCode(AValue);
  }
}

TZorbelScriptCustomUnitEntity* TZorbelScriptRefType::GetUnit() const {
  return FType != nullptr ? FType->GetUnit() : TZorbelScriptType::GetUnit();
}

std::string TZorbelScriptRefType::GetEntityName() const {
  std::string name = "@<";
  // Example: a target whose entity name is TArray, with one type argument whose entity name is
  // Integer, gives "@<TArray" + "Integer" + ">"; argument names are joined with no separator.
  name += FType != nullptr ? FType->GetEntityName() : ClassName();
  if (EntityCount() > 0) {
    const auto* arguments = dynamic_cast<const TZorbelScriptTypeArgs*>(Entity(0));
    // The first child must be the type-argument list; any other kind of child in that place raises
    // EInvalidCast.
    if (arguments == nullptr) throw Rtl::EInvalidCast();
    for (const auto& argument : arguments->Entities()) name += argument->GetEntityName();
  }
  return name + ">";
}

TZorbelScriptType* TZorbelScriptRefType::GetType(std::string_view AName) {
  // The comparison is exact, so only the reference's own spelling resolves to the target; any
  // other name goes to the general lookup.
  if (FType != nullptr && AName == Name()) return FType;
  return TZorbelScriptType::GetType(AName);
}

TZorbelScriptValuable* TZorbelScriptRefType::GetValue(std::string_view AName, bool AUpwards) {
  if (FType != nullptr) {
    // Only the target's own members are searched here (AUpwards false). The outward search is left
    // to the base call, so a name in an enclosing scope never hides a member of the target.
    if (TZorbelScriptValuable* member = FType->GetValue(AName, /*AUpwards=*/false)) return member;
  }
  return TZorbelScriptType::GetValue(AName, AUpwards);
}

std::string TZorbelScriptRefType::GetXmlTagName() const { return "reftype"; }

void TZorbelScriptRefType::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "_Type", "TZorbelScriptType");
  TZorbelScriptType::DescribeProperties(AWriter);
}

// ---- Enumerations -----------------------------------------------------------------------------

TZorbelScriptEnum::TZorbelScriptEnum(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner)
    : TZorbelScriptType(AParser, AOwner) {
  SetByteCode(ZS_BC_ENUM);
}

std::string TZorbelScriptEnum::GetXmlTagName() const { return "enum"; }

void TZorbelScriptNativeEnum::AddConstantValue(std::string AName, Rtl::TValue AValue) {
  // The variable is owned by the enumeration, and the value is owned by the variable and also set
  // as its value. This is the explicit-ordinal shape that OrdinalOf reads.
  auto* constant = AddEntity(std::make_unique<TZorbelScriptVariable>(Parser(), this));
  constant->SetName(std::move(AName));
  auto* ordinal = constant->AddEntity(std::make_unique<TZorbelScriptValue>(Parser(), constant));
  ordinal->SetValue(std::move(AValue));
  constant->SetValue(ordinal);
}

void TZorbelScriptNativeEnum::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "TypeInfo", "PTypeInfo");
  TZorbelScriptEnum::DescribeProperties(AWriter);
}

// ---- Sets -------------------------------------------------------------------------------------

TZorbelScriptSet::TZorbelScriptSet(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner)
    : TZorbelScriptType(AParser, AOwner) {
  SetByteCode(ZS_BC_SET);
}

std::string TZorbelScriptSet::GetXmlTagName() const { return "set"; }

void TZorbelScriptSet::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "EnumType", "TZorbelScriptType");
  TZorbelScriptType::DescribeProperties(AWriter);
}

void TZorbelScriptNativeSet::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "TypeInfo", "PTypeInfo");
  TZorbelScriptSet::DescribeProperties(AWriter);
}

}  // namespace Zorbel
