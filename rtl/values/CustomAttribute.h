#pragma once
// The base class of attribute classes, as the host's run-time library has one; scripts see it as
// System.TCustomAttribute.
#include "rtl/values/Object.h"

namespace Zorbel::Rtl {

class TCustomAttribute : public TObject {};

}  // namespace Zorbel::Rtl
