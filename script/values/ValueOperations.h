#pragma once
// The value operations behind every operator of the script language: arithmetic, comparison,
// Boolean and bit operations, shifts, range and membership tests, indexed reads and writes, the
// conversion into a variable's declared value kind (Cast) and the `as` operator (TypeCast).
//
// The operations are asymmetric: the kind of argument #1 (the left operand) chooses what is done,
// and argument #2 is read in the form that choice needs ('Sum: ' + 5 concatenates, 5 + 'x' is
// refused). Each routine replaces any error raised inside it by one carrying its own prefix
// ("TValueUtils.Add failed: ..."). The common cases (Int32, Int64, Double, Boolean operands) take
// inline fast paths that neither allocate nor touch exception handling.
//
// Implemented in ValueUtils*.cpp, one file per group of operations.
#include <bit>
#include <cmath>
#include <cstdint>

#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/values/ArithmeticKernels.h"
#include "script/values/ScriptErrors.h"

namespace Zorbel {

struct TValueUtils {
  using TValue = Rtl::TValue;

  // Negative, zero or positive as V1 is before, equal to or after V2; several kinds only tell
  // equal (0) or different (1).
  static int32_t Compare(const TValue& V1, const TValue& V2);
  static TValue Add(const TValue& V1, const TValue& V2);
  static TValue Subtract(const TValue& V1, const TValue& V2);
  static TValue Multiply(const TValue& V1, const TValue& V2);
  static TValue Divide(const TValue& V1, const TValue& V2);
  // div: the quotient of two whole numbers, rounded toward zero.
  static TValue IntDivide(const TValue& V1, const TValue& V2);
  static TValue Modulo(const TValue& V1, const TValue& V2);
  // Always fails: "TValueUtils.Power failed: not implemented yet".
  [[noreturn]] static TValue Power(const TValue& V1, const TValue& V2);
  // Unary minus (the NOT instruction).
  static TValue Negate(const TValue& V);
  static TValue BoolAnd(const TValue& V1, const TValue& V2);
  static TValue BoolOr(const TValue& V1, const TValue& V2);
  static TValue BoolXor(const TValue& V1, const TValue& V2);
  static TValue BitAnd(const TValue& V1, const TValue& V2);
  static TValue BitOr(const TValue& V1, const TValue& V2);
  static TValue BitXor(const TValue& V1, const TValue& V2);
  static TValue ShiftLeft(const TValue& V1, const TValue& V2);
  static TValue ShiftRight(const TValue& V1, const TValue& V2);
  static TValue InRange(const TValue& V, const TValue& ALow, const TValue& AHigh);
  // V1 in V2.
  static TValue InCheck(const TValue& V1, const TValue& V2);
  static TValue ReadAtIndex(const TValue& AContainer, const TValue& AIndex);
  // Arrays are shared: the write is seen by every value holding the array.
  static void WriteAtIndex(const TValue& AContainer, const TValue& AIndex, const TValue& AValue);

  // V converted into the value kind of a typed variable; "failed to cast - invalid types %s > %s"
  // when it cannot be.
  static TValue Cast(const TValue& V, TZSByteCode AKind);
  // The `as` operator: V (with the symbol it came with) as the class or interface AType points at.
  static TValue TypeCast(const TZSProgram* AProgram, const TValue& V, PZSSymbolID ARef,
                         const TValue& AType);
  // The innermost value of a wrapped value; any other value unchanged.
  static TValue Unwrap(const TValue& V) { return V.IsWrapped() ? V.Unwrap() : V; }

  // Integers by their order: -1, 0 or 1.
  static int32_t CompareIntegers(int64_t ALeft, int64_t ARight) {
    return ALeft < ARight ? -1 : (ALeft > ARight ? 1 : 0);
  }
  // The tolerant float comparison: finite numbers are equal within
  // max(min(|ALeft|, |ARight|) * 1e-12, 1e-12); infinities compare exactly, since no tolerance
  // measures their distance (inf - inf is no number). Otherwise -1 when ALeft < ARight, else 1: a
  // NaN is equal to nothing, itself included, and compares as 1 (different, and greater) in both
  // orders.
  static int32_t CompareFloats(double ALeft, double ARight) {
    if (ALeft == ARight) return 0;
    if (std::isfinite(ALeft) && std::isfinite(ARight)) {
      const double epsilon =
          std::fmax(std::fmin(std::fabs(ALeft), std::fabs(ARight)) * 1e-12, 1e-12);
      if (std::fabs(ALeft - ARight) <= epsilon) return 0;
    }
    return ALeft < ARight ? -1 : 1;
  }

  // True when the value counts as zero for the conditional jumps; EAbort "invalid stack value
  // type" for values that are neither integer, Boolean nor float.
  static bool IsZero(const TValue& V);

 private:
  static int32_t CompareGeneral(const TValue& V1, const TValue& V2);
  static TValue AddGeneral(const TValue& V1, const TValue& V2);
  static TValue SubtractGeneral(const TValue& V1, const TValue& V2);
  static TValue CastGeneral(const TValue& V, TZSByteCode AKind);
  static bool IsZeroGeneral(const TValue& V);

  // The Int32, Int64 and Double rows of Add and Subtract, inline; everything else goes to
  // AGeneral.
  template <typename TKernel, TValue (*AGeneral)(const TValue&, const TValue&)>
  static TValue FastArithmetic(const TValue& V1, const TValue& V2);
};

// ---- Fast paths --------------------------------------------------------------------------------

inline int32_t TValueUtils::Compare(const TValue& V1, const TValue& V2) {
  const Rtl::TTypeInfo* t1 = V1.TypeInfo();
  const Rtl::TTypeInfo* t2 = V2.TypeInfo();
  if (t1 == &Rtl::TypeInfo_Int64 || t1 == &Rtl::TypeInfo_Integer) {
    if (t2 == &Rtl::TypeInfo_Int64 || t2 == &Rtl::TypeInfo_Integer) {
      const int64_t x = t1 == &Rtl::TypeInfo_Int64 ? V1.AsInt64() : V1.AsInteger();
      const int64_t y = t2 == &Rtl::TypeInfo_Int64 ? V2.AsInt64() : V2.AsInteger();
      return CompareIntegers(x, y);
    }
  } else if (t1 == &Rtl::TypeInfo_Double && t2 == &Rtl::TypeInfo_Double) {
    return CompareFloats(V1.AsFloat(), V2.AsFloat());
  }
  return CompareGeneral(V1, V2);
}

template <typename TKernel, Rtl::TValue (*AGeneral)(const Rtl::TValue&, const Rtl::TValue&)>
inline Rtl::TValue TValueUtils::FastArithmetic(const TValue& V1, const TValue& V2) {
  const Rtl::TTypeInfo* t1 = V1.TypeInfo();
  const Rtl::TTypeInfo* t2 = V2.TypeInfo();
  if (t1 == &Rtl::TypeInfo_Int64) {
    if (t2 == &Rtl::TypeInfo_Int64)
      return TValue::From(TKernel::Integer(V1.AsInt64(), V2.AsInt64()));
    if (t2 == &Rtl::TypeInfo_Integer) {
      return TValue::From(TKernel::Integer(V1.AsInt64(), V2.AsInteger()));
    }
  } else if (t1 == &Rtl::TypeInfo_Integer) {
    if (t2 == &Rtl::TypeInfo_Integer) {
      return TValue::From(static_cast<int32_t>(TKernel::Integer(V1.AsInteger(), V2.AsInteger())));
    }
    if (t2 == &Rtl::TypeInfo_Int64) {
      return TValue::From(TKernel::Integer(V1.AsInteger(), V2.AsInt64()));
    }
  } else if (t1 == &Rtl::TypeInfo_Double && t2 == &Rtl::TypeInfo_Double) {
    const double result = TKernel::Float(V1.AsFloat(), V2.AsFloat());
    if (std::isfinite(result)) return TValue::From(result);
  }
  return AGeneral(V1, V2);
}

inline Rtl::TValue TValueUtils::Add(const TValue& V1, const TValue& V2) {
  return FastArithmetic<Arithmetic::TAdd, AddGeneral>(V1, V2);
}

inline Rtl::TValue TValueUtils::Subtract(const TValue& V1, const TValue& V2) {
  return FastArithmetic<Arithmetic::TSubtract, SubtractGeneral>(V1, V2);
}

inline Rtl::TValue TValueUtils::Cast(const TValue& V, TZSByteCode AKind) {
  // A value already of the kind's own type stays as it is.
  const Rtl::TTypeInfo* type = V.TypeInfo();
  switch (AKind) {
    case ZS_BC_ORD_8BYTE:
      if (type == &Rtl::TypeInfo_Int64) return V;
      if (type == &Rtl::TypeInfo_Integer) return TValue::From(int64_t{V.AsInteger()});
      break;
    case ZS_BC_ORD_4BYTE:
      if (type == &Rtl::TypeInfo_Integer) return V;
      break;
    case ZS_BC_FLT_8BYTE:
      if (type == &Rtl::TypeInfo_Double) return V;
      break;
    case ZS_BC_BOOL:
      if (type == &Rtl::TypeInfo_Boolean) return V;
      break;
    case ZS_BC_STRING:
      if (type == &Rtl::TypeInfo_String) return V;
      break;
    default:
      break;
  }
  return CastGeneral(V, AKind);
}

inline bool TValueUtils::IsZero(const TValue& V) {
  const Rtl::TTypeInfo* type = V.TypeInfo();
  if (type == &Rtl::TypeInfo_Boolean) return !V.AsBoolean();
  if (type == &Rtl::TypeInfo_Integer) return V.AsInteger() == 0;
  if (type == &Rtl::TypeInfo_Int64) return V.AsInt64() == 0;
  return IsZeroGeneral(V);
}

}  // namespace Zorbel
