/*
 * Builds a JSON object from the class's property list, with one "Name": "property Name: Type"
 * member per distinct property name.
 */
#include "rtl/components/PropertiesJson.h"

#include <algorithm>

#include "rtl/text/Json.h"
#include "rtl/values/Members.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Rtl {

void AddPropertyDeclaration(TJSONObjectWriter& AWriter, std::string_view AName,
                            std::string_view AType) {
  AWriter.Add(AName, "property " + std::string(AName) + ": " + std::string(AType));
}

std::string PropertiesToJSON(const TObject& AObject) {
  TJSONObjectWriter writer;
  std::vector<std::string_view> written;
  for (const TPropertyInfo* property : AObject.ClassType()->GetProperties()) {
    const std::string& name = property->Name();
    // A name already written, compared without case, is skipped, so the first occurrence in the
    // class's property list wins over any later property of that name.
    if (std::any_of(written.begin(), written.end(),
                    [&](std::string_view other) { return SameText(other, name); }))
      continue;
    written.push_back(name);
    AddPropertyDeclaration(writer, name, property->PropertyType()->Name());
  }
  return writer.ToJSON();
}

}  // namespace Zorbel::Rtl
