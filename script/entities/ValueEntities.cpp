/*
 * Implements the value-bearing entities: literal values, typed named values, variables with
 * accessor children, methods with parameter, local and code lists, and references that point at
 * another entity. Name lookup is chained through them: a method searches its locals, then its
 * parameters, then its type's members and the enclosing scopes, and a reference forwards the
 * lookup to the entity it points at. A method built with a result gets a local variable named
 * result whose type is the return type, so HasResult depends on that variable having a type.
 */
#include "script/entities/ValueEntities.h"

#include "rtl/text/Format.h"
#include "script/entities/CallableEntities.h"
#include "script/entities/EntityErrors.h"

namespace Zorbel {

// ---- TZorbelScriptValue -----------------------------------------------------------------------

void TZorbelScriptValue::SetValue(Rtl::TValue AValue) {
  FValue = std::move(AValue);
  // HasValue separates an assigned value from a default-constructed TValue, so even an empty value
  // counts as given.
  FHasValue = true;
}

std::string TZorbelScriptValue::GetXmlTagName() const { return "value"; }

std::string TZorbelScriptValue::ToEBNF() const {
  // Renders the entity ID and the value's own ToString text as <ID=value>.
  return Rtl::Format("<%s=%s>", EntityID(), FValue.ToString());
}

void TZorbelScriptValue::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "_Type", "TZorbelScriptType");
  DescribeProperty(AWriter, "Value", "TValue");
  DescribeProperty(AWriter, "HasValue", "Boolean");
  TZorbelScriptEntity::DescribeProperties(AWriter);
}

// ---- TZorbelScriptValuable --------------------------------------------------------------------

TZorbelScriptValuable* TZorbelScriptValuable::GetValue(std::string_view AName, bool AUpwards) {
  // A value's members are first those of its type (that type's own only, with AUpwards false),
  // then whatever its enclosing scopes hold.
  if (Type() != nullptr) {
    if (TZorbelScriptValuable* member = Type()->GetValue(AName, /*AUpwards=*/false)) return member;
  }
  return TZorbelScriptNameEntity::GetValue(AName, AUpwards);
}

void TZorbelScriptValuable::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "_Type", "TZorbelScriptType");
  DescribeProperty(AWriter, "Value", "TZorbelScriptEntity");
  TZorbelScriptNameEntity::DescribeProperties(AWriter);
}

// ---- TZorbelScriptVariable --------------------------------------------------------------------

TZorbelScriptReference* TZorbelScriptVariable::FindAccessor(
    TZorbelScriptReferenceKind AKind) const {
  // Returns the first reference child of kind AKind in child order, so a later accessor of the
  // same kind is never found.
  for (const auto& child : Entities()) {
    auto* reference = dynamic_cast<TZorbelScriptReference*>(child.get());
    if (reference != nullptr && reference->Kind() == AKind) return reference;
  }
  return nullptr;
}

TZorbelScriptReference* TZorbelScriptVariable::GetReadAccessor() const {
  return FindAccessor(ReadRef);
}

TZorbelScriptReference* TZorbelScriptVariable::GetWriteAccessor() const {
  return FindAccessor(WriteRef);
}

std::string TZorbelScriptVariable::GetXmlTagName() const { return "var"; }

void TZorbelScriptVariable::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Flags", "TZorbelScriptVariableFlags");
  TZorbelScriptValuable::DescribeProperties(AWriter);
}

// ---- TZorbelScriptMethod ----------------------------------------------------------------------

TZorbelScriptMethod::TZorbelScriptMethod(TZorbelScriptParserBase* AParser,
                                         TZorbelScriptEntity* AOwner, bool AHasResult)
    : TZorbelScriptValuable(AParser, AOwner),
      FParams(std::make_unique<TZorbelScriptListEntity>(AParser, this)),
      FLocals(std::make_unique<TZorbelScriptListEntity>(AParser, this)),
      FCode(std::make_unique<TZorbelScriptCompoundEntity>(AParser, this)) {
  // The result variable is added during construction, so it is the first entry in the locals list.
  if (AHasResult) AddLocalResult();
}

TZorbelScriptType* TZorbelScriptMethod::ReturnType() const {
  // The return type is the result variable's type; a method built without a result reports
  // nullptr.
  return FResultValue != nullptr ? FResultValue->Type() : nullptr;
}

void TZorbelScriptMethod::SetReturnType(TZorbelScriptType* AType) {
  // Without a result variable the type is dropped silently.
  if (FResultValue != nullptr) FResultValue->SetType(AType);
}

void TZorbelScriptMethod::SetReturnType(std::unique_ptr<TZorbelScriptRefType> AType) {
  if (FResultValue != nullptr) FResultValue->SetType(std::move(AType));
}

// A result variable whose type was never set still counts as no result.
bool TZorbelScriptMethod::HasResult() const { return ReturnType() != nullptr; }

void TZorbelScriptMethod::AddLocalResult() {
  auto result = std::make_unique<TZorbelScriptVariable>(Parser(), this);
  result->SetName("result");
  result->SetFlags({vfVariable, vfOutput});
  // The locals list owns the variable; FResultValue keeps the pointer returned by AddValueEntity.
  FResultValue = FLocals->AddValueEntity(std::move(result));
}

void TZorbelScriptMethod::AddParamSelf() {
  auto self = std::make_unique<TZorbelScriptVariable>(Parser(), this);
  self->SetName("self");
  self->SetFlags({vfParameter, vfInput});
  // self takes the enclosing callable type, so member lookup through self reaches that type's
  // members.
  self->SetType(GetParentCallableType());
  FParams->AddValueEntity(std::move(self));
}

// Class methods and instance methods receive "self" alike; the executor tells them apart by what
// the caller pushed.
void TZorbelScriptMethod::AddParamSelfClass() { AddParamSelf(); }

void TZorbelScriptMethod::AddParamSelfInstance() { AddParamSelf(); }

TZorbelScriptValuable* TZorbelScriptMethod::GetValue(std::string_view AName, bool AUpwards) {
  // Locals are searched before parameters, so a local named like a parameter hides it; "result" is
  // found here as a local.
  if (TZorbelScriptValuable* local = FLocals->GetValue(AName, /*AUpwards=*/false)) return local;
  if (TZorbelScriptValuable* param = FParams->GetValue(AName, /*AUpwards=*/false)) return param;
  return TZorbelScriptValuable::GetValue(AName, AUpwards);
}

void TZorbelScriptMethod::Compile(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) {
  // Each overload is compiled right after this method, in the order of FOverloads.
  WriteByteCode(ACompiler, AByteCode);
  for (TZorbelScriptMethod* overload : FOverloads) overload->Compile(ACompiler, AByteCode);
}

std::string TZorbelScriptMethod::GetXmlTagName() const { return "fnc"; }

void TZorbelScriptMethod::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Flags", "TZorbelScriptMethodFlags");
  DescribeProperty(AWriter, "Directives", "TZorbelScriptMethodDirectives");
  DescribeProperty(AWriter, "Visibility", "TMemberVisibility");
  DescribeProperty(AWriter, "Address", "Pointer");
  DescribeProperty(AWriter, "Params", "TZorbelScriptListEntity");
  DescribeProperty(AWriter, "ResultValue", "TZorbelScriptValuable");
  DescribeProperty(AWriter, "Locals", "TZorbelScriptListEntity");
  DescribeProperty(AWriter, "Code", "TZorbelScriptCompoundEntity");
  DescribeProperty(AWriter, "ReturnType", "TZorbelScriptType");
  TZorbelScriptValuable::DescribeProperties(AWriter);
}

// ---- TZorbelScriptReference -------------------------------------------------------------------

TZorbelScriptValuable* TZorbelScriptReference::GetValue(std::string_view AName, bool AUpwards) {
  TZorbelScriptValuable* found = nullptr;
  if (auto* method = dynamic_cast<TZorbelScriptMethod*>(FSource)) {
    // For a method source, the members of its return type are tried first, then the method's own
    // scope (locals, parameters and outward).
    if (method->HasResult()) found = method->ReturnType()->GetValue(AName, AUpwards);
    if (found == nullptr) found = method->GetValue(AName, AUpwards);
  } else if (dynamic_cast<TZorbelScriptVariable*>(FSource) != nullptr ||
             dynamic_cast<TZorbelScriptType*>(FSource) != nullptr) {
    // A referenced variable or type resolves the name itself.
    found = FSource->GetValue(AName, AUpwards);
  } else if (FSource != nullptr) {
    // A source of any other kind cannot be searched, and the lookup fails with this error.
    throw EZorbelScriptParserException(
        Parser(), "failed to get value - referenced entity do not support value search");
  }
  // With no source, or when the source finds nothing, the reference searches its own type and
  // enclosing scopes.
  return found != nullptr ? found : TZorbelScriptValuable::GetValue(AName, AUpwards);
}

std::string TZorbelScriptReference::GetEntityName() const {
  if (FSource == nullptr) {
    throw EZorbelScriptParserException(Parser(),
                                       "failed to get value - reference source entity not set");
  }
  // Example: a reference to a source whose entity name is X is named "@X".
  return std::string("@").append(FSource->GetEntityName());
}

std::string TZorbelScriptReference::ToEBNF() const {
  // Unlike GetEntityName, a missing source does not throw here, so a tree whose references are not
  // yet bound can still be printed.
  return FSource != nullptr ? std::string("@").append(FSource->ToEBNF()) : "@<unknown>";
}

std::string TZorbelScriptReference::GetXmlTagName() const { return "ref"; }

void TZorbelScriptReference::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Kind", "TZorbelScriptReferenceKind");
  DescribeProperty(AWriter, "Source", "TZorbelScriptEntity");
  TZorbelScriptValuable::DescribeProperties(AWriter);
}

}  // namespace Zorbel
