#pragma once
// TMath: floating-point mathematics for scripts, as class functions of a native class
// (`uses Zorbel.Script.Lib.Math; y := TMath.Sin(x);`).
//
// Results follow IEEE double arithmetic, except that the floating-point faults stay enabled as in
// the value operations: an argument outside a function's domain raises EInvalidOp, a pole
// EZeroDivide and a result too large for a Double EOverflow, instead of giving NaN or an infinity.
//
// Implemented in MathFunctions.cpp and MathBinding.cpp (the type description).
#include <cstdint>

#include "rtl/values/Object.h"
#include "rtl/values/TypeInfo.h"

namespace Zorbel {

class TMath : public Rtl::TObject {
 public:
  // Trigonometry; angles in radians.
  static double Sin(const double& AValue);
  static double Cos(const double& AValue);
  static double Tan(const double& AValue);
  static double ArcTan(const double& AValue);
  static double ArcTan2(const double& Y, const double& X);
  static double ArcCos(const double& AValue);
  static double ArcSin(const double& AValue);
  static double Cotan(const double& X);
  static double Secant(const double& X);
  static double Cosecant(const double& X);
  static double Hypot(const double& X, const double& Y);
  static double Cot(const double& X);
  static double Sec(const double& X);
  static double Csc(const double& X);
  // Hyperbolic functions and their inverses.
  static double Cosh(const double& X);
  static double Sinh(const double& X);
  static double Tanh(const double& X);
  static double CotH(const double& X);
  static double SecH(const double& X);
  static double CscH(const double& X);
  static double ArcCot(const double& X);
  static double ArcSec(const double& X);
  static double ArcCsc(const double& X);
  static double ArcCosh(const double& X);
  static double ArcSinh(const double& X);
  static double ArcTanh(const double& X);
  static double ArcCotH(const double& X);
  static double ArcSecH(const double& X);
  static double ArcCscH(const double& X);
  // Angle units: radians, degrees, grads (400 to the circle) and cycles.
  static double RadToDeg(const double& Radians);
  static double RadToGrad(const double& Radians);
  static double RadToCycle(const double& Radians);
  static double DegToRad(const double& Degrees);
  static double DegToGrad(const double& Degrees);
  static double DegToCycle(const double& Degrees);
  static double DegNormalize(const double& Degrees);
  static double GradToRad(const double& Grads);
  static double GradToDeg(const double& Grads);
  static double GradToCycle(const double& Grads);
  static double CycleToRad(const double& Cycles);
  static double CycleToDeg(const double& Cycles);
  static double CycleToGrad(const double& Cycles);
  // Logarithms and powers.
  static double Ln(const double& AValue);
  static double LnXP1(const double& X);
  static double Log10(const double& X);
  static double Log2(const double& X);
  static double LogN(const double& Base, const double& X);
  static double Power(const double& Base, const double& Exponent);
  static double Sqr(const double& AValue);
  static double Sqrt(const double& AValue);
  static double Exp(const double& AValue);
  // Rounding, comparison and tests.
  static double Min(const double& AVal1, const double& AVal2);
  static double Max(const double& AVal1, const double& AVal2);
  static int32_t Round(const double& AValue);
  static int32_t Floor(const double& AValue);
  static int32_t Ceil(const double& AValue);
  static double Frac(const double& AValue);
  static double Abs(const double& AValue);
  static bool IsNan(const double& AValue);
  static bool IsInfinite(const double& AValue);
  static bool IsZero(const double& A, double Epsilon);
  static int32_t Sign(const double& AValue);
  static bool InRange(const double& AValue, const double& AMin, const double& AMax);
  static double EnsureRange(const double& AValue, const double& AMin, const double& AMax);
};

// The type description of TMath as scripts see it ("Zorbel.Script.Lib.Math.TMath"), bound on the
// first call.
Rtl::TClass MathLibraryClass();

// Registers TMath with an engine: anything with the engine's RegisterNativeType (the engine lives
// in a layer above the libraries).
template <typename TEngine>
void RegisterMathLibrary(TEngine& AEngine) {
  AEngine.RegisterNativeType(MathLibraryClass());
}

}  // namespace Zorbel
