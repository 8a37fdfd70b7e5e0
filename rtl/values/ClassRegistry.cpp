/*
 * Keeps one process-wide list of classes behind a mutex and finds them by name with ASCII case
 * folding. Registering the same class again does nothing, while a different class under a name
 * already in use throws EFilerError; for an unknown name GetClass returns null and FindClass
 * throws EClassNotFound.
 */
#include "rtl/values/ClassRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Rtl {

namespace {
struct TRegisteredClasses {
  std::mutex Lock;
  std::vector<TClass> Classes;

  std::vector<TClass>::iterator Find(std::string_view AClassName) {
    return std::find_if(Classes.begin(), Classes.end(),
                        [&](TClass type) { return SameText(type->Name(), AClassName); });
  }
};

TRegisteredClasses& Registered() {
  // A function-local static is built on first use, so registration from other static initializers
  // finds it ready.
  static TRegisteredClasses registered;
  return registered;
}
}  // namespace

void RegisterClass(TClass AClass) {
  TRegisteredClasses& registered = Registered();
  const std::lock_guard guard(registered.Lock);
  const auto found = registered.Find(AClass->Name());
  if (found == registered.Classes.end())
    registered.Classes.push_back(AClass);
  else if (*found != AClass)
    throw EFilerError("A class named " + std::string(AClass->Name()) + " already exists");
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
  // Classes are registered one by one; if one throws, the earlier ones stay registered.
  for (const TClass type : AClasses) RegisterClass(type);
}

void UnRegisterClass(TClass AClass) {
  TRegisteredClasses& registered = Registered();
  const std::lock_guard guard(registered.Lock);
  // Removal matches the class itself, not its name.
  std::erase(registered.Classes, AClass);
}

TClass GetClass(std::string_view AClassName) {
  TRegisteredClasses& registered = Registered();
  const std::lock_guard guard(registered.Lock);
  const auto found = registered.Find(AClassName);
  return found == registered.Classes.end() ? nullptr : *found;
}

TClass FindClass(std::string_view AClassName) {
  const TClass type = GetClass(AClassName);
  if (type == nullptr) throw EClassNotFound("Class " + std::string(AClassName) + " not found");
  return type;
}

}  // namespace Zorbel::Rtl
