#pragma once
// The one registry of type descriptions: built-in types and every type the binding described,
// found by qualified name ("FMX.OS.TPlatform") or by C++ type; and the class of any object.
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "rtl/values/TypeInfo.h"

namespace Zorbel::Rtl {

class TTypeRegistry {
 public:
  static TTypeRegistry& Instance();

  // The type of that qualified name, letter case ignored; a name without unit is also looked for
  // in the unit System ("Integer" finds "System.Integer"). nullptr when there is none.
  const TTypeInfo* FindType(std::string_view AQualifiedName) const;
  // The built-in or bound type of a C++ type; nullptr when there is none.
  const TTypeInfo* FindType(const std::type_info& ACppType) const;
  // All built-in and bound types, in the order they became known.
  std::vector<const TTypeInfo*> GetTypes() const;

  // The class of an object: its bound class, else its nearest bound ancestor (the answer is
  // cached per C++ class).
  TClass ClassOf(const TObject& AObject) const;

  // Adds a type under its qualified name and, when given, its C++ type. A second type of the
  // same qualified name or C++ type fails with EArgumentException.
  void AddType(const TTypeInfo* AType);
  void AddType(const TTypeInfo* AType, std::type_index ACppType);

 private:
  TTypeRegistry();
  void AddTypeLocked(const TTypeInfo* AType, const std::type_index* ACppType);
  static std::string Key(std::string_view AQualifiedName);

  mutable std::shared_mutex FLock;
  std::vector<const TTypeInfo*> FTypes;
  std::unordered_map<std::string, const TTypeInfo*> FByName;
  std::unordered_map<std::type_index, const TTypeInfo*> FByCppType;
  std::vector<TClass> FClasses;
  mutable std::unordered_map<std::type_index, TClass> FClassCache;
};

// TTypeRegistry::Instance().FindType(AQualifiedName).
const TTypeInfo* FindType(std::string_view AQualifiedName);

}  // namespace Zorbel::Rtl
