/*
 * Checks the TMath functions the way scripts reach them: each call looks up the method by name in
 * the class description, wraps the double arguments into TValues and invokes it without an
 * instance. Tables of cases compare float results within a tolerance, integer-returning functions
 * by type and value, and predicates as booleans. Out-of-domain arguments are checked by the
 * message of the exception they raise. Where exact equality matters, TMath is called directly, and
 * the last test inspects the class description itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "rtl/values/Members.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// Calls a TMath function the way scripts reach it: by name through its type description.
TValue Call(const std::string& AName, std::vector<double> AArgs) {
  // GetMethod gives null for an unknown name, so throwing here turns a misspelled case name into a
  // test error instead of a null dereference.
  const Rtl::TMethodInfo* method = MathLibraryClass()->GetMethod(AName);
  if (method == nullptr) throw std::runtime_error("no method " + AName);
  std::vector<TValue> args;
  for (const double arg : AArgs) args.push_back(TValue::From(arg));
  // The empty TValue stands in the place of the instance, since the functions are static. The span
  // views the local vector, which lives until Invoke returns.
  return method->Invoke(TValue(), std::span<TValue>(args));
}

struct TResultCase {
  std::string Name;
  std::vector<double> Args;
  double Expected;
};

// Expected values are exact in closed form, for example Sec(pi/3) = 1/cos(pi/3) = 2 and ArcCotH(2)
// = atanh(1/2).
TEST(MathLibrary, FunctionsGiveTheirValues) {
  constexpr double pi = std::numbers::pi;
  const std::vector<TResultCase> cases = {
      {"Sin", {pi / 2}, 1},
      {"Cos", {0}, 1},
      {"Tan", {pi / 4}, 1},
      {"ArcTan", {1}, pi / 4},
      {"ArcTan2", {1, -1}, 3 * pi / 4},
      {"ArcTan2", {0, -1}, pi},
      {"ArcCos", {-1}, pi},
      {"ArcSin", {1}, pi / 2},
      {"Cotan", {pi / 4}, 1},
      {"Cot", {pi / 4}, 1},
      {"Secant", {0}, 1},
      {"Sec", {pi / 3}, 2},
      {"Cosecant", {pi / 2}, 1},
      {"Csc", {pi / 6}, 2},
      {"Hypot", {3, 4}, 5},
      {"Cosh", {0}, 1},
      {"Sinh", {0}, 0},
      {"Tanh", {0}, 0},
      {"CotH", {std::atanh(0.5)}, 2},
      {"SecH", {0}, 1},
      {"CscH", {std::asinh(0.5)}, 2},
      {"ArcCot", {1}, pi / 4},
      {"ArcSec", {2}, pi / 3},
      {"ArcCsc", {2}, pi / 6},
      {"ArcCosh", {1}, 0},
      {"ArcSinh", {0}, 0},
      {"ArcTanh", {0.5}, std::atanh(0.5)},
      {"ArcCotH", {2}, std::atanh(0.5)},
      {"ArcSecH", {1}, 0},
      {"ArcCscH", {2}, std::asinh(0.5)},
      {"RadToDeg", {pi}, 180},
      {"RadToGrad", {pi}, 200},
      {"RadToCycle", {pi}, 0.5},
      {"DegToRad", {180}, pi},
      {"DegToGrad", {90}, 100},
      {"DegToCycle", {90}, 0.25},
      {"DegNormalize", {-90}, 270},
      {"DegNormalize", {720}, 0},
      {"DegNormalize", {360}, 0},
      {"DegNormalize", {45}, 45},
      {"GradToRad", {200}, pi},
      {"GradToDeg", {100}, 90},
      {"GradToCycle", {100}, 0.25},
      {"CycleToRad", {0.5}, pi},
      {"CycleToDeg", {0.25}, 90},
      {"CycleToGrad", {0.25}, 100},
      {"Ln", {std::numbers::e}, 1},
      {"LnXP1", {0}, 0},
      {"Log10", {1000}, 3},
      {"Log2", {1024}, 10},
      {"LogN", {3, 81}, 4},
      {"Power", {0, 2}, 0},
      {"Power", {5, 0}, 1},
      {"Power", {0, 0}, 1},
      {"Power", {2, 10}, 1024},
      {"Power", {2, -2}, 0.25},
      {"Power", {-2, 3}, -8},
      {"Power", {4, 0.5}, 2},
      // A negative whole exponent whose positive power overflows on the way.
      {"Power", {2, -1024}, std::ldexp(1.0, -1024)},
      {"Power", {-1, -2147483648.0}, 1},
      {"Power", {1, std::numeric_limits<double>::infinity()}, 1},
      {"Power", {1, std::numeric_limits<double>::quiet_NaN()}, 1},
      // Large arguments underflow to 0 instead of overflowing in cosh and sinh.
      {"SecH", {1000}, 0},
      {"SecH", {-800}, 0},
      {"CscH", {1000}, 0},
      {"CscH", {-2}, 1 / std::sinh(-2.0)},
      // Always in [0, 360), large angles exact.
      {"DegNormalize", {-1e-14}, 0},
      {"DegNormalize", {-720.5}, 359.5},
      {"DegNormalize", {1e20}, 280},
      {"ArcCot", {0}, pi / 2},
      {"ArcCot", {-1}, -pi / 4},
      {"ArcCot", {1e-320}, pi / 2},
      {"Sqr", {-3}, 9},
      {"Sqrt", {16}, 4},
      {"Exp", {0}, 1},
      {"Min", {1, -2}, -2},
      {"Max", {1, -2}, 1},
      {"Frac", {-2.25}, -0.25},
      {"Abs", {-2.5}, 2.5},
      {"EnsureRange", {5, 0, 3}, 3},
      {"EnsureRange", {-5, 0, 3}, 0},
      {"EnsureRange", {2, 0, 3}, 2},
  };
  for (const TResultCase& c : cases) {
    SCOPED_TRACE(c.Name + "(" + std::to_string(c.Args[0]) + ")");
    // An absolute tolerance of 1e-12 cannot tell apart results far smaller than itself, such as
    // Power(2, -1024); the next test checks those exactly.
    EXPECT_NEAR(Call(c.Name, c.Args).AsFloat(), c.Expected, 1e-12);
  }
}

TEST(MathLibrary, ResultsTooSmallForTheToleranceAreExact) {
  // 2^-1024 and -2^-1073 are subnormal, so these checks fail if the result is flushed to zero. The
  // odd exponent must also keep the negative sign of the base.
  EXPECT_EQ(TMath::Power(2, -1024), std::ldexp(1.0, -1024));
  EXPECT_EQ(TMath::Power(-2, -1073), -std::ldexp(1.0, -1073));
  // -1e-14 plus 360 rounds to 360 in double precision, which lies outside [0, 360). The expected
  // result is exactly 0.
  EXPECT_EQ(TMath::DegNormalize(-1e-14), 0);
  EXPECT_EQ(TMath::ArcCot(0), std::numbers::pi / 2);
}

TEST(MathLibrary, IntegerResults) {
  // Round sends halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Sign
  // gives 1 for both zero and NaN.
  const std::vector<TResultCase> cases = {
      {"Round", {2.5}, 2},
      {"Round", {3.5}, 4},
      {"Round", {-2.5}, -2},
      {"Round", {4294967297.0}, 1},  // the low 32 bits
      {"Floor", {-0.5}, -1},
      {"Floor", {1.9}, 1},
      {"Ceil", {0.1}, 1},
      {"Ceil", {-0.9}, 0},
      {"Sign", {0}, 1},
      {"Sign", {-0.5}, -1},
      {"Sign", {std::numeric_limits<double>::quiet_NaN()}, 1},
  };
  for (const TResultCase& c : cases) {
    SCOPED_TRACE(c.Name + "(" + std::to_string(c.Args[0]) + ")");
    const TValue result = Call(c.Name, c.Args);
    // The result must carry the Integer type description, not be a float that happens to hold a
    // whole number.
    EXPECT_EQ(result.TypeInfo(), &Rtl::TypeInfo_Integer);
    // The shared case struct stores expectations as doubles, so they are cast to 32 bits before
    // comparing.
    EXPECT_EQ(result.AsInteger(), static_cast<int32_t>(c.Expected));
  }
}

TEST(MathLibrary, Tests) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(Call("IsNan", {nan}).AsBoolean());
  EXPECT_FALSE(Call("IsNan", {infinity}).AsBoolean());
  EXPECT_TRUE(Call("IsInfinite", {-infinity}).AsBoolean());
  EXPECT_FALSE(Call("IsInfinite", {nan}).AsBoolean());
  // With 0 as the second argument, 1e-13 still counts as zero, so 0 does not mean exact
  // comparison, while an explicit 1e-14 rejects it. -0.5 with 0.5 passes, so the bound is
  // inclusive.
  EXPECT_TRUE(Call("IsZero", {1e-13, 0}).AsBoolean());
  EXPECT_FALSE(Call("IsZero", {1e-13, 1e-14}).AsBoolean());
  EXPECT_TRUE(Call("IsZero", {-0.5, 0.5}).AsBoolean());
  // InRange includes both ends: 3 lies in [0, 3].
  EXPECT_TRUE(Call("InRange", {3, 0, 3}).AsBoolean());
  EXPECT_FALSE(Call("InRange", {3.5, 0, 3}).AsBoolean());
}

struct TFaultCase {
  std::string Name;
  std::vector<double> Args;
  std::string Message;
};

TEST(MathLibrary, ArgumentsOutsideTheDomainRaiseTheFloatFaults) {
  // The expected texts come from default-constructed exceptions, so the test follows the messages
  // wherever they are defined.
  const std::string invalid = Rtl::EInvalidOp().Message();
  const std::string zeroDivide = Rtl::EZeroDivide().Message();
  const std::string overflow = Rtl::EOverflow().Message();
  const double infinity = std::numeric_limits<double>::infinity();
  // Poles such as Ln(0), ArcTanh(1) and Cotan(0) give EZeroDivide. Arguments outside the domain
  // give EInvalidOp, and finite arguments whose result leaves the double range give EOverflow.
  // Round and Floor with no integer result give EInvalidOp.
  const std::vector<TFaultCase> cases = {
      {"Sqrt", {-1}, invalid},           {"Ln", {-1}, invalid},
      {"Ln", {0}, zeroDivide},           {"Log10", {0}, zeroDivide},
      {"ArcSin", {2}, invalid},          {"ArcCos", {-1.5}, invalid},
      {"ArcCosh", {0.5}, invalid},       {"ArcTanh", {1}, zeroDivide},
      {"Cotan", {0}, zeroDivide},        {"CscH", {0}, zeroDivide},
      {"ArcSec", {0.5}, invalid},        {"Sin", {infinity}, invalid},
      {"Exp", {1000}, overflow},         {"Sqr", {1e200}, overflow},
      {"Cosh", {1000}, overflow},        {"Power", {0, -1}, zeroDivide},
      {"Power", {-8, 1.0 / 3}, invalid}, {"Power", {10, 400}, overflow},
      {"Power", {0.5, -1100}, overflow}, {"RadToDeg", {1e308}, overflow},
      {"Round", {1e300}, invalid},       {"Floor", {std::nan("")}, invalid},
  };
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(c.Name + "(" + std::to_string(c.Args[0]) + ")");
    try {
      Call(c.Name, c.Args);
      // Returning normally is a failure. Any Rtl::Exception is caught and only its message is
      // compared, so the exact exception class goes unchecked.
      ADD_FAILURE() << "no fault";
    } catch (const Rtl::Exception& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
  // A NaN argument is no fault: it passes through.
  EXPECT_TRUE(std::isnan(TMath::Sin(std::nan(""))));
}

TEST(MathLibrary, DescribedAsStaticClassFunctionsWithConstDoubles) {
  const Rtl::TClass type = MathLibraryClass();
  EXPECT_EQ(type->Name(), "TMath");
  EXPECT_EQ(type->UnitName(), "Zorbel.Script.Lib.Math");
  // The count of declared methods; adding or removing a library function changes it.
  EXPECT_EQ(type->GetDeclaredMethods().size(), 64u);
  // The lookup is given power in lower case and still finds Power, so method names match
  // regardless of case.
  const Rtl::TMethodInfo* power = type->GetMethod("power");
  ASSERT_NE(power, nullptr);
  EXPECT_TRUE(power->IsClassMethod());
  EXPECT_TRUE(power->IsStatic());
  ASSERT_EQ(power->GetParameters().size(), 2u);
  EXPECT_EQ(power->GetParameters()[0].Name, "Base");
  EXPECT_NE(power->GetParameters()[1].Flags & Rtl::pfConst, 0);
  const Rtl::TMethodInfo* isZero = type->GetMethod("IsZero");
  ASSERT_NE(isZero, nullptr);
  // Unlike Power's second parameter, IsZero's second parameter carries no pfConst flag.
  EXPECT_EQ(isZero->GetParameters()[1].Flags & Rtl::pfConst, 0);
  EXPECT_EQ(MathLibraryClass(), type);  // bound once
}

}  // namespace
}  // namespace Zorbel
