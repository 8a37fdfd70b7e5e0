#pragma once
// Objects whose state can be copied from another object with Assign.
#include "rtl/values/Object.h"

namespace Zorbel::Rtl {

class TPersistent : public TObject {
 public:
  // Copies the state of ASource into this object. A class that knows how to copy from a source
  // overrides Assign; otherwise the source is asked through AssignTo. When neither knows the other
  // the assignment fails with EConvertError "Cannot assign a <source> to a <target>" (the source
  // class name is "nil" without a source).
  virtual void Assign(const TPersistent* ASource);

 protected:
  // Copies this object's state into ADest; the default refuses.
  virtual void AssignTo(TPersistent& ADest) const;

  [[noreturn]] static void AssignError(const TPersistent* ASource, const TPersistent& ADest);
};

}  // namespace Zorbel::Rtl
