// TValueUtils Boolean operations, bit operations and shifts.
#include <bit>

#include "script/values/ValueOperations.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

// and, or and xor: on Booleans, and bit by bit.
enum class TLogicOp : uint8_t { And, Or, Xor };

// This forward declaration is needed because BoolOperation hands two whole numbers to
// BitOperation, which is defined below it.
TValue BitOperation(TLogicOp AOp, const TValue& V1, const TValue& V2);

bool IsWholeNumber(TKind AKind) { return AKind == TKind::Integer || AKind == TKind::Int64; }

TValue BoolOperation(TLogicOp AOp, const TValue& V1, const TValue& V2) {
  // One prefix for all three.
  return Guarded("TValueUtils.BoolAnd failed: ", [&]() -> TValue {
    const TKind kind = KindOf(V1);
    if (kind == TKind::Wrapped)
      return BoolOperation(AOp, TValueUtils::Unwrap(V1), TValueUtils::Unwrap(V2));
    // On two whole numbers and, or and xor work bit by bit, as in Pascal.
    if (IsWholeNumber(kind) && IsWholeNumber(KindOf(V2))) {
      return BitOperation(AOp, V1, V2);
    }
    // V1 is checked first, so True and 5 passes this test and is then refused as argument #2,
    // while 5 and True is refused as argument #1.
    if (kind != TKind::Boolean) RefuseArgument1();
    if (KindOf(V2) != TKind::Boolean) RefuseArgument2();
    const bool x = V1.AsBoolean();
    const bool y = V2.AsBoolean();
    switch (AOp) {
      case TLogicOp::And:
        return BooleanResult(x && y);
      case TLogicOp::Or:
        return BooleanResult(x || y);
      // For Booleans, x != y is the exclusive or.
      default:
        return BooleanResult(x != y);
    }
  });
}

uint64_t Apply(TLogicOp AOp, uint64_t X, uint64_t Y) {
  switch (AOp) {
    case TLogicOp::And:
      return X & Y;
    case TLogicOp::Or:
      return X | Y;
    default:
      return X ^ Y;
  }
}

const char* BitPrefix(TLogicOp AOp) {
  switch (AOp) {
    case TLogicOp::And:
      return "TValueUtils.BitAnd failed: ";
    case TLogicOp::Or:
      return "TValueUtils.BitOr failed: ";
    default:
      return "TValueUtils.BitXor failed: ";
  }
}

TValue BitOperation(TLogicOp AOp, const TValue& V1, const TValue& V2) {
  // The left side may be Integer, Int64, Boolean or Float, but the right side must be a whole
  // number. A Float is combined through its raw IEEE bits, so 1.0 xor an Int64 holding only the
  // top bit flips the sign and gives -1.0.
  return Guarded(BitPrefix(AOp), [&]() -> TValue {
    const TKind kind = KindOf(V1);
    if (kind == TKind::Wrapped)
      return BitOperation(AOp, TValueUtils::Unwrap(V1), TValueUtils::Unwrap(V2));
    if (kind != TKind::Integer && kind != TKind::Int64 && kind != TKind::Boolean &&
        kind != TKind::Float) {
      RefuseArgument1();
    }
    const TKind right = KindOf(V2);
    if (right != TKind::Integer && right != TKind::Int64) RefuseArgument2();
    // Both sides as 64-bit two's complement, widened by their sign.
    const auto y = static_cast<uint64_t>(right == TKind::Integer ? V2.AsInteger() : V2.AsInt64());
    switch (kind) {
      case TKind::Float:
        return DoubleResult(
            std::bit_cast<double>(Apply(AOp, std::bit_cast<uint64_t>(V1.AsFloat()), y)));
      case TKind::Int64:
        return Int64Result(
            static_cast<int64_t>(Apply(AOp, static_cast<uint64_t>(V1.AsInt64()), y)));
      default: {
        // A Boolean takes part as 0 or 1, so True or 4 gives 5.
        const int64_t x = kind == TKind::Integer ? V1.AsInteger() : (V1.AsBoolean() ? 1 : 0);
        const auto result = static_cast<int64_t>(Apply(AOp, static_cast<uint64_t>(x), y));
        // The result kind follows the right operand: an Int64 right side gives an Int64, otherwise
        // IntegerResult keeps only the low 32 bits.
        return right == TKind::Int64 ? Int64Result(result) : IntegerResult(result);
      }
    }
  });
}

// This forward declaration lets a wrapped value recurse through Shift, so the unwrapped call runs
// under its own guard.
TValue Shift(bool ALeft, const TValue& V1, const TValue& V2);

// Shifts are logical: the bits shifted in are zero, also for negative numbers. The count is taken
// modulo the width; texts lose characters instead.
TValue ShiftValue(bool ALeft, const TValue& V1, const TValue& V2) {
  const TKind kind = KindOf(V1);
  if (kind == TKind::Wrapped) return Shift(ALeft, TValueUtils::Unwrap(V1), TValueUtils::Unwrap(V2));
  if (kind != TKind::Integer && kind != TKind::Int64 && kind != TKind::Boolean &&
      kind != TKind::Float && kind != TKind::Text) {
    RefuseArgument1();
  }
  const TKind right = KindOf(V2);
  if (right != TKind::Integer && right != TKind::Int64) RefuseArgument2();
  const int64_t count = right == TKind::Integer ? V2.AsInteger() : V2.AsInt64();
  auto shift = [&](uint64_t AValue, unsigned AWidthMask) {
    // The count is masked to the operand width: with an Integer, 1 shl 33 shifts by 1 and gives 2,
    // and a count of -1 shifts by 31.
    const unsigned n = static_cast<unsigned>(count) & AWidthMask;
    return ALeft ? AValue << n : AValue >> n;
  };
  switch (kind) {
    case TKind::Int64:
      return Int64Result(static_cast<int64_t>(shift(static_cast<uint64_t>(V1.AsInt64()), 63)));
    case TKind::Float:
      // A Float shifts its raw IEEE bit pattern, not its numeric value.
      return DoubleResult(std::bit_cast<double>(shift(std::bit_cast<uint64_t>(V1.AsFloat()), 63)));
    case TKind::Text: {
      const std::string& text = V1.AsString();
      const auto length = static_cast<int64_t>(TextLength(text));
      // For text, a zero or negative count returns the text unchanged and a count at or above the
      // length returns the empty text. Otherwise shl drops leading units and shr drops trailing
      // ones, so "abcde" shl 2 gives "cde" and shr 2 gives "abc".
      if (count <= 0) return TextResult(text);
      if (count >= length) return TextResult({});
      const auto n = static_cast<std::size_t>(count);
      const auto rest = static_cast<std::size_t>(length) - n;
      return TextResult(ALeft ? TextSlice(text, n, rest) : TextSlice(text, 0, rest));
    }
    default: {
      const int64_t x = kind == TKind::Integer ? V1.AsInteger() : (V1.AsBoolean() ? 1 : 0);
      // The value is cut to 32 unsigned bits before shifting, so a right shift brings in zeros: -8
      // shr 1 gives 0x7FFFFFFC, which is 2147483644. The mask drops the bits a left shift carries
      // past bit 31.
      return IntegerResult(static_cast<int64_t>(shift(static_cast<uint32_t>(x), 31) & 0xFFFFFFFF));
    }
  }
}

TValue Shift(bool ALeft, const TValue& V1, const TValue& V2) {
  // Only the message prefix depends on the direction.
  return Guarded(ALeft ? "TValueUtils.ShiftLeft failed: " : "TValueUtils.ShiftRight failed: ",
                 [&] { return ShiftValue(ALeft, V1, V2); });
}

}  // namespace

Rtl::TValue TValueUtils::BoolAnd(const TValue& V1, const TValue& V2) {
  return BoolOperation(TLogicOp::And, V1, V2);
}
Rtl::TValue TValueUtils::BoolOr(const TValue& V1, const TValue& V2) {
  return BoolOperation(TLogicOp::Or, V1, V2);
}
Rtl::TValue TValueUtils::BoolXor(const TValue& V1, const TValue& V2) {
  return BoolOperation(TLogicOp::Xor, V1, V2);
}
Rtl::TValue TValueUtils::BitAnd(const TValue& V1, const TValue& V2) {
  return BitOperation(TLogicOp::And, V1, V2);
}
Rtl::TValue TValueUtils::BitOr(const TValue& V1, const TValue& V2) {
  return BitOperation(TLogicOp::Or, V1, V2);
}
Rtl::TValue TValueUtils::BitXor(const TValue& V1, const TValue& V2) {
  return BitOperation(TLogicOp::Xor, V1, V2);
}
Rtl::TValue TValueUtils::ShiftLeft(const TValue& V1, const TValue& V2) {
  return Shift(/*ALeft=*/true, V1, V2);
}
Rtl::TValue TValueUtils::ShiftRight(const TValue& V1, const TValue& V2) {
  return Shift(/*ALeft=*/false, V1, V2);
}

}  // namespace Zorbel
