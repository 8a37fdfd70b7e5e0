/*
 * Implements TObject's lifetime hooks and class queries. Construction clears the object's address
 * from the freed-object record. Destruction strikes the object off any watch. Class identity comes
 * from the type registry, and falls back to the demangled C++ name when the exact class is
 * unbound.
 */
#include "rtl/values/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "rtl/values/FreedObjects.h"
#include "rtl/values/ObjectWatch.h"
#include "rtl/values/TypeInfo.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel::Rtl {

std::string UnqualifiedTypeName(const std::type_info& AType) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(AType.name(), nullptr, nullptr, &status), std::free);
  // When demangling fails, the raw compiler name is kept.
  std::string name = status == 0 && demangled ? demangled.get() : AType.name();
  // Drop namespaces but keep template arguments intact.
  const auto angle = name.find('<');
  // The search looks backward from the first '<', so namespaces inside template arguments survive:
  // "A::B<C::D>" gives "B<C::D>".
  const auto scope = name.rfind("::", angle);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

TObject::TObject() { Detail::ForgetFreedObject(this); }

TObject::~TObject() { Detail::EndWatchedObject(this); }

TClass TObject::ClassType() const { return TTypeRegistry::Instance().ClassOf(*this); }

std::string TObject::ClassName() const {
  const TClass type = ClassType();
  // The registry may answer with a bound ancestor, so the bound name is used only when its C++
  // type is exactly this object's.
  if (type->CppType() == std::type_index(typeid(*this))) return std::string(type->Name());
  return UnqualifiedTypeName(typeid(*this));
}

bool TObject::InheritsFrom(TClass AClass) const {
  return AClass != nullptr && AClass->IsInstance(this);
}

bool TObject::GetInterface(const TGUID&, IInterface*& AResult) {
  AResult = nullptr;
  return false;
}

}  // namespace Zorbel::Rtl
