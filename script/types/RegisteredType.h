#pragma once
// A host type registered for scripts: the dotted name under which scripts see it and the host's
// type description.
#include <string>
#include <utility>

#include "rtl/values/TypeInfo.h"

namespace Zorbel {

struct TZorbelScriptRegisteredType {
  std::string QualifiedName;  // "FMX.OS.TPlatform"
  const Rtl::TTypeInfo* TypeInfo = nullptr;

  static TZorbelScriptRegisteredType From(std::string AQualifiedName,
                                          const Rtl::TTypeInfo* ATypeInfo) {
    return {std::move(AQualifiedName), ATypeInfo};
  }
  friend bool operator==(const TZorbelScriptRegisteredType&,
                         const TZorbelScriptRegisteredType&) = default;
};

}  // namespace Zorbel
