/*
 * Implements the list, named and compound entities: a named entity keeps a lower-cased key beside
 * its name and reports key changes, and a block resolves type names in its owner.
 */
#include "script/entities/BasicEntities.h"

#include "rtl/text/Json.h"
#include "script/entities/EntityNames.h"

namespace Zorbel {

std::string TZorbelScriptListEntity::GetXmlTagName() const { return "list"; }

std::string TZorbelScriptListEntity::ToEBNF() const {
  std::string text = "[";
  for (const auto& child : Entities()) {
    // Text stays "[" until a child adds something, so children a and b give "[a,b]".
    if (text.size() > 1) text += ',';
    text += child->ToEBNF();
  }
  return text + "]";
}

void TZorbelScriptNameEntity::SetName(std::string AName) {
  // The old key is kept so LookupKeyChanged learns what the entity was filed under; a rename that
  // differs only in letter case reports nothing.
  std::string oldKey = std::move(FKey);
  FKey = LowerCaseName(AName);
  FName = std::move(AName);
  if (FKey != oldKey) LookupKeyChanged(oldKey);
}

std::string TZorbelScriptNameEntity::EntityID() const { return FKey.empty() ? GUIDString() : FKey; }

std::string TZorbelScriptNameEntity::GetEntityName() const { return FName; }

void TZorbelScriptNameEntity::DescribeProperties(Rtl::TJSONObjectWriter& AWriter) const {
  DescribeProperty(AWriter, "Name", "string");
  TZorbelScriptEntity::DescribeProperties(AWriter);
}

TZorbelScriptType* TZorbelScriptCompoundEntity::GetType(std::string_view AName) {
  return Owner() != nullptr ? Owner()->GetType(AName) : nullptr;
}

std::string TZorbelScriptCompoundEntity::GetXmlTagName() const { return "code"; }

}  // namespace Zorbel
