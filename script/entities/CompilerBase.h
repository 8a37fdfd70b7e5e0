#pragma once
// What every entity needs from the compiler that compiles it: the identity of the running pass,
// so that an entity is compiled at most once per pass (TZorbelScriptEntity::Compile). The
// compiler derives from this class and its code generation reaches the rest of it.
#include "rtl/Guid.h"
#include "rtl/Object.h"

namespace Zorbel {

class TZorbelScriptCompilerBase : public Rtl::TObject {
 public:
  // A new identity for every compilation pass.
  virtual const Rtl::TGUID& State() const = 0;
};

}  // namespace Zorbel
