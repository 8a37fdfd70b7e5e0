// TValueUtils arithmetic: Add, Subtract, Multiply, Divide, Modulo, Power and Negate.
#include <bit>
#include <cmath>
#include <limits>

#include "script/values/ValueUtilsSupport.h"
#include "script/values/Zorbel.Script.Utils.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

// The four number columns of the arithmetic tables: argument #2 as Integer, Boolean (0 or 1),
// Float or Int64. Anything else is refused here.
enum class TNumber : uint8_t { Integer, Boolean, Float, Int64 };

TNumber NumberColumn(const TValue& V2) {
  switch (KindOf(V2)) {
    case TKind::Integer:
      return TNumber::Integer;
    case TKind::Boolean:
      return TNumber::Boolean;
    case TKind::Float:
      return TNumber::Float;
    case TKind::Int64:
      return TNumber::Int64;
    default:
      RefuseArgument2();
  }
}

// Argument #2 read for its column.
int64_t IntegerOf(const TValue& V2, TNumber AColumn) {
  switch (AColumn) {
    case TNumber::Integer:
      return V2.AsInteger();
    case TNumber::Boolean:
      return V2.AsBoolean() ? 1 : 0;
    case TNumber::Int64:
      return V2.AsInt64();
    default:
      return 0;
  }
}

double FloatOf(const TValue& V2, TNumber AColumn) {
  return AColumn == TNumber::Float ? V2.AsFloat() : static_cast<double>(IntegerOf(V2, AColumn));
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

TValue FloatResult(const TArithmetic& AOp, double X, double Y) {
  return DoubleResult(CheckFloat(AOp.Float(X, Y), X, Y));
}

// The common rows: Integer, Int64 and Float on the left. An Integer result wraps at 32 bits; an
// Int64 column makes it Int64; a Float column makes it Double.
TValue NumberRow(const TArithmetic& AOp, const TValue& V1, const TValue& V2) {
  const TNumber column = NumberColumn(V2);
  switch (KindOf(V1)) {
    case TKind::Integer:
    case TKind::Boolean: {
      const int64_t x = KindOf(V1) == TKind::Integer ? V1.AsInteger() : (V1.AsBoolean() ? 1 : 0);
      if (column == TNumber::Float) return FloatResult(AOp, static_cast<double>(x), V2.AsFloat());
      const int64_t result = AOp.Wrap(x, IntegerOf(V2, column));
      return column == TNumber::Int64 ? Int64Result(result) : IntegerResult(result);
    }
    case TKind::Int64: {
      const int64_t x = V1.AsInt64();
      if (column == TNumber::Float) return FloatResult(AOp, static_cast<double>(x), V2.AsFloat());
      return Int64Result(AOp.Wrap(x, IntegerOf(V2, column)));
    }
    default:  // Float
      return FloatResult(AOp, V1.AsFloat(), FloatOf(V2, column));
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

// The fixed infinity of a division of a nonzero number by zero.
double DivisionByZero(TKind ALeft, TKind ARight) {
  const double infinity = std::numeric_limits<double>::infinity();
  return ALeft == TKind::Integer && ARight != TKind::Int64 ? infinity : -infinity;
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
      const double x = left == TKind::Integer ? V1.AsInteger()
                       : left == TKind::Int64 ? static_cast<double>(V1.AsInt64())
                                              : V1.AsFloat();
      const double y = right == TKind::Integer ? V2.AsInteger()
                       : right == TKind::Int64 ? static_cast<double>(V2.AsInt64())
                                               : V2.AsFloat();
      if (std::isnan(x) || std::isnan(y)) throw Rtl::EInvalidOp();
      // The one fault that is caught: a nonzero number divided by zero.
      if (y == 0 && x != 0) return DoubleResult(DivisionByZero(left, right));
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

Rtl::TValue TValueUtils::Modulo(const TValue& V1, const TValue& V2) {
  return Guarded("TValueUtils.Modulo failed: ", [&]() -> TValue {
    const TKind left = KindOf(V1);
    if (left == TKind::Wrapped) return Modulo(Unwrap(V1), Unwrap(V2));
    if (left != TKind::Integer && left != TKind::Int64) RefuseArgument1();
    const TKind right = KindOf(V2);
    if (right != TKind::Integer && right != TKind::Int64) RefuseArgument2();
    if (left == TKind::Integer && right == TKind::Integer) {
      const int32_t x = V1.AsInteger();
      const int32_t y = V2.AsInteger();
      if (y == 0) throw Rtl::EDivByZero();
      if (x == std::numeric_limits<int32_t>::min() && y == -1) throw Rtl::EIntOverflow();
      return IntegerResult(x % y);
    }
    const int64_t x = left == TKind::Integer ? V1.AsInteger() : V1.AsInt64();
    const int64_t y = right == TKind::Integer ? V2.AsInteger() : V2.AsInt64();
    if (y == 0) throw Rtl::EDivByZero();
    if (x == std::numeric_limits<int64_t>::min() && y == -1) throw Rtl::EIntOverflow();
    return Int64Result(x % y);
  });
}

Rtl::TValue TValueUtils::Power(const TValue&, const TValue&) {
  throw EZorbelScriptRuntimeError("TValueUtils.Power failed: not implemented yet");
}

Rtl::TValue TValueUtils::Negate(const TValue& V) {
  return Guarded("TValueUtils.Negate failed: ", [&]() -> TValue {
    switch (KindOf(V)) {
      case TKind::Integer:
        return IntegerResult(Arithmetic::TSubtract::Integer(0, V.AsInteger()));
      case TKind::Int64:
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
