// The value operations over the kind combinations of their tables: results with their types, and
// refusals with their full messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "rtl/values/Interfaces.h"
#include "script/values/ValueOperations.h"

namespace Zorbel {
namespace {

using Rtl::TValue;
using U = TValueUtils;

// Short constructors that keep the case tables readable. Wrap makes a value holding another value,
// and Nil a null object typed as TObject.
TValue I(int32_t AValue) { return TValue::From(AValue); }
TValue I64(int64_t AValue) { return TValue::From(AValue); }
TValue D(double AValue) { return TValue::From(AValue); }
TValue B(bool AValue) { return TValue::From(AValue); }
TValue S(const char* AValue) { return TValue::From(std::string(AValue)); }
TValue Wrap(const TValue& AValue) { return TValue::From(AValue); }
TValue Nil() { return TValue::From(static_cast<Rtl::TObject*>(nullptr)); }

// "Type:text" of a value; an array lists its elements.
std::string Describe(const TValue& AValue) {
  // A value with no type info is empty. Arrays recurse inside brackets, and text.size() > 1 puts a
  // comma before every item except the first. Anything else becomes its type name and text, for
  // example I(5) gives "Integer:5".
  if (AValue.TypeInfo() == nullptr) return "(empty)";
  if (AValue.Kind() == Rtl::tkDynArray) {
    std::string text = "[";
    for (const TValue& item : AValue.ArrayItems()) {
      if (text.size() > 1) text += ',';
      text += Describe(item);
    }
    return text + "]";
  }
  return std::string(AValue.TypeInfo()->Name()) + ":" + AValue.ToString();
}

struct TCase {
  const char* Name;
  // The operation is stored, not run, so Outcome can catch a throw from each case on its own
  // without ending the whole test.
  std::function<TValue()> Operation;
  std::string Expected;  // Describe() of the result, or "error: " and the message
};

std::string Outcome(const TCase& ACase) {
  // Only Rtl::Exception is caught. Its message gets "error: " in front, so results and refusals
  // compare as one kind of string.
  try {
    return Describe(ACase.Operation());
  } catch (const Rtl::Exception& error) {
    return "error: " + error.Message();
  }
}

void ExpectCases(std::initializer_list<TCase> ACases) {
  // Each mismatch reports the case name, so a failing row is easy to find.
  for (const TCase& c : ACases) EXPECT_EQ(Outcome(c), c.Expected) << c.Name;
}

// The tail of each refusal, naming whether the first or the second operand's kind is unsupported.
const std::string Arg1 = "invalid operation on argument #1 type";
const std::string Arg2 = "invalid operation on argument #2 type";

TEST(ValueUtilsAdd, KindTable) {
  const std::string prefix = "error: TValueUtils.Add failed: ";
  // Text on the left joins the right operand's text, but a number on the left with text on the
  // right is refused. Integers wrap: INT32_MAX + 1 gives INT32_MIN. A Boolean counts as 1. The
  // result takes the wider kind, with any float giving Double, even Single + Single. A Byte
  // operand gives Integer 260, not a Byte. A wrapped left operand is unwrapped, but a plain left
  // with a wrapped right is refused, and a refusal inside a wrapped operand carries the prefix
  // twice.
  ExpectCases({
      {"'Sum: ' + Int64", [] { return U::Add(S("Sum: "), I64(500000500000)); },
       "string:Sum: 500000500000"},
      {"5 + 'x'", [] { return U::Add(I(5), S("x")); }, prefix + Arg2},
      {"'x' + 1.5", [] { return U::Add(S("x"), D(1.5)); }, "string:x1.5"},
      {"'x' + True", [] { return U::Add(S("x"), B(true)); }, "string:xTrue"},
      {"True + 'x'", [] { return U::Add(B(true), S("x")); }, "string:Truex"},
      {"Integer + Integer wraps", [] { return U::Add(I(INT32_MAX), I(1)); }, "Integer:-2147483648"},
      {"Integer + Boolean", [] { return U::Add(I(1), B(true)); }, "Integer:2"},
      {"Integer + Float", [] { return U::Add(I(1), D(0.5)); }, "Double:1.5"},
      {"Integer + Int64", [] { return U::Add(I(1), I64(2)); }, "Int64:3"},
      {"Int64 + Integer wraps", [] { return U::Add(I64(INT64_MAX), I(1)); },
       "Int64:-9223372036854775808"},
      {"Int64 + Boolean", [] { return U::Add(I64(1), B(true)); }, "Int64:2"},
      {"Float + Integer", [] { return U::Add(D(1.5), I(1)); }, "Double:2.5"},
      {"Single + Single is a Double", [] { return U::Add(TValue::From(1.5f), TValue::From(1.0f)); },
       "Double:2.5"},
      {"Boolean + Integer", [] { return U::Add(B(true), I(4)); }, "Integer:5"},
      {"Boolean + Int64", [] { return U::Add(B(true), I64(4)); }, "Int64:5"},
      {"UInt8 + Integer", [] { return U::Add(TValue::From(uint8_t{250}), I(10)); }, "Integer:260"},
      {"float overflow", [] { return U::Add(D(1e308), D(1e308)); },
       prefix + "Floating point overflow"},
      {"empty + 1", [] { return U::Add(TValue(), I(1)); }, prefix + Arg1},
      {"nil + 1", [] { return U::Add(Nil(), I(1)); }, prefix + Arg1},
      {"1 + empty", [] { return U::Add(I(1), TValue()); }, prefix + Arg2},
      {"wrapped + 3", [] { return U::Add(Wrap(I(5)), I(3)); }, "Integer:8"},
      {"wrapped + wrapped", [] { return U::Add(Wrap(Wrap(I(5))), Wrap(I(3))); }, "Integer:8"},
      {"wrapped failure is prefixed twice", [] { return U::Add(Wrap(I(5)), S("x")); },
       prefix + "TValueUtils.Add failed: " + Arg2},
      {"plain + wrapped", [] { return U::Add(I(5), Wrap(I(3))); }, prefix + Arg2},
  });
  // True + True keeps the Boolean type with ordinal 2, which still reads as true.
  const TValue twoTrue = U::Add(B(true), B(true));
  EXPECT_EQ(twoTrue.TypeInfo(), &Rtl::TypeInfo_Boolean);
  EXPECT_EQ(twoTrue.AsOrdinal(), 2);
  EXPECT_TRUE(twoTrue.AsBoolean());
}

TEST(ValueUtilsSubtractMultiply, KindTables) {
  const std::string subtract = "error: TValueUtils.Subtract failed: ";
  const std::string multiply = "error: TValueUtils.Multiply failed: ";
  // Subtracting text removes each occurrence, scanning left to right without overlap: "hello" -
  // "l" gives "heo", "aaa" - "aa" gives "a". A number or Boolean is removed as its text. True -
  // True gives Integer 0, but True * False stays Boolean. 65536 * 65536 is 2^32 and wraps to 0.
  // Text times n repeats it: n of 0 or less gives empty text, 2.5 gives two copies, Int64
  // 0x100000002 uses its low 32 bits, 2. A Boolean or text count is refused, and an impossibly
  // long result reports "Out of memory".
  ExpectCases({
      {"True - True", [] { return U::Subtract(B(true), B(true)); }, "Integer:0"},
      {"'hello' - 'l'", [] { return U::Subtract(S("hello"), S("l")); }, "string:heo"},
      {"'a1b1' - 1", [] { return U::Subtract(S("a1b1"), I(1)); }, "string:ab"},
      {"'aTrue' - True", [] { return U::Subtract(S("aTrueb"), B(true)); }, "string:ab"},
      {"'aaa' - 'aa'", [] { return U::Subtract(S("aaa"), S("aa")); }, "string:a"},
      {"Integer - Integer wraps", [] { return U::Subtract(I(INT32_MIN), I(1)); },
       "Integer:2147483647"},
      {"Int64 - Float", [] { return U::Subtract(I64(3), D(0.5)); }, "Double:2.5"},
      {"1 - 'x'", [] { return U::Subtract(I(1), S("x")); }, subtract + Arg2},
      {"True * False", [] { return U::Multiply(B(true), B(false)); }, "Boolean:False"},
      {"True * 3", [] { return U::Multiply(B(true), I(3)); }, "Integer:3"},
      {"Int64 * Integer", [] { return U::Multiply(I64(5), I(3)); }, "Int64:15"},
      {"Integer * Integer wraps", [] { return U::Multiply(I(65536), I(65536)); }, "Integer:0"},
      {"'ab' * 3", [] { return U::Multiply(S("ab"), I(3)); }, "string:ababab"},
      {"'ab' * 0", [] { return U::Multiply(S("ab"), I(0)); }, "string:"},
      {"'ab' * -1", [] { return U::Multiply(S("ab"), I(-1)); }, "string:"},
      {"'ab' * 2.5", [] { return U::Multiply(S("ab"), D(2.5)); }, "string:abab"},
      {"'ab' * Int64 low bits", [] { return U::Multiply(S("ab"), I64(0x100000002)); },
       "string:abab"},
      {"'ab' * True", [] { return U::Multiply(S("ab"), B(true)); }, multiply + Arg2},
      {"'ab' * 'c'", [] { return U::Multiply(S("ab"), S("c")); }, multiply + Arg2},
      {"absurd repetition", [] { return U::Multiply(S("ab"), I(INT32_MAX)); },
       multiply + "Out of memory"},
      {"nil * 2", [] { return U::Multiply(Nil(), I(2)); }, multiply + Arg1},
  });
}

TEST(ValueUtilsDivide, KindTableAndDivisionByZero) {
  const std::string prefix = "error: TValueUtils.Divide failed: ";
  // Integer division gives Double, so 7 / 2 is 3.5. 0 / 0 and NaN operands are invalid operations.
  // Text divided by n makes n pieces of ceil(length / n) characters: "abcdefg" / 3 gives abc, def,
  // g. "abcd" / 3 gives pieces of 2 and leaves the third slot empty. Empty text or a negative
  // count gives an empty object, and a zero count raises division by zero. Text divided by text
  // splits on the separator and keeps empty pieces. A Boolean is refused on either side.
  ExpectCases({
      {"7 / 2", [] { return U::Divide(I(7), I(2)); }, "Double:3.5"},
      {"0 / 0", [] { return U::Divide(I(0), I(0)); }, prefix + "Invalid floating point operation"},
      {"0.0 / -0.0", [] { return U::Divide(D(0), D(-0.0)); },
       prefix + "Invalid floating point operation"},
      {"NaN / 1", [] { return U::Divide(D(std::nan("")), I(1)); },
       prefix + "Invalid floating point operation"},
      {"beyond the range", [] { return U::Divide(D(1e308), D(1e-10)); },
       prefix + "Floating point overflow"},
      {"'abcdefg' / 3", [] { return U::Divide(S("abcdefg"), I(3)); },
       "[string:abc,string:def,string:g]"},
      {"'abcd' / 3", [] { return U::Divide(S("abcd"), I(3)); }, "[string:ab,string:cd,(empty)]"},
      {"'abcd' / 2.5", [] { return U::Divide(S("abcd"), D(2.5)); }, "[string:ab,string:cd]"},
      {"'' / 3", [] { return U::Divide(S(""), I(3)); }, "TObject:(empty)"},
      {"'abc' / -2", [] { return U::Divide(S("abc"), I(-2)); }, "TObject:(empty)"},
      {"'abc' / 0", [] { return U::Divide(S("abc"), I(0)); },
       prefix + "Floating point division by zero"},
      {"'a,b,,c' / ','", [] { return U::Divide(S("a,b,,c"), S(",")); },
       "[string:a,string:b,string:,string:c]"},
      {"'abc' / ','", [] { return U::Divide(S("abc"), S(",")); }, "[string:abc]"},
      {"True / 1", [] { return U::Divide(B(true), I(1)); }, prefix + Arg1},
      {"1 / True", [] { return U::Divide(I(1), B(true)); }, prefix + Arg2},
      {"1 / 'x'", [] { return U::Divide(I(1), S("x")); }, prefix + Arg2},
  });
}

TEST(ValueUtilsDivide, ANonzeroNumberByZeroIsTheInfinityOfTheOperandsSigns) {
  // Any nonzero number divided by any zero (Integer, Int64, 0.0 or -0.0) gives an infinity whose
  // sign is the product of the signs. So -1 / -0.0 and -INF / -0.0 are +INF, and even -1e-300 / 0
  // is -INF.
  ExpectCases({
      {"1 / 0", [] { return U::Divide(I(1), I(0)); }, "Double:INF"},
      {"-1 / 0", [] { return U::Divide(I(-1), I(0)); }, "Double:-INF"},
      {"1 / 0.0", [] { return U::Divide(I(1), D(0)); }, "Double:INF"},
      {"1 / -0.0", [] { return U::Divide(I(1), D(-0.0)); }, "Double:-INF"},
      {"-1 / -0.0", [] { return U::Divide(I(-1), D(-0.0)); }, "Double:INF"},
      {"1 / Int64 0", [] { return U::Divide(I(1), I64(0)); }, "Double:INF"},
      {"Int64 -1 / 0", [] { return U::Divide(I64(-1), I(0)); }, "Double:-INF"},
      {"1.5 / 0", [] { return U::Divide(D(1.5), I(0)); }, "Double:INF"},
      {"-1.5 / Int64 0", [] { return U::Divide(D(-1.5), I64(0)); }, "Double:-INF"},
      {"a tiny negative number / 0", [] { return U::Divide(D(-1e-300), D(0)); }, "Double:-INF"},
      {"-INF / -0.0",
       [] { return U::Divide(D(-std::numeric_limits<double>::infinity()), D(-0.0)); },
       "Double:INF"},
  });
}

TEST(ValueUtilsModuloPowerNegate, KindTables) {
  const std::string modulo = "error: TValueUtils.Modulo failed: ";
  const std::string negate = "error: TValueUtils.Negate failed: ";
  // The remainder takes the dividend's sign: -7 mod 2 is -1. An Int64 on either side gives an
  // Int64. A zero divisor and INT32_MIN mod -1 each raise their own message, and floats are
  // refused on either side. Negating INT32_MIN wraps to itself. Negating a Boolean, text or nil
  // gives a Boolean, as the rows show: -True is False, -'' is False, -'a' is True, -nil is True.
  ExpectCases({
      {"7 mod 2", [] { return U::Modulo(I(7), I(2)); }, "Integer:1"},
      {"-7 mod 2", [] { return U::Modulo(I(-7), I(2)); }, "Integer:-1"},
      {"Integer mod Int64", [] { return U::Modulo(I(7), I64(4)); }, "Int64:3"},
      {"Int64 mod Integer", [] { return U::Modulo(I64(-9), I(4)); }, "Int64:-1"},
      {"7 mod 0", [] { return U::Modulo(I(7), I(0)); }, modulo + "Division by zero"},
      {"min mod -1", [] { return U::Modulo(I(INT32_MIN), I(-1)); }, modulo + "Integer overflow"},
      {"1.5 mod 1", [] { return U::Modulo(D(1.5), I(1)); }, modulo + Arg1},
      {"7 mod 1.5", [] { return U::Modulo(I(7), D(1.5)); }, modulo + Arg2},
      {"power", [] { return U::Power(I(2), I(3)); },
       "error: TValueUtils.Power failed: not implemented yet"},
      {"-5", [] { return U::Negate(I(5)); }, "Integer:-5"},
      {"-min wraps", [] { return U::Negate(I(INT32_MIN)); }, "Integer:-2147483648"},
      {"-Int64", [] { return U::Negate(I64(5)); }, "Int64:-5"},
      {"-2.5", [] { return U::Negate(D(2.5)); }, "Double:-2.5"},
      {"-True", [] { return U::Negate(B(true)); }, "Boolean:False"},
      {"-''", [] { return U::Negate(S("")); }, "Boolean:False"},
      {"-'a'", [] { return U::Negate(S("a")); }, "Boolean:True"},
      {"-nil", [] { return U::Negate(Nil()); }, "Boolean:True"},
      {"-wrapped", [] { return U::Negate(Wrap(I(3))); }, "Integer:-3"},
      {"-empty", [] { return U::Negate(TValue()); }, negate + Arg1},
  });
  // Negating 0.0 yields -0.0, whose sign bit is set even though it equals zero.
  EXPECT_TRUE(std::signbit(U::Negate(D(0.0)).AsFloat())) << "the sign bit flips for zero";
}

TEST(ValueUtilsLogic, BooleanBitAndShiftTables) {
  const std::string boolPrefix = "error: TValueUtils.BoolAnd failed: ";
  // The Bool operations take only Booleans, and BoolOr's refusal carries BoolAnd's prefix. In the
  // bit operations an Int64 operand widens the result: -1 xor 0 gives Int64 -1. True counts as 1,
  // so True or 2 is 3. A Double left with an Int64 right returns the Double unchanged. Shifting
  // text drops characters: shl drops them from the front, shr from the end. A count past the
  // length gives empty text, and a negative count changes nothing. Integer shr is logical: -1 shr
  // 28 is 0xFFFFFFFF >> 28 = 15. The count uses its low 5 bits, so 1 shl 33 acts as 1 shl 1 = 2.
  ExpectCases({
      {"True and False", [] { return U::BoolAnd(B(true), B(false)); }, "Boolean:False"},
      {"True or False", [] { return U::BoolOr(B(true), B(false)); }, "Boolean:True"},
      {"True xor True", [] { return U::BoolXor(B(true), B(true)); }, "Boolean:False"},
      {"1 and True", [] { return U::BoolAnd(I(1), B(true)); }, boolPrefix + Arg1},
      {"True or 1 uses the BoolAnd prefix", [] { return U::BoolOr(B(true), I(1)); },
       boolPrefix + Arg2},
      {"6 and 3", [] { return U::BitAnd(I(6), I(3)); }, "Integer:2"},
      {"6 or Int64 1", [] { return U::BitOr(I(6), I64(1)); }, "Int64:7"},
      {"-1 xor Int64 widened", [] { return U::BitXor(I(-1), I64(0)); }, "Int64:-1"},
      {"True or 2", [] { return U::BitOr(B(true), I(2)); }, "Integer:3"},
      {"Float bits", [] { return U::BitAnd(D(1.5), I64(INT64_MAX)); }, "Double:1.5"},
      {"'a' and 1", [] { return U::BitAnd(S("a"), I(1)); },
       "error: TValueUtils.BitAnd failed: " + Arg1},
      {"1 or 1.5", [] { return U::BitOr(I(1), D(1.5)); },
       "error: TValueUtils.BitOr failed: " + Arg2},
      {"'abc' shl 1", [] { return U::ShiftLeft(S("abc"), I(1)); }, "string:bc"},
      {"'abc' shr 1", [] { return U::ShiftRight(S("abc"), I(1)); }, "string:ab"},
      {"'abc' shr 5", [] { return U::ShiftRight(S("abc"), I(5)); }, "string:"},
      {"'abc' shl -1", [] { return U::ShiftLeft(S("abc"), I(-1)); }, "string:abc"},
      {"-1 shr 28", [] { return U::ShiftRight(I(-1), I(28)); }, "Integer:15"},
      {"1 shl 33", [] { return U::ShiftLeft(I(1), I(33)); }, "Integer:2"},
      {"Int64 shl 40", [] { return U::ShiftLeft(I64(1), I(40)); }, "Int64:1099511627776"},
      {"Int64 -1 shr 60", [] { return U::ShiftRight(I64(-1), I64(60)); }, "Int64:15"},
      {"True shl 3", [] { return U::ShiftLeft(B(true), I(3)); }, "Integer:8"},
      {"shift by 1.5", [] { return U::ShiftLeft(I(1), D(1.5)); },
       "error: TValueUtils.ShiftLeft failed: " + Arg2},
      {"shift of nil", [] { return U::ShiftRight(Nil(), I(1)); },
       "error: TValueUtils.ShiftRight failed: " + Arg1},
  });
}

struct TCompareCase {
  const char* Name;
  // The operands are built eagerly, since none of these comparisons raises.
  TValue V1;
  TValue V2;
  int32_t Expected;
};

void ExpectComparisons(std::initializer_list<TCompareCase> ACases) {
  for (const TCompareCase& c : ACases) EXPECT_EQ(U::Compare(c.V1, c.V2), c.Expected) << c.Name;
}

TEST(ValueUtilsCompare, KindTable) {
  Rtl::TObject first;
  Rtl::TObject second;
  const TValue a = TValue::From(&first);
  const TValue b = TValue::From(&second);
  // Numbers compare with a tolerance, so 0.1 + 0.2 = 0.3 and 1e-13 = 0. Text gives the difference
  // of the first differing characters, 'a' - 'B' = 97 - 66 = 31, and a proper prefix gives -1.
  // True equals 257 and False equals 256, matching the low byte, 257 = 256 + 1. Two distinct
  // objects give 1 in either order. An object against an empty value gives 1. A nil object, an
  // empty value and a nil pointer are all equal.
  ExpectComparisons({
      {"0.1 + 0.2 = 0.3", U::Add(D(0.1), D(0.2)), D(0.3), 0},
      {"1e-13 = 0", D(1e-13), I(0), 0},
      {"1 < 2", I(1), I(2), -1},
      {"Int64 > Integer", I64(5), I(2), 1},
      {"Integer against Float", I(1), D(1.5), -1},
      {"NaN compares as 1", D(std::nan("")), D(1), 1},
      {"'a' > 'B'", S("a"), S("B"), 'a' - 'B'},
      {"proper prefix", S("ab"), S("abc"), -1},
      {"equal texts", S("abc"), S("abc"), 0},
      {"UTF-16 order", S("\xEF\xBD\x81"), S("\xF0\x9F\x98\x80"), 0xFF41 - 0xD83D},
      {"True = 257", B(true), I(257), 0},
      {"False = 256", B(false), I(256), 0},
      {"True against 2.0", B(true), D(1.4), 0},
      {"two objects", a, b, 1},
      {"two objects, the other way", b, a, 1},
      {"same object", a, a, 0},
      {"object = nil", a, TValue(), 1},
      {"nil object = nil", TValue::From<Rtl::TObject*>(nullptr), TValue(), 0},
      {"nil = nil pointer", TValue(), TValue::From<void*>(nullptr), 0},
      {"object without interfaces against an interface", a,
       TValue::Make(nullptr, Rtl::TypeInfo_IInterface()), -1},
      {"wrapped", Wrap(I(3)), Wrap(I(3)), 0},
  });
  const std::string prefix = "error: TValueUtils.Compare failed: ";
  // Compare refusals are passed through Outcome by wrapping the result in I(), so they get the
  // same prefixed messages as the other operations.
  ExpectCases({
      {"1 against 'x'", [] { return I(U::Compare(I(1), S("x"))); }, prefix + Arg2},
      {"empty", [] { return I(U::Compare(TValue(), I(1))); }, prefix + Arg1},
      {"Boolean against 'x'", [] { return I(U::Compare(B(true), S("x"))); }, prefix + Arg2},
      {"plain against wrapped", [] { return I(U::Compare(I(1), Wrap(I(1)))); }, prefix + Arg2},
      {"wrapped refusal twice", [] { return I(U::Compare(Wrap(I(1)), S("x"))); },
       prefix + "TValueUtils.Compare failed: " + Arg2},
  });
  // The catch clauses are tried in order, so the runtime error class is checked before the general
  // Rtl::Exception handler that the test expects to reach.
  try {
    U::Compare(I(1), S("x"));
  } catch (const EZorbelScriptRuntimeError&) {
    ADD_FAILURE() << "Compare raises the plain error class";
  } catch (const Rtl::Exception&) {
  }
}

// The tolerance is for finite numbers: infinities order as in IEEE arithmetic, and every value
// but a NaN equals itself.
TEST(ValueUtilsCompare, InfinitiesOrderExactly) {
  // 1 / 0 gives +INF, which must then equal itself.
  const double inf = std::numeric_limits<double>::infinity();
  const TValue divided = U::Divide(I(1), I(0));
  ExpectComparisons({
      {"x = x for x := 1 / 0", divided, divided, 0},
      {"inf = inf", D(inf), D(inf), 0},
      {"-inf = -inf", D(-inf), D(-inf), 0},
      {"inf > -inf", D(inf), D(-inf), 1},
      {"-inf < inf", D(-inf), D(inf), -1},
      {"inf > the largest number", D(inf), D(std::numeric_limits<double>::max()), 1},
      {"the largest number < inf", D(std::numeric_limits<double>::max()), D(inf), -1},
      {"Integer < inf", I(1), D(inf), -1},
      {"Int64 > -inf", I64(INT64_MIN), D(-inf), 1},
      {"-inf < Integer", D(-inf), I(0), -1},
      {"0 = -0", D(0), D(-0.0), 0},
      {"the tolerance still holds near 1e300", D(1e300), D(1e300 * (1 + 1e-13)), 0},
      {"NaN against itself", D(std::nan("")), D(std::nan("")), 1},
      {"NaN against inf", D(std::nan("")), D(inf), 1},
      {"inf against NaN", D(inf), D(std::nan("")), 1},
      {"1 against NaN", I(1), D(std::nan("")), 1},
  });
}

// Unsigned values take part with their unsigned value; a Cardinal computes in the Int64 form,
// and with a UInt64 operand integer arithmetic is unsigned 64-bit arithmetic.
TValue Card(uint32_t AValue) { return TValue::From(AValue); }
// Big32 is above INT32_MAX, 2147483647, and Top64 is 2^63, above INT64_MAX. Both would read as
// negative if their bits were taken as signed.
TValue U64(uint64_t AValue) { return TValue::From(AValue); }
constexpr uint32_t Big32 = 3000000000u;
constexpr uint64_t Top64 = uint64_t{1} << 63;

TEST(ValueUtilsUnsigned, ArithmeticReadsTheUnsignedValue) {
  const std::string modulo = "error: TValueUtils.Modulo failed: ";
  // Any Cardinal operand gives an Int64 result, even 5 + 1, while a Word stays Integer, so 65535 +
  // 1 is Integer 65536. 3000000000 mod 7 is 4, because 7 * 428571428 = 2999999996. With a UInt64
  // operand the arithmetic is unsigned and wraps: max + 1 is 0, and 5 - 10 is 2^64 - 5. UInt64 max
  // mod 10 is 5, its last digit. Negating a UInt64 gives Int64. Doubles print with 15 digits, as
  // 9.22337203685478E18.
  ExpectCases({
      {"Cardinal + 1", [] { return U::Add(Card(Big32), I(1)); }, "Int64:3000000001"},
      {"1 + Cardinal", [] { return U::Add(I(1), Card(Big32)); }, "Int64:3000000001"},
      {"small Cardinal + 1 widens too", [] { return U::Add(Card(5), I(1)); }, "Int64:6"},
      {"Cardinal + Cardinal", [] { return U::Add(Card(Big32), Card(Big32)); }, "Int64:6000000000"},
      {"Cardinal + True", [] { return U::Add(Card(Big32), B(true)); }, "Int64:3000000001"},
      {"Cardinal + 0.5", [] { return U::Add(Card(Big32), D(0.5)); }, "Double:3000000000.5"},
      {"Word + 1 stays an Integer", [] { return U::Add(TValue::From(uint16_t{65535}), I(1)); },
       "Integer:65536"},
      {"Cardinal - -1", [] { return U::Subtract(Card(Big32), I(-1)); }, "Int64:3000000001"},
      {"0 - Cardinal", [] { return U::Subtract(I(0), Card(Big32)); }, "Int64:-3000000000"},
      {"Cardinal * 2", [] { return U::Multiply(Card(Big32), I(2)); }, "Int64:6000000000"},
      {"Cardinal / 2", [] { return U::Divide(Card(Big32), I(2)); }, "Double:1500000000"},
      {"1 / Cardinal", [] { return U::Divide(I(3), Card(Big32)); }, "Double:1E-9"},
      {"Cardinal mod 7", [] { return U::Modulo(Card(Big32), I(7)); }, "Int64:4"},
      {"-7 mod Cardinal", [] { return U::Modulo(I(-7), Card(Big32)); }, "Int64:-7"},
      {"Cardinal mod 0", [] { return U::Modulo(Card(Big32), I(0)); }, modulo + "Division by zero"},
      {"-Cardinal", [] { return U::Negate(Card(Big32)); }, "Int64:-3000000000"},
      {"-Byte stays an Integer", [] { return U::Negate(TValue::From(uint8_t{5})); }, "Integer:-5"},
      {"UInt64 + 1", [] { return U::Add(U64(Top64), I(1)); }, "UInt64:9223372036854775809"},
      {"UInt64 max + 1 wraps", [] { return U::Add(U64(UINT64_MAX), I(1)); }, "UInt64:0"},
      {"Int64 + UInt64", [] { return U::Add(I64(1), U64(Top64)); }, "UInt64:9223372036854775809"},
      {"UInt64 5 - 10 wraps", [] { return U::Subtract(U64(5), I(10)); },
       "UInt64:18446744073709551611"},
      {"UInt64 + 0.0", [] { return U::Add(U64(Top64), D(0)); }, "Double:9.22337203685478E18"},
      {"UInt64 / 2", [] { return U::Divide(U64(UINT64_MAX), I(2)); }, "Double:9.22337203685478E18"},
      {"UInt64 max mod 10", [] { return U::Modulo(U64(UINT64_MAX), I(10)); }, "UInt64:5"},
      {"UInt64 mod 0", [] { return U::Modulo(U64(Top64), I(0)); }, modulo + "Division by zero"},
      {"-UInt64", [] { return U::Negate(U64(5)); }, "Int64:-5"},
      {"'c=' + Cardinal", [] { return U::Add(S("c="), Card(Big32)); }, "string:c=3000000000"},
      {"'u=' + UInt64", [] { return U::Add(S("u="), U64(UINT64_MAX)); },
       "string:u=18446744073709551615"},
  });
}

TEST(ValueUtilsUnsigned, ComparisonsOrderByTheUnsignedValue) {
  // Orders follow the unsigned values, so UInt64 max is above -1 and 2^63 equals its exact Double.
  ExpectComparisons({
      {"Cardinal > 0", Card(Big32), I(0), 1},
      {"0 < Cardinal", I(0), Card(Big32), -1},
      {"Cardinal = Int64", Card(Big32), I64(Big32), 0},
      {"Int64 = Cardinal", I64(Big32), Card(Big32), 0},
      {"Cardinal > small Cardinal", Card(Big32), Card(5), 1},
      {"Cardinal = its Double", Card(Big32), D(3e9), 0},
      {"Double = Cardinal", D(3e9), Card(Big32), 0},
      {"UInt64 2^63 > 0", U64(Top64), I(0), 1},
      {"-1 < UInt64 max", I64(-1), U64(UINT64_MAX), -1},
      {"UInt64 max > -1", U64(UINT64_MAX), I(-1), 1},
      {"UInt64 max > UInt64 2^63", U64(UINT64_MAX), U64(Top64), 1},
      {"UInt64 2^63 = its Double", U64(Top64), D(9223372036854775808.0), 0},
      {"Double < UInt64 max", D(1e19), U64(UINT64_MAX), -1},
      {"True = Cardinal 257", B(true), Card(257), 0},
  });
}

TEST(ValueUtilsUnsigned, ConversionsKeepTheUnsignedValue) {
  // Text into UInt32 accepts values up to 4294967295 and refuses 4294967296. "-1" is accepted and
  // cut to 4294967295. "3000000000" does not fit Int32 and is refused there.
  ExpectCases({
      {"'3000000000' into UInt32", [] { return U::Cast(S("3000000000"), ZS_BC_ORD_U4BYTE); },
       "Cardinal:3000000000"},
      {"'4294967295' into UInt32", [] { return U::Cast(S("4294967295"), ZS_BC_ORD_U4BYTE); },
       "Cardinal:4294967295"},
      {"'4294967296' into UInt32", [] { return U::Cast(S("4294967296"), ZS_BC_ORD_U4BYTE); },
       "error: '4294967296' is not a valid integer value"},
      {"'-1' into UInt32 is cut", [] { return U::Cast(S("-1"), ZS_BC_ORD_U4BYTE); },
       "Cardinal:4294967295"},
      {"'3000000000' into Int32", [] { return U::Cast(S("3000000000"), ZS_BC_ORD_4BYTE); },
       "error: '3000000000' is not a valid integer value"},
      {"Cardinal into Int64", [] { return U::Cast(Card(Big32), ZS_BC_ORD_8BYTE); },
       "Int64:3000000000"},
      {"Cardinal into Double", [] { return U::Cast(Card(Big32), ZS_BC_FLT_8BYTE); },
       "Double:3000000000"},
      {"UInt64 into Double", [] { return U::Cast(U64(Top64), ZS_BC_FLT_8BYTE); },
       "Double:9.22337203685478E18"},
  });
  // A cast to Variant holds the Cardinal as the Int64 3000000000, not as a negative 32-bit value.
  const TValue variant = U::Cast(Card(Big32), ZS_BC_VARIANT);
  EXPECT_EQ(variant.AsType<Rtl::TVariant>().Value().AsInt64(), Big32) << "Cardinal into Variant";
}

TEST(ValueUtilsContainers, RangesMembershipAndIndexes) {
  const std::string inRange = "error: TValueUtils.InRange failed: ";
  const std::string read = "error: TValueUtils.ReadAtIndex failed: ";
  const TValue array = TValue::FromArray({I(10), S("x"), D(2.5)});
  // InRange includes both bounds and compares floats exactly, so 1.0000000000001 is outside 0..1.
  // Wrapped operands are read in any position. A text bound among numbers reports "Invalid class
  // typecast". InCheck tests a bit of a set: 3 in 12 (binary 1100) is True. An Integer set is
  // sign-extended to 64 bits, so bit 40 of -1 and of INT32_MIN is set. The member uses its low 6
  // bits, so 67 & 63 = 3, a bit of 8. True is member 1, a bit of 2. Text members are substring
  // tests, the empty one gives False, and '5' in 15 is True even though bit 5 of 15 is clear.
  // Indexes start at 0, and the Double index 1.5 reads item 2.
  ExpectCases({
      {"5 in 1..9", [] { return U::InRange(I(5), I(1), I(9)); }, "Boolean:True"},
      {"10 in 1..9", [] { return U::InRange(I(10), I(1), I(9)); }, "Boolean:False"},
      {"Int64", [] { return U::InRange(I64(5), I64(5), I64(5)); }, "Boolean:True"},
      {"Float exact", [] { return U::InRange(D(1.0000000000001), D(0), D(1)); }, "Boolean:False"},
      {"Boolean", [] { return U::InRange(B(true), B(false), B(true)); }, "Boolean:True"},
      {"text", [] { return U::InRange(S("b"), S("a"), S("c")); }, "Boolean:True"},
      {"wrapped", [] { return U::InRange(Wrap(I(2)), Wrap(I(1)), I(3)); }, "Boolean:True"},
      {"unreadable bound", [] { return U::InRange(I(1), S("a"), I(3)); },
       inRange + "Invalid class typecast"},
      {"nil", [] { return U::InRange(Nil(), I(1), I(3)); }, inRange + Arg1},
      {"3 in 12", [] { return U::InCheck(I(3), I(12)); }, "Boolean:True"},
      {"40 in -1", [] { return U::InCheck(I(40), I(-1)); }, "Boolean:True"},
      {"40 in 1 shl 31 (widened)", [] { return U::InCheck(I(40), I(INT32_MIN)); }, "Boolean:True"},
      {"67 in 8: low 6 bits", [] { return U::InCheck(I(67), I(8)); }, "Boolean:True"},
      {"Int64 member", [] { return U::InCheck(I64(35), I64(int64_t{1} << 35)); }, "Boolean:True"},
      {"True in 2", [] { return U::InCheck(B(true), I(2)); }, "Boolean:True"},
      {"'ell' in 'hello'", [] { return U::InCheck(S("ell"), S("hello")); }, "Boolean:True"},
      {"'' in 'abc'", [] { return U::InCheck(S(""), S("abc")); }, "Boolean:False"},
      {"'5' in 15", [] { return U::InCheck(S("5"), I(15)); }, "Boolean:True"},
      {"1.5 in 3", [] { return U::InCheck(D(1.5), I(3)); },
       "error: TValueUtils.InCheck failed: " + Arg1},
      {"3 in 'x'", [] { return U::InCheck(I(3), S("x")); },
       "error: TValueUtils.InCheck failed: " + Arg2},
      {"wrapped member", [] { return U::InCheck(Wrap(I(3)), I(8)); },
       "error: TValueUtils.InCheck failed: " + Arg1},
      {"'abc'[1]", [] { return U::ReadAtIndex(S("abc"), I(1)); }, "string:b"},
      {"array[1]", [array] { return U::ReadAtIndex(array, I64(1)); }, "string:x"},
      {"array[1.5]", [array] { return U::ReadAtIndex(array, D(1.5)); }, "Double:2.5"},
      {"array[3]", [array] { return U::ReadAtIndex(array, I(3)); },
       read + "index 3 out of bounds (length 3)"},
      {"'abc'[-1]", [] { return U::ReadAtIndex(S("abc"), I(-1)); },
       read + "index -1 out of bounds (length 3)"},
      {"5[0]", [] { return U::ReadAtIndex(I(5), I(0)); }, read + Arg1},
      {"array['a']", [array] { return U::ReadAtIndex(array, S("a")); }, read + Arg2},
      {"wrapped array", [array] { return U::ReadAtIndex(Wrap(array), I(0)); }, read + Arg1},
  });
}

TEST(ValueUtilsContainers, WritesIntoSharedArrays) {
  const TValue array = TValue::FromArray({I(1), I(2)});
  const TValue alias = array;
  // Arrays are shared by reference, so a write through one holder shows in every copy.
  U::WriteAtIndex(array, I(1), S("new"));
  EXPECT_EQ(alias.GetArrayElement(1).AsString(), "new") << "every holder sees the write";

  const TValue text = S("abc");
  // Text is held by value, so writing a character leaves the original value unchanged.
  U::WriteAtIndex(text, I(0), S("z"));
  EXPECT_EQ(text.AsString(), "abc") << "text is a value";
  const std::string prefix = "error: TValueUtils.WriteAtIndex failed: ";
  ExpectCases({
      {"non-text into text",
       [] {
         U::WriteAtIndex(S("abc"), I(0), I(1));
         return TValue();
       },
       prefix + "Invalid class typecast"},
      {"beyond the end",
       [array] {
         U::WriteAtIndex(array, I(2), I(1));
         return TValue();
       },
       prefix + "index 2 out of bounds (length 2)"},
      {"into a number",
       [] {
         U::WriteAtIndex(I(1), I(0), I(1));
         return TValue();
       },
       prefix + Arg1},
  });
}

// Dark has the ordinal 1, which the comparisons below rely on.
enum class TShade : uint8_t { Light, Dark };

// A script pushes an enumeration member as its ordinal: a host's enumeration value compares with
// it.
TEST(ValueUtilsCompare, EnumerationAgainstAnOrdinal) {
  const TValue dark = TValue::From(TShade::Dark);
  ExpectComparisons({
      {"Dark = 1", dark, I(1), 0},
      {"Dark > 0", dark, I64(0), 1},
      {"1 = Dark", I(1), dark, 0},
  });
  // An enumeration against its member's name is refused rather than matched by text.
  EXPECT_THROW(U::Compare(dark, S("Dark")), Rtl::Exception);
}

TEST(ValueUtilsCast, ExplicitTableAndGeneralConversion) {
  // Integer targets keep the low bits: 300 gives Byte 44, 200 gives ShortInt -56 (200 - 256), and
  // 70000 gives Word 4464. Boolean targets read the low byte, so 256 is False and 0x101 is True.
  // Doubles round half to even, 2.5 to 2 and 3.5 to 4. Text parses or refuses with the text
  // quoted. Text into Null gives a nil pointer. An enumeration target gives Int64, and a code that
  // names no kind fails the type lookup. Chars, enumerations and arrays come through unchanged. An
  // empty value or nil becomes an empty TObject when cast to object or class targets, and a
  // wrapped value is refused as a Struct.
  ExpectCases({
      {"300 into UInt8", [] { return U::Cast(I(300), ZS_BC_ORD_U1BYTE); }, "Byte:44"},
      {"256 into Boolean", [] { return U::Cast(I(256), ZS_BC_BOOL); }, "Boolean:False"},
      {"2.5 into Int32", [] { return U::Cast(D(2.5), ZS_BC_ORD_4BYTE); }, "Integer:2"},
      {"3.5 into Int32", [] { return U::Cast(D(3.5), ZS_BC_ORD_4BYTE); }, "Integer:4"},
      {"'12' into Int32", [] { return U::Cast(S("12"), ZS_BC_ORD_4BYTE); }, "Integer:12"},
      {"'x' into Int32", [] { return U::Cast(S("x"), ZS_BC_ORD_4BYTE); },
       "error: 'x' is not a valid integer value"},
      {"'0.0' into Boolean", [] { return U::Cast(S("0.0"), ZS_BC_BOOL); }, "Boolean:False"},
      {"'true' into Boolean", [] { return U::Cast(S("true"), ZS_BC_BOOL); }, "Boolean:True"},
      {"1.5 into Boolean", [] { return U::Cast(D(1.5), ZS_BC_BOOL); },
       "error: failed to cast - invalid types Float > Boolean"},
      {"text into Pointer", [] { return U::Cast(S("a"), ZS_BC_POINTER); },
       "error: failed to cast - invalid types String > Pointer"},
      {"text into Null", [] { return U::Cast(S("a"), ZS_BC_NULL); },
       "Pointer:(pointer @ 0000000000000000)"},
      {"Int32 into Int64", [] { return U::Cast(I(-7), ZS_BC_ORD_8BYTE); }, "Int64:-7"},
      {"Int32 into UInt64", [] { return U::Cast(I(7), ZS_BC_ORD_U8BYTE); }, "UInt64:7"},
      {"Int32 into Double", [] { return U::Cast(I(7), ZS_BC_FLT_8BYTE); }, "Double:7"},
      {"Int32 into String", [] { return U::Cast(I(7), ZS_BC_STRING); }, "string:7"},
      {"Int32 into Enumeration", [] { return U::Cast(I(7), ZS_BC_ENUM); }, "Int64:7"},
      {"Int32 into Struct", [] { return U::Cast(I(7), ZS_BC_STRUCT); },
       "error: failed to cast - invalid types Integer > Struct"},
      {"Int32 into a code that is no kind", [] { return U::Cast(I(7), ZS_BC_ADD); },
       "error: failed to request PTypeInfo - invalid type"},
      {"Int32 into Int8", [] { return U::Cast(I(200), ZS_BC_ORD_1BYTE); }, "ShortInt:-56"},
      {"Boolean into Int16", [] { return U::Cast(B(true), ZS_BC_ORD_2BYTE); }, "SmallInt:1"},
      {"Boolean into String", [] { return U::Cast(B(false), ZS_BC_STRING); }, "string:False"},
      {"Int64 into UInt16", [] { return U::Cast(I64(70000), ZS_BC_ORD_U2BYTE); }, "Word:4464"},
      {"Int64 into Boolean", [] { return U::Cast(I64(0x101), ZS_BC_BOOL); }, "Boolean:True"},
      {"Single into Double", [] { return U::Cast(TValue::From(0.5f), ZS_BC_FLT_8BYTE); },
       "Double:0.5"},
      {"Double into Single", [] { return U::Cast(D(0.5), ZS_BC_FLT_4BYTE); }, "Single:0.5"},
      {"Char into Int32 gives text", [] { return U::Cast(TValue::From('c'), ZS_BC_ORD_4BYTE); },
       "string:c"},
      {"enumeration stays", [] { return U::Cast(TValue::From(TShade::Dark), ZS_BC_STRING); },
       "TShade:" + TValue::From(TShade::Dark).ToString()},
      {"empty into Object", [] { return U::Cast(TValue(), ZS_BC_OBJECT); }, "TObject:(empty)"},
      {"empty into Int32", [] { return U::Cast(TValue(), ZS_BC_ORD_4BYTE); },
       "error: failed to cast - invalid types Unknown > Int32"},
      {"nil into ClassReference", [] { return U::Cast(Nil(), ZS_BC_CLASS); }, "TObject:(empty)"},
      {"nil into String", [] { return U::Cast(Nil(), ZS_BC_STRING); },
       "error: failed to cast - invalid types Object > String"},
      {"wrapped into Int32", [] { return U::Cast(Wrap(I(1)), ZS_BC_ORD_4BYTE); },
       "error: failed to cast - invalid types Struct > Int32"},
      {"array stays", [] { return U::Cast(TValue::FromArray({}), ZS_BC_BOOL); }, "[]"},
  });
  EXPECT_EQ(U::Cast(I(5), ZS_BC_VARIANT).Kind(), Rtl::tkVariant);
}

TEST(ValueUtilsZero, ConditionalJumpTable) {
  // Only numbers and Booleans are tested. A NaN is not zero.
  EXPECT_TRUE(U::IsZero(I(0)));
  EXPECT_FALSE(U::IsZero(I64(1)));
  EXPECT_TRUE(U::IsZero(B(false)));
  EXPECT_TRUE(U::IsZero(D(0.0)));
  EXPECT_FALSE(U::IsZero(D(std::nan(""))));
  EXPECT_TRUE(U::IsZero(TValue::From(uint8_t{0})));
  // Text, an empty value, an enumeration and a nil object all raise EAbort. ADD_FAILURE is reached
  // only if IsZero returns.
  for (const TValue& value : {S("0"), TValue(), TValue::From(TShade::Light), Nil()}) {
    try {
      U::IsZero(value);
      ADD_FAILURE() << value.ToString();
    } catch (const Rtl::EAbort& error) {
      EXPECT_EQ(error.Message(), "invalid stack value type");
    }
  }
}

TEST(ValueUtilsTypeCast, ClassesAndRefusals) {
  TZSProgram program(Rtl::TGUID{1, 0, 0, {}}, "Main");
  TZSUnit& unit = *program.GetProgramUnit();
  // Three classes are registered: TDerived takes TBase's header as its parent, and TOther is
  // unrelated to both.
  auto* base = static_cast<TZSClass*>(
      unit.AddSymbol(std::make_unique<TZSClass>(Rtl::TGUID{10, 0, 0, {}}, "TBase", TZSSymbolID())));
  auto* derived = static_cast<TZSClass*>(unit.AddSymbol(
      std::make_unique<TZSClass>(Rtl::TGUID{11, 0, 0, {}}, "TDerived", base->Header())));
  auto* other = static_cast<TZSClass*>(unit.AddSymbol(
      std::make_unique<TZSClass>(Rtl::TGUID{12, 0, 0, {}}, "TOther", TZSSymbolID())));
  TZSVar variable(Rtl::TGUID{20, 0, 0, {}}, "v");
  // The variable is declared as TBase, the type the casts below start from.
  variable.SetType(base->Symbol.ID, "TBase", zsClass, ZS_BC_OBJECT);
  Rtl::TObject object;
  const TValue instance = TValue::From(&object);

  // A cast to TDerived returns the same object.
  EXPECT_EQ(U::TypeCast(&program, instance, &variable, SymbolValue(derived)).AsObject(), &object);
  try {
    // A cast to TOther, which is unrelated, raises the runtime error "types incompatible".
    U::TypeCast(&program, instance, &variable, SymbolValue(other));
    ADD_FAILURE();
  } catch (const EZorbelScriptRuntimeError& error) {
    EXPECT_EQ(error.Message(), "types incompatible");
  }
  // With no variable, a non-object value passes through unchanged.
  EXPECT_EQ(U::TypeCast(&program, I(5), nullptr, SymbolValue(base)).AsInteger(), 5);
  try {
    // A raw pointer is not a symbol value, so the target argument is refused with the
    // second-operand message.
    U::TypeCast(&program, I(5), nullptr, TValue::From(static_cast<void*>(base)));
    ADD_FAILURE();
  } catch (const Rtl::EAbort& error) {
    EXPECT_EQ(error.Message(), Arg2);
  }
  try {
    // An empty instance cannot be cast and is reported as incompatible.
    U::TypeCast(&program, TValue(), nullptr, SymbolValue(base));
    ADD_FAILURE();
  } catch (const EZorbelScriptRuntimeError& error) {
    EXPECT_EQ(error.Message(), "types incompatible");
  }
}

}  // namespace
}  // namespace Zorbel
