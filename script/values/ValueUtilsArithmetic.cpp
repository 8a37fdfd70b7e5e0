// TValueUtils arithmetic: Add, Subtract, Multiply, Divide, Modulo, Power and Negate.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "script/values/ValueOperations.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

// The number forms of the arithmetic tables, ordered by widening: a mix of two forms computes in
// the wider one. A Cardinal takes the Int64 form, since its values do not all fit an Integer (so
// a mix of 32-bit signed and unsigned widens to 64 bits); with a UInt64 operand, integer
// arithmetic is unsigned 64-bit arithmetic, which keeps a UInt64 loop counter unsigned as it
// counts past 2^63.
enum class TNumber : uint8_t { Boolean, Integer, Int64, UInt64, Float };

// The form of a value of the number kinds. Callers check argument #1 before, so any other kind
// is refused as argument #2.
TNumber NumberOf(const TValue& AValue) {
  switch (KindOf(AValue)) {
    case TKind::Integer:
      return IsUInt32(AValue) ? TNumber::Int64 : TNumber::Integer;
    case TKind::Boolean:
      return TNumber::Boolean;
    case TKind::Float:
      return TNumber::Float;
    case TKind::Int64:
      return IsUInt64(AValue) ? TNumber::UInt64 : TNumber::Int64;
    default:
      RefuseArgument2();
  }
}

// A value read in its form: the integer forms as 64 bits (a UInt64 bit for bit), a Boolean as 0
// or 1.
int64_t IntegerOf(const TValue& AValue, TNumber AForm) {
  switch (AForm) {
    case TNumber::Boolean:
      return AValue.AsBoolean() ? 1 : 0;
    case TNumber::Integer:
      return AValue.AsInteger();
    default:
      return AValue.AsInt64();
  }
}

// A value converted to Double; unsigned values convert as unsigned.
double FloatOf(const TValue& AValue, TNumber AForm) {
  return AForm == TNumber::Boolean ? (AValue.AsBoolean() ? 1 : 0) : AValue.AsFloat();
}

// One arithmetic operation on the number kinds, wrapping integers.
struct TArithmetic {
  int64_t (*Wrap)(int64_t, int64_t);
  double (*Float)(double, double);
};

template <typename TKernel>
constexpr TArithmetic ArithmeticOf() {
  return {TKernel::Integer, TKernel::Float};
}
constexpr TArithmetic Addition = ArithmeticOf<Arithmetic::TAdd>();
constexpr TArithmetic Subtraction = ArithmeticOf<Arithmetic::TSubtract>();
constexpr TArithmetic Multiplication = ArithmeticOf<Arithmetic::TMultiply>();

// The number rows (Integer, Int64, Float and Boolean on the left) in the wider form of the two
// operands: integer results wrap at their width, a Boolean computes as an Integer.
TValue NumberRow(const TArithmetic& AOp, const TValue& V1, const TValue& V2) {
  const TNumber right = NumberOf(V2);
  const TNumber left = NumberOf(V1);
  const TNumber form = std::max(left, right);
  if (form == TNumber::Float) {
    const double x = FloatOf(V1, left);
    const double y = FloatOf(V2, right);
    return DoubleResult(CheckFloat(AOp.Float(x, y), x, y));
  }
  const int64_t result = AOp.Wrap(IntegerOf(V1, left), IntegerOf(V2, right));
  switch (form) {
    case TNumber::UInt64:
      return UInt64Result(static_cast<uint64_t>(result));
    case TNumber::Int64:
      return Int64Result(result);
    default:
      return IntegerResult(result);
  }
}

bool IsNumberRow(TKind AKind) {
  return AKind == TKind::Integer || AKind == TKind::Int64 || AKind == TKind::Float;
}

// Argument #2 as text for the text rows of Add and Subtract: the text of a text value, "True" or
// "False" for a Boolean, the text form of a number.
std::string TextOperand(const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Text:
      return V2.AsString();
    case TKind::Boolean:
      return BooleanText(V2.AsBoolean());
    case TKind::Integer:
    case TKind::Float:
    case TKind::Int64:
      return TextForm(V2);
    default:
      RefuseArgument2();
  }
}

// The repetition or split count of the text rows of Multiply and Divide.
int64_t CountOf(const TValue& V2, TKind AKind) {
  switch (AKind) {
    case TKind::Integer:
      return V2.AsInteger();
    case TKind::Float:
      return RoundHalfEven(V2.AsFloat());
    default:  // Int64: its low 32 bits as a signed number
      return static_cast<int32_t>(static_cast<uint32_t>(V2.AsInt64()));
  }
}

// A nonzero number divided by zero: the infinity whose sign the signs of the operands give, as
// in IEEE arithmetic (an integer zero is a positive zero).
double DivisionByZero(double X, double Y) {
  const double infinity = std::numeric_limits<double>::infinity();
  return std::signbit(X) != std::signbit(Y) ? -infinity : infinity;
}

// The quotient or the remainder of truncating division, with the faults of integer division.
template <typename T>
T Divided(T X, T Y, bool ARemainder) {
  if (Y == 0) throw Rtl::EDivByZero();
  if constexpr (std::is_signed_v<T>) {
    if (X == std::numeric_limits<T>::min() && Y == -1) throw Rtl::EIntOverflow();
  }
  return ARemainder ? X % Y : X / Y;
}

// div and mod: whole numbers only, the result in the wider kind of the two.
TValue WholeDivision(const char* APrefix, bool ARemainder, const TValue& V1, const TValue& V2) {
  return Guarded(APrefix, [&]() -> TValue {
    const TKind left = KindOf(V1);
    if (left == TKind::Wrapped) {
      return WholeDivision(APrefix, ARemainder, TValueUtils::Unwrap(V1), TValueUtils::Unwrap(V2));
    }
    if (left != TKind::Integer && left != TKind::Int64) RefuseArgument1();
    const TKind right = KindOf(V2);
    if (right != TKind::Integer && right != TKind::Int64) RefuseArgument2();
    switch (std::max(NumberOf(V1), NumberOf(V2))) {
      case TNumber::Integer:
        return IntegerResult(Divided(V1.AsInteger(), V2.AsInteger(), ARemainder));
      case TNumber::Int64:
        return Int64Result(Divided(V1.AsInt64(), V2.AsInt64(), ARemainder));
      default:  // UInt64
        return UInt64Result(Divided(V1.AsUInt64(), V2.AsUInt64(), ARemainder));
    }
  });
}

}  // namespace

Rtl::TValue TValueUtils::AddGeneral(const TValue& V1, const TValue& V2) {
  return Guarded("TValueUtils.Add failed: ", [&]() -> TValue {
    const TKind kind = KindOf(V1);
    if (IsNumberRow(kind)) return NumberRow(Addition, V1, V2);
    switch (kind) {
      case TKind::Boolean:
        if (KindOf(V2) == TKind::Text)
          return TextResult(BooleanText(V1.AsBoolean()) + V2.AsString());
        if (KindOf(V2) == TKind::Boolean) {
          return BooleanOrdinalResult((V1.AsBoolean() ? 1 : 0) + (V2.AsBoolean() ? 1 : 0));
        }
        return NumberRow(Addition, V1, V2);
      case TKind::Text:
        return TextResult(V1.AsString() + TextOperand(V2));
      case TKind::Wrapped:
        return Add(Unwrap(V1), Unwrap(V2));
      default:
        RefuseArgument1();
    }
  });
}

Rtl::TValue TValueUtils::SubtractGeneral(const TValue& V1, const TValue& V2) {
  return Guarded("TValueUtils.Subtract failed: ", [&]() -> TValue {
    const TKind kind = KindOf(V1);
    if (IsNumberRow(kind) || kind == TKind::Boolean) return NumberRow(Subtraction, V1, V2);
    switch (kind) {
      case TKind::Text:
        return TextResult(RemoveAll(V1.AsString(), TextOperand(V2)));
      case TKind::Wrapped:
        return Subtract(Unwrap(V1), Unwrap(V2));
      default:
        RefuseArgument1();
    }
  });
}

Rtl::TValue TValueUtils::Multiply(const TValue& V1, const TValue& V2) {
  return Guarded("TValueUtils.Multiply failed: ", [&]() -> TValue {
    const TKind kind = KindOf(V1);
    if (IsNumberRow(kind)) return NumberRow(Multiplication, V1, V2);
    switch (kind) {
      case TKind::Boolean:
        if (KindOf(V2) == TKind::Boolean) {
          return BooleanOrdinalResult((V1.AsBoolean() ? 1 : 0) * (V2.AsBoolean() ? 1 : 0));
        }
        return NumberRow(Multiplication, V1, V2);
      case TKind::Text: {
        const TKind count = KindOf(V2);
        if (count != TKind::Integer && count != TKind::Float && count != TKind::Int64) {
          RefuseArgument2();
        }
        return TextResult(Repeat(V1.AsString(), CountOf(V2, count)));
      }
      case TKind::Wrapped:
        return Multiply(Unwrap(V1), Unwrap(V2));
      default:
        RefuseArgument1();
    }
  });
}

Rtl::TValue TValueUtils::Divide(const TValue& V1, const TValue& V2) {
  return Guarded("TValueUtils.Divide failed: ", [&]() -> TValue {
    const TKind left = KindOf(V1);
    const TKind right = KindOf(V2);
    if (IsNumberRow(left)) {
      if (right != TKind::Integer && right != TKind::Float && right != TKind::Int64) {
        RefuseArgument2();
      }
      const double x = V1.AsFloat();
      const double y = V2.AsFloat();
      if (std::isnan(x) || std::isnan(y)) throw Rtl::EInvalidOp();
      // The one fault that is caught: a nonzero number divided by zero.
      if (y == 0 && x != 0) return DoubleResult(DivisionByZero(x, y));
      return DoubleResult(CheckFloat(x / y, x, y));
    }
    switch (left) {
      case TKind::Text:
        switch (right) {
          case TKind::Integer:
          case TKind::Float:
          case TKind::Int64:
            return SplitIntoPieces(V1.AsString(), CountOf(V2, right));
          case TKind::Text:
            return SplitAt(V1.AsString(), V2.AsString());
          default:
            RefuseArgument2();
        }
      case TKind::Wrapped:
        return Divide(Unwrap(V1), Unwrap(V2));
      default:
        RefuseArgument1();
    }
  });
}

Rtl::TValue TValueUtils::IntDivide(const TValue& V1, const TValue& V2) {
  return WholeDivision("TValueUtils.IntDivide failed: ", /*ARemainder=*/false, V1, V2);
}

Rtl::TValue TValueUtils::Modulo(const TValue& V1, const TValue& V2) {
  return WholeDivision("TValueUtils.Modulo failed: ", /*ARemainder=*/true, V1, V2);
}

Rtl::TValue TValueUtils::Power(const TValue&, const TValue&) {
  throw EZorbelScriptRuntimeError("TValueUtils.Power failed: not implemented yet");
}

Rtl::TValue TValueUtils::Negate(const TValue& V) {
  return Guarded("TValueUtils.Negate failed: ", [&]() -> TValue {
    switch (KindOf(V)) {
      case TKind::Integer:
      case TKind::Int64:
        // A Cardinal negates into the Int64 range; a UInt64 gives its 64 bits negated.
        if (NumberOf(V) == TNumber::Integer) {
          return IntegerResult(Arithmetic::TSubtract::Integer(0, V.AsInteger()));
        }
        return Int64Result(Arithmetic::TSubtract::Integer(0, V.AsInt64()));
      case TKind::Float:
        // The sign bit flips, also for zero and NaN.
        return DoubleResult(
            std::bit_cast<double>(std::bit_cast<uint64_t>(V.AsFloat()) ^ (uint64_t{1} << 63)));
      case TKind::Boolean:
        return BooleanResult(!V.AsBoolean());
      case TKind::Text:
        return BooleanResult(!V.AsString().empty());
      case TKind::Object:
        return BooleanResult(V.AsObject() == nullptr);
      case TKind::ClassRef:
        return BooleanResult(V.AsClass() == nullptr);
      case TKind::Wrapped:
        return Negate(Unwrap(V));
      default:
        RefuseArgument1();
    }
  });
}

}  // namespace Zorbel
