#include "script/lib/FloatFaults.h"

#include <cfenv>

#include "rtl/system/Exceptions.h"

namespace Zorbel::FloatFaults {
namespace {

constexpr int Faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

void Raise(int AFlags) {
  if ((AFlags & FE_INVALID) != 0) throw Rtl::EInvalidOp();
  if ((AFlags & FE_DIVBYZERO) != 0) throw Rtl::EZeroDivide();
  if ((AFlags & FE_OVERFLOW) != 0) throw Rtl::EOverflow();
}

}  // namespace

// The compiler does not track the flags, so the call goes through a volatile function pointer
// and the result through a volatile store: neither can move across the flag operations.
double Checked(TUnary AFunction, double AX) {
  TUnary volatile function = AFunction;
  std::feclearexcept(Faults);
  volatile double result = function(AX);
  Raise(std::fetestexcept(Faults));
  return result;
}

double Checked(TBinary AFunction, double AX, double AY) {
  TBinary volatile function = AFunction;
  std::feclearexcept(Faults);
  volatile double result = function(AX, AY);
  Raise(std::fetestexcept(Faults));
  return result;
}

}  // namespace Zorbel::FloatFaults
