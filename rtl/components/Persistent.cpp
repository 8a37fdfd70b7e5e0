/*
 * Implements the Assign/AssignTo pair. Assign hands the copy to the source's AssignTo, whose
 * default refuses, so an assignment succeeds only when one side overrides its half.
 */
#include "rtl/components/Persistent.h"

#include <fmt/format.h>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Rtl {

void TPersistent::Assign(const TPersistent* ASource) {
  // A null source fails at once with "nil" as its class name; AssignError never returns.
  if (ASource == nullptr) AssignError(ASource, *this);
  ASource->AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& ADest) const { AssignError(this, ADest); }

void TPersistent::AssignError(const TPersistent* ASource, const TPersistent& ADest) {
  throw EConvertError(fmt::format("Cannot assign a {} to a {}",
                                  ASource != nullptr ? ASource->ClassName() : "nil",
                                  ADest.ClassName()));
}

}  // namespace Zorbel::Rtl
