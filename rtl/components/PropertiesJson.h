#pragma once
// The JSON description of an object's properties, as the ToJSON operations of several classes
// give it.
#include <string>
#include <string_view>

#include "rtl/values/Object.h"

namespace Zorbel::Rtl {

class TJSONObjectWriter;

// Adds the member "Name": "property Name: Type".
void AddPropertyDeclaration(TJSONObjectWriter& AWriter, std::string_view AName,
                            std::string_view AType);

// A compact JSON object with one member per property of the object's class, its own properties
// first and then the inherited ones: "Name": "property Name: <type name>". A property redeclared
// by a class hides the inherited one of the same name. A class without properties gives "{}".
std::string PropertiesToJSON(const TObject& AObject);

}  // namespace Zorbel::Rtl
