#pragma once
// Library functions with the floating-point faults enabled: the computation runs with the
// exception flags cleared and a raised flag becomes the matching error (EInvalidOp, EZeroDivide,
// EOverflow). Underflow and inexact results are not faults.
namespace Zorbel::FloatFaults {

using TUnary = double (*)(double);
using TBinary = double (*)(double, double);

double Checked(TUnary AFunction, double AX);
double Checked(TBinary AFunction, double AX, double AY);

}  // namespace Zorbel::FloatFaults
