#pragma once
// Root of the host's class hierarchy: every native object a script can see derives from TObject.
#include <string>
#include <typeinfo>

namespace Zorbel::Rtl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The unqualified C++ name of the object's real class ("TComponent").
  std::string ClassName() const;
};

// The unqualified name of a C++ type as the compiler's type information gives it.
std::string UnqualifiedTypeName(const std::type_info& type);

}  // namespace Zorbel::Rtl
