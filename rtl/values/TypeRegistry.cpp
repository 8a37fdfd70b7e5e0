/*
 * Keeps one process-wide table of type descriptions, reached through Instance and indexed by
 * case-folded qualified name and by C++ type. It also keeps the registration order and the subset
 * that are classes. The constructor seeds the built-in types, some with a C++ type and some by
 * name only. Readers take FLock shared; both AddType overloads take it exclusively and hand off to
 * AddTypeLocked. ClassOf answers from the exact C++ type first, then a per-C++-type cache, then a
 * scan of all classes for the deepest one that accepts the object; adding a class empties that
 * cache.
 */
#include "rtl/values/TypeRegistry.h"

#include "rtl/system/Exceptions.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {

namespace {
// Counts the class and all its ancestors through ClassParent: nullptr gives 0, and a class two
// levels below a root gives 3. ClassOf uses it to prefer the most derived match.
int Depth(TClass AClass) {
  int depth = 0;
  for (; AClass != nullptr; AClass = AClass->ClassParent()) ++depth;
  return depth;
}
}  // namespace

TTypeRegistry::TTypeRegistry() {
  const std::pair<const TTypeInfo*, std::type_index> builtins[] = {
      {&TypeInfo_ShortInt, typeid(int8_t)},
      {&TypeInfo_Byte, typeid(uint8_t)},
      {&TypeInfo_SmallInt, typeid(int16_t)},
      {&TypeInfo_Word, typeid(uint16_t)},
      {&TypeInfo_Integer, typeid(int32_t)},
      {&TypeInfo_Cardinal, typeid(uint32_t)},
      {&TypeInfo_Int64, typeid(int64_t)},
      {&TypeInfo_UInt64, typeid(uint64_t)},
      {&TypeInfo_AnsiChar, typeid(char)},
      {&TypeInfo_Char, typeid(char16_t)},
      {&TypeInfo_Boolean, typeid(bool)},
      {&TypeInfo_Single, typeid(float)},
      {&TypeInfo_Double, typeid(double)},
      {&TypeInfo_String, typeid(std::string)},
      {&TypeInfo_Pointer, typeid(void*)},
      {TypeInfo_TValue(), typeid(TValue)},
      {TypeInfo_Variant(), typeid(TVariant)},
      {TypeInfo_TMethod(), typeid(TMethod)},
      {TypeInfo_ValueArray(), typeid(std::vector<TValue>)}};
  // No lock is taken here: the constructor runs during static-local initialisation in Instance, so
  // no other thread can reach the registry yet.
  for (const auto& [type, cppType] : builtins) AddTypeLocked(type, &cppType);
  const TTypeInfo* const others[] = {&TypeInfo_LongBool, &TypeInfo_Extended, &TypeInfo_TDateTime,
                                     &TypeInfo_TDate,    &TypeInfo_TTime,    &TypeInfo_Currency,
                                     &TypeInfo_Comp};
  // These have no C++ type entry and are found by name only, so FindType(typeid(double)) yields
  // Double and never Extended.
  for (const TTypeInfo* type : others) AddTypeLocked(type, nullptr);
}

TTypeRegistry& TTypeRegistry::Instance() {
  static TTypeRegistry registry;
  Detail::EnsureSystemTypes();
  return registry;
}

// Folds ASCII letters only and leaves every other byte as it is: "System.Integer" and
// "SYSTEM.INTEGER" share the key "system.integer".
std::string TTypeRegistry::Key(std::string_view AQualifiedName) {
  std::string key(AQualifiedName);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

const TTypeInfo* TTypeRegistry::FindType(std::string_view AQualifiedName) const {
  const std::shared_lock guard(FLock);
  auto found = FByName.find(Key(AQualifiedName));
  // The fallback is tried only for names without a dot: "integer" misses, then "System.integer"
  // folds to "system.integer".
  if (found == FByName.end() && AQualifiedName.find('.') == std::string_view::npos)
    found = FByName.find(Key("System." + std::string(AQualifiedName)));
  return found == FByName.end() ? nullptr : found->second;
}

const TTypeInfo* TTypeRegistry::FindType(const std::type_info& ACppType) const {
  const std::shared_lock guard(FLock);
  const auto found = FByCppType.find(ACppType);
  return found == FByCppType.end() ? nullptr : found->second;
}

std::vector<const TTypeInfo*> TTypeRegistry::GetTypes() const {
  const std::shared_lock guard(FLock);
  return FTypes;
}

TClass TTypeRegistry::ClassOf(const TObject& AObject) const {
  const std::type_index cppType(typeid(AObject));
  {
    const std::shared_lock guard(FLock);
    if (const auto exact = FByCppType.find(cppType); exact != FByCppType.end())
      return exact->second->AsClass();
    if (const auto cached = FClassCache.find(cppType); cached != FClassCache.end())
      return cached->second;
  }
  // The shared lock is released before the exclusive one is taken, so another thread may cache the
  // same C++ type meanwhile; emplace then keeps the entry already there. The search starts at
  // TObject, so an object with no bound class gets TObject. Because the depth test is strict, the
  // first registered class wins among matches of equal depth.
  TClass nearest = TypeInfo_TObject();
  const std::unique_lock guard(FLock);
  for (const TClass type : FClasses)
    if (type->IsInstance(&AObject) && Depth(type) > Depth(nearest)) nearest = type;
  FClassCache.emplace(cppType, nearest);
  return nearest;
}

void TTypeRegistry::AddType(const TTypeInfo* AType) {
  const std::unique_lock guard(FLock);
  AddTypeLocked(AType, nullptr);
}

void TTypeRegistry::AddType(const TTypeInfo* AType, std::type_index ACppType) {
  const std::unique_lock guard(FLock);
  AddTypeLocked(AType, &ACppType);
}

// The caller holds FLock exclusively, or is the constructor. Both duplicate checks run before any
// insertion, so a failure leaves every index unchanged.
void TTypeRegistry::AddTypeLocked(const TTypeInfo* AType, const std::type_index* ACppType) {
  const std::string key = Key(AType->QualifiedName());
  if (FByName.contains(key))
    throw EArgumentException("A type named " + std::string(AType->QualifiedName()) +
                             " is already registered");
  if (ACppType != nullptr && FByCppType.contains(*ACppType))
    throw EArgumentException("The C++ type of " + std::string(AType->QualifiedName()) +
                             " is already registered");
  FByName.emplace(key, AType);
  if (ACppType != nullptr) FByCppType.emplace(*ACppType, AType);
  FTypes.push_back(AType);
  if (const TClass type = AType->AsClass()) {
    FClasses.push_back(type);
    // Cached answers may be stale, because the new class can be a nearer ancestor than the one
    // cached for some C++ type.
    FClassCache.clear();
  }
}

const TTypeInfo* FindType(std::string_view AQualifiedName) {
  return TTypeRegistry::Instance().FindType(AQualifiedName);
}

}  // namespace Zorbel::Rtl
