#include <cfenv>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "rtl/system/Exceptions.h"
#include "script/lib/FloatFaults.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"

namespace Zorbel {
namespace {

using FloatFaults::Checked;
using std::numbers::pi;

// A rounded value as a 32-bit integer: the low 32 bits of its 64-bit form, as the host's
// rounding gives them. Beyond the 64-bit range (and for NaN) there is no integer to cut.
int32_t CutTo32Bits(double ARounded) {
  if (!(ARounded >= -9223372036854775808.0 && ARounded < 9223372036854775808.0)) {
    throw Rtl::EInvalidOp();
  }
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(ARounded)));
}

// ABase to the power ACount by squaring.
double PowerBySquaring(double ABase, uint64_t ACount) {
  double result = 1;
  double factor = ABase;
  while (ACount != 0) {
    if ((ACount & 1) != 0) result *= factor;
    ACount >>= 1;
    if (ACount != 0) factor *= factor;
  }
  return result;
}

// Base to an integral power. A negative exponent gives the reciprocal of the positive power,
// unless that power overflows or underflows on the way while the result itself is in range
// (2 to the -1024th is 5.56e-309): then the reciprocal of the base is raised instead.
double IntPower(double ABase, double AExponent) {
  const auto count = static_cast<uint64_t>(std::fabs(AExponent));
  if (AExponent >= 0) return PowerBySquaring(ABase, count);
  const double power = PowerBySquaring(ABase, count);
  if (power != 0 && std::isfinite(power)) return 1 / power;
  std::feclearexcept(FE_OVERFLOW | FE_UNDERFLOW);
  return PowerBySquaring(1 / ABase, count);
}

// The cotangent's inverse with the sign of the argument, continuous at 0 (pi/2) and free of the
// division 1 / x, which would overflow for the smallest arguments.
double ArcCotangent(double AX) { return AX < 0 ? -std::atan2(1.0, -AX) : std::atan2(1.0, AX); }

// 1 / cosh x as 2e / (1 + e²) with e = exp(-|x|): large arguments underflow to 0 instead of
// overflowing in cosh.
double HyperbolicSecant(double AX) {
  const double e = std::exp(-std::fabs(AX));
  return 2 * e / (1 + e * e);
}

// 1 / sinh x; beyond |x| = 1 as ±2e / (1 - e²) with e = exp(-|x|), which underflows to 0
// instead of overflowing in sinh.
double HyperbolicCosecant(double AX) {
  if (std::fabs(AX) <= 1) return 1 / std::sinh(AX);
  const double e = std::exp(-std::fabs(AX));
  return std::copysign(2 * e / (1 - e * e), AX);
}

// The angle in [0, 360): fmod is exact, so large angles keep every digit, and a tiny negative
// angle, which would give 360 once 360 is added, gives 0.
double NormalizedDegrees(double AX) {
  double result = std::fmod(AX, 360.0);
  if (result < 0) result += 360;
  return result >= 360 || result == 0 ? 0 : result;
}

}  // namespace

double TMath::Sin(const double& AValue) {
  return Checked([](double x) { return std::sin(x); }, AValue);
}
double TMath::Cos(const double& AValue) {
  return Checked([](double x) { return std::cos(x); }, AValue);
}
double TMath::Tan(const double& AValue) {
  return Checked([](double x) { return std::tan(x); }, AValue);
}
double TMath::ArcTan(const double& AValue) {
  return Checked([](double x) { return std::atan(x); }, AValue);
}
double TMath::ArcTan2(const double& Y, const double& X) {
  return Checked([](double y, double x) { return std::atan2(y, x); }, Y, X);
}
double TMath::ArcCos(const double& AValue) {
  return Checked([](double x) { return std::acos(x); }, AValue);
}
double TMath::ArcSin(const double& AValue) {
  return Checked([](double x) { return std::asin(x); }, AValue);
}
double TMath::Cotan(const double& X) {
  return Checked([](double x) { return 1 / std::tan(x); }, X);
}
double TMath::Secant(const double& X) {
  return Checked([](double x) { return 1 / std::cos(x); }, X);
}
double TMath::Cosecant(const double& X) {
  return Checked([](double x) { return 1 / std::sin(x); }, X);
}
double TMath::Hypot(const double& X, const double& Y) {
  return Checked([](double x, double y) { return std::hypot(x, y); }, X, Y);
}
double TMath::Cot(const double& X) { return Cotan(X); }
double TMath::Sec(const double& X) { return Secant(X); }
double TMath::Csc(const double& X) { return Cosecant(X); }

double TMath::Cosh(const double& X) {
  return Checked([](double x) { return std::cosh(x); }, X);
}
double TMath::Sinh(const double& X) {
  return Checked([](double x) { return std::sinh(x); }, X);
}
double TMath::Tanh(const double& X) {
  return Checked([](double x) { return std::tanh(x); }, X);
}
double TMath::CotH(const double& X) {
  return Checked([](double x) { return 1 / std::tanh(x); }, X);
}
double TMath::SecH(const double& X) { return Checked(HyperbolicSecant, X); }
double TMath::CscH(const double& X) { return Checked(HyperbolicCosecant, X); }
double TMath::ArcCot(const double& X) { return Checked(ArcCotangent, X); }
double TMath::ArcSec(const double& X) {
  return Checked([](double x) { return std::acos(1 / x); }, X);
}
double TMath::ArcCsc(const double& X) {
  return Checked([](double x) { return std::asin(1 / x); }, X);
}
double TMath::ArcCosh(const double& X) {
  return Checked([](double x) { return std::acosh(x); }, X);
}
double TMath::ArcSinh(const double& X) {
  return Checked([](double x) { return std::asinh(x); }, X);
}
double TMath::ArcTanh(const double& X) {
  return Checked([](double x) { return std::atanh(x); }, X);
}
double TMath::ArcCotH(const double& X) {
  return Checked([](double x) { return std::atanh(1 / x); }, X);
}
double TMath::ArcSecH(const double& X) {
  return Checked([](double x) { return std::acosh(1 / x); }, X);
}
double TMath::ArcCscH(const double& X) {
  return Checked([](double x) { return std::asinh(1 / x); }, X);
}

double TMath::RadToDeg(const double& Radians) {
  return Checked([](double x) { return x * (180 / pi); }, Radians);
}
double TMath::RadToGrad(const double& Radians) {
  return Checked([](double x) { return x * (200 / pi); }, Radians);
}
double TMath::RadToCycle(const double& Radians) {
  return Checked([](double x) { return x / (2 * pi); }, Radians);
}
double TMath::DegToRad(const double& Degrees) {
  return Checked([](double x) { return x * (pi / 180); }, Degrees);
}
double TMath::DegToGrad(const double& Degrees) {
  return Checked([](double x) { return x * (200.0 / 180.0); }, Degrees);
}
double TMath::DegToCycle(const double& Degrees) {
  return Checked([](double x) { return x / 360; }, Degrees);
}
// The factor 1/360 is held as a Single, as the host's routine does; the result is in [0, 360).
double TMath::DegNormalize(const double& Degrees) { return Checked(NormalizedDegrees, Degrees); }
double TMath::GradToRad(const double& Grads) {
  return Checked([](double x) { return x * (pi / 200); }, Grads);
}
double TMath::GradToDeg(const double& Grads) {
  return Checked([](double x) { return x * (180.0 / 200.0); }, Grads);
}
double TMath::GradToCycle(const double& Grads) {
  return Checked([](double x) { return x / 400; }, Grads);
}
double TMath::CycleToRad(const double& Cycles) {
  return Checked([](double x) { return x * (2 * pi); }, Cycles);
}
double TMath::CycleToDeg(const double& Cycles) {
  return Checked([](double x) { return x * 360; }, Cycles);
}
double TMath::CycleToGrad(const double& Cycles) {
  return Checked([](double x) { return x * 400; }, Cycles);
}

double TMath::Ln(const double& AValue) {
  return Checked([](double x) { return std::log(x); }, AValue);
}
double TMath::LnXP1(const double& X) {
  return Checked([](double x) { return std::log1p(x); }, X);
}
double TMath::Log10(const double& X) {
  return Checked([](double x) { return std::log10(x); }, X);
}
double TMath::Log2(const double& X) {
  return Checked([](double x) { return std::log2(x); }, X);
}
double TMath::LogN(const double& Base, const double& X) {
  return Checked([](double b, double x) { return std::log(x) / std::log(b); }, Base, X);
}
double TMath::Power(const double& Base, const double& Exponent) {
  // 1 to any power is 1, an infinite or NaN one included.
  if (Exponent == 0 || Base == 1) return 1;
  if (Base == 0 && Exponent > 0) return 0;
  if (Exponent == std::trunc(Exponent) && Exponent >= INT32_MIN && Exponent <= INT32_MAX) {
    return Checked(IntPower, Base, Exponent);
  }
  return Checked([](double b, double e) { return std::exp(e * std::log(b)); }, Base, Exponent);
}
double TMath::Sqr(const double& AValue) {
  return Checked([](double x) { return x * x; }, AValue);
}
double TMath::Sqrt(const double& AValue) {
  return Checked([](double x) { return std::sqrt(x); }, AValue);
}
double TMath::Exp(const double& AValue) {
  return Checked([](double x) { return std::exp(x); }, AValue);
}

double TMath::Min(const double& AVal1, const double& AVal2) {
  return AVal1 < AVal2 ? AVal1 : AVal2;
}
double TMath::Max(const double& AVal1, const double& AVal2) {
  return AVal1 > AVal2 ? AVal1 : AVal2;
}
int32_t TMath::Round(const double& AValue) { return CutTo32Bits(std::nearbyint(AValue)); }
int32_t TMath::Floor(const double& AValue) { return CutTo32Bits(std::floor(AValue)); }
int32_t TMath::Ceil(const double& AValue) { return CutTo32Bits(std::ceil(AValue)); }
double TMath::Frac(const double& AValue) {
  return Checked([](double x) { return x - std::trunc(x); }, AValue);
}
double TMath::Abs(const double& AValue) { return std::fabs(AValue); }
bool TMath::IsNan(const double& AValue) { return std::isnan(AValue); }
bool TMath::IsInfinite(const double& AValue) { return std::isinf(AValue); }
bool TMath::IsZero(const double& A, double Epsilon) {
  return std::fabs(A) <= (Epsilon == 0 ? 1e-12 : Epsilon);
}
int32_t TMath::Sign(const double& AValue) { return AValue < 0 ? -1 : 1; }
bool TMath::InRange(const double& AValue, const double& AMin, const double& AMax) {
  return AMin <= AValue && AValue <= AMax;
}
double TMath::EnsureRange(const double& AValue, const double& AMin, const double& AMax) {
  if (AValue < AMin) return AMin;
  if (AValue > AMax) return AMax;
  return AValue;
}

}  // namespace Zorbel
