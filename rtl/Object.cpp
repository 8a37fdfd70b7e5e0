/*
 * Turns C++ runtime type information into plain class names, demangling through the C++ ABI when
 * that succeeds and dropping namespace qualifiers.
 */
#include "rtl/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Zorbel::Rtl {

std::string UnqualifiedTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces but keep template arguments intact.
  const auto angle = name.find('<');
  // Searching back from the first '<' keeps qualified template arguments, so "A::TBox<B::TItem>"
  // gives "TBox<B::TItem>".
  const auto scope = name.rfind("::", angle);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string TObject::ClassName() const { return UnqualifiedTypeName(typeid(*this)); }

}  // namespace Zorbel::Rtl
