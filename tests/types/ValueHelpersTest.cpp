// The helper routines of text, numbers, Booleans, dynamic values and pointers: conversions and
// text forms by tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rtl/values/Interfaces.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

TEST(StringHelper, ConversionsGiveZeroOrFalseWhenTheTextDoesNotConvert) {
  struct TCase {
    const char* Text;
    int32_t Integer;
    int64_t Int64;
    double Double;
    bool Boolean;
  };
  // Rows hold the expected Integer, Int64, Double and Boolean results for each text. "$FF" is read
  // as hex only by the integer converters. "2.5" and "1e3" convert only as floats. "4294967296" is
  // past the Int32 range, so ToInteger gives 0 while ToInt64 gives the value. Leading spaces are
  // accepted, trailing letters make the whole text fail, and "true" and "FALSE" match without
  // regard to case.
  const TCase cases[] = {
      {"42", 42, 42, 42, true},    {"-7", -7, -7, -7, true},
      {"0", 0, 0, 0, false},       {"  12", 12, 12, 12, true},
      {"$FF", 255, 255, 0, false}, {"2.5", 0, 0, 2.5, true},
      {"1e3", 0, 0, 1000, true},   {"4294967296", 0, 4294967296LL, 4294967296.0, true},
      {"true", 0, 0, 0, true},     {"FALSE", 0, 0, 0, false},
      {"yes", 0, 0, 0, false},     {"", 0, 0, 0, false},
      {"12abc", 0, 0, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TZorbelStringHelper::ToInteger(c.Text), c.Integer);
    EXPECT_EQ(TZorbelStringHelper::ToInt64(c.Text), c.Int64);
    EXPECT_EQ(TZorbelStringHelper::ToDouble(c.Text), c.Double);
    // ToSingle's expected result is the Double result narrowed to float, so the one table serves
    // both.
    EXPECT_EQ(TZorbelStringHelper::ToSingle(c.Text), static_cast<float>(c.Double));
    EXPECT_EQ(TZorbelStringHelper::ToBoolean(c.Text), c.Boolean);
  }
  // Beyond the Single range a number does not convert, as beyond the Double range for ToDouble.
  for (const char* text : {"1e39", "-1e39", "1e400"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TZorbelStringHelper::ToSingle(text), 0.0f);
  }
  EXPECT_EQ(TZorbelStringHelper::ToSingle("3.4e38"), 3.4e38f);
  const TValue value = TZorbelStringHelper::ToValue("abc");
  EXPECT_EQ(value.TypeInfo(), &Rtl::TypeInfo_String);
  EXPECT_EQ(value.AsString(), "abc");
  // The native type does not depend on the argument; even an empty text gives the String type.
  EXPECT_EQ(TZorbelStringHelper::GetNativeType(""), &Rtl::TypeInfo_String);
}

TEST(IntegerHelpers, TextCharactersAndFloatsByWidthAndSign) {
  EXPECT_EQ(TZorbelInt8Helper::ToString(-128), "-128");
  EXPECT_EQ(TZorbelUInt8Helper::ToString(255), "255");
  EXPECT_EQ(TZorbelInt16Helper::ToString(-32768), "-32768");
  EXPECT_EQ(TZorbelUInt16Helper::ToString(65535), "65535");
  EXPECT_EQ(TZorbelInt32Helper::ToString(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(TZorbelUInt32Helper::ToString(4294967295u), "4294967295");
  EXPECT_EQ(TZorbelInt64Helper::ToString(std::numeric_limits<int64_t>::min()),
            "-9223372036854775808");
  EXPECT_EQ(TZorbelUInt64Helper::ToString(std::numeric_limits<uint64_t>::max()),
            "18446744073709551615");

  // ToChar keeps the low 16 bits. -1 becomes 0xFFFF, 0x12345 becomes 0x2345, 0x10041 becomes
  // 0x0041 ('A'), and Int64 -2 becomes 0xFFFE.
  EXPECT_EQ(TZorbelInt8Helper::ToChar(-1), u'\xFFFF');
  EXPECT_EQ(TZorbelUInt8Helper::ToChar(255), u'\x00FF');
  EXPECT_EQ(TZorbelInt8Helper::ToChar(65), u'A');
  EXPECT_EQ(TZorbelInt32Helper::ToChar(0x12345), u'\x2345');
  EXPECT_EQ(TZorbelInt64Helper::ToChar(-2), u'\xFFFE');
  EXPECT_EQ(TZorbelUInt64Helper::ToChar(0x10041), u'A');

  const uint64_t top = std::numeric_limits<uint64_t>::max();
  // 2^64 - 1 has no exact Double and rounds to 2^64, which is 1.8446744073709552e19.
  EXPECT_EQ(TZorbelUInt64Helper::ToDouble(top), 1.8446744073709552e19);
  EXPECT_EQ(TZorbelUInt64Helper::ToSingle(top), 1.8446744e19f);
  EXPECT_EQ(TZorbelInt64Helper::ToDouble(-3), -3.0);
  EXPECT_EQ(TZorbelUInt32Helper::ToDouble(4294967295u), 4294967295.0);
}

TEST(IntegerHelpers, ValuesAndNativeTypesAreThoseOfTheHelper) {
  // ToValue tags the value with the helper's own width type, ShortInt for Int8, not a general
  // Integer.
  EXPECT_EQ(TZorbelInt8Helper::ToValue(-5).TypeInfo(), &Rtl::TypeInfo_ShortInt);
  EXPECT_EQ(TZorbelUInt8Helper::GetNativeType(0), &Rtl::TypeInfo_Byte);
  EXPECT_EQ(TZorbelInt16Helper::GetNativeType(0), &Rtl::TypeInfo_SmallInt);
  EXPECT_EQ(TZorbelUInt16Helper::GetNativeType(0), &Rtl::TypeInfo_Word);
  EXPECT_EQ(TZorbelInt32Helper::GetNativeType(0), &Rtl::TypeInfo_Integer);
  EXPECT_EQ(TZorbelUInt32Helper::GetNativeType(0), &Rtl::TypeInfo_Cardinal);
  EXPECT_EQ(TZorbelInt64Helper::GetNativeType(0), &Rtl::TypeInfo_Int64);
  // The UInt64 maximum keeps its type and prints as its unsigned value, not as -1.
  const TValue top = TZorbelUInt64Helper::ToValue(std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(top.TypeInfo(), &Rtl::TypeInfo_UInt64);
  EXPECT_EQ(top.ToString(), "18446744073709551615");
}

TEST(FloatHelpers, RoundHalvesToEvenAndPrintFifteenDigits) {
  struct TCase {
    double Value;
    int64_t Int64;
    int32_t Integer;
  };
  // Halves round to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2, -0.5 to 0. ToInteger keeps
  // the low 32 bits of the rounded Int64. 4294967298 is 2^32 + 2, so it gives 2. -4294967297 is
  // -(2^32 + 1), with low bits 0xFFFFFFFF, so it gives -1.
  const TCase cases[] = {
      {2.5, 2, 2},
      {3.5, 4, 4},
      {-2.5, -2, -2},
      {-0.5, 0, 0},
      {1.4999, 1, 1},
      {4294967298.0, 4294967298LL, 2},
      {-4294967297.0, -4294967297LL, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(TZorbelDoubleHelper::ToInt64(c.Value), c.Int64);
    EXPECT_EQ(TZorbelDoubleHelper::ToInteger(c.Value), c.Integer);
  }
  EXPECT_EQ(TZorbelSingleHelper::ToInteger(2.5f), 2);
  // A value outside the Int64 range, or a NaN, raises EInvalidOp instead of returning a number.
  EXPECT_THROW(TZorbelDoubleHelper::ToInt64(1e30), Rtl::EInvalidOp);
  EXPECT_THROW(TZorbelDoubleHelper::ToInteger(std::nan("")), Rtl::EInvalidOp);

  // The text form uses up to 15 significant digits and writes large exponents as "1E20".
  EXPECT_EQ(TZorbelDoubleHelper::ToString(0.1), "0.1");
  EXPECT_EQ(TZorbelDoubleHelper::ToString(1e20), "1E20");
  EXPECT_EQ(TZorbelDoubleHelper::ToString(-2.5), "-2.5");
  // A Single is widened to Double before it is printed.
  EXPECT_EQ(TZorbelSingleHelper::ToString(0.1f), "0.100000001490116");
  EXPECT_EQ(TZorbelSingleHelper::ToValue(1.5f).TypeInfo(), &Rtl::TypeInfo_Single);
  EXPECT_EQ(TZorbelDoubleHelper::GetNativeType(0), &Rtl::TypeInfo_Double);
}

TEST(BooleanHelper, TextAndOrdinals) {
  EXPECT_EQ(TZorbelBooleanHelper::ToString(true), "True");
  EXPECT_EQ(TZorbelBooleanHelper::ToString(false), "False");
  // True has the ordinal 1 and False 0, in every numeric form.
  EXPECT_EQ(TZorbelBooleanHelper::ToInteger(true), 1);
  EXPECT_EQ(TZorbelBooleanHelper::ToInt64(false), 0);
  EXPECT_EQ(TZorbelBooleanHelper::ToDouble(true), 1.0);
  EXPECT_EQ(TZorbelBooleanHelper::ToSingle(true), 1.0f);
  EXPECT_EQ(TZorbelBooleanHelper::ToValue(true).TypeInfo(), &Rtl::TypeInfo_Boolean);
}

TEST(TValueHelper, NarrowIntegersConvertOrAreCut) {
  using H = TZorbelTValueHelper;
  // Narrowing keeps the low bits. 300 = 256 + 44 gives 44; -1 gives 255; 70000 = 65536 + 4464
  // gives 4464; Int64 -1 gives 65535.
  EXPECT_EQ(H::ToInt8(TValue::From(300)), 44);
  EXPECT_EQ(H::ToUInt8(TValue::From(-1)), 255);
  EXPECT_EQ(H::ToInt16(TValue::From(70000)), 4464);
  EXPECT_EQ(H::ToUInt16(TValue::From(int64_t{-1})), 65535);
  // A Boolean is not read as an integer here and raises EInvalidCast, as text does.
  EXPECT_THROW(H::ToInt8(TValue::From(true)), Rtl::EInvalidCast);
  // A nested value is unwrapped before it is read.
  EXPECT_EQ(H::ToUInt8(TValue::From(TValue::From(7))), 7);
  EXPECT_THROW(H::ToInt8(TValue::From(std::string("x"))), Rtl::EInvalidCast);
}

TEST(TValueHelper, ReadsInEachForm) {
  using H = TZorbelTValueHelper;
  EXPECT_TRUE(H::ToBoolean(TValue::From(true)));
  // An empty value reads as false rather than raising.
  EXPECT_FALSE(H::ToBoolean(TValue()));
  // 0x100000005 keeps only its low 32 bits, which is 5.
  EXPECT_EQ(H::ToInteger(TValue::From(int64_t{0x100000005})), 5);
  EXPECT_EQ(H::ToInt32(TValue::From(TValue::From(-9))), -9);
  EXPECT_EQ(H::ToUInt32(TValue::From(7)), 7u);
  EXPECT_THROW(H::ToUInt32(TValue::From(std::string("x"))), Rtl::EInvalidCast);
  EXPECT_EQ(H::ToInt64(TValue::From(-3)), -3);
  EXPECT_EQ(H::ToUInt64(TValue::From(std::numeric_limits<uint64_t>::max())),
            std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(H::ToUInt64(TValue::From(5)), 5u);
  EXPECT_EQ(H::ToDouble(TValue::From(3)), 3.0);
  EXPECT_EQ(H::ToSingle(TValue::From(2.5)), 2.5f);
  EXPECT_THROW(H::ToDouble(TValue::From(std::string("x"))), Rtl::EInvalidCast);
  EXPECT_EQ(H::ToString(TValue::From(42)), "42");
  // An empty value's text is "(empty)".
  EXPECT_EQ(H::ToString(TValue()), "(empty)");

  Rtl::TObject object;
  EXPECT_EQ(H::ToObject(TValue::FromObject(&object)), &object);
  EXPECT_THROW(H::ToObject(TValue::From(1)), Rtl::EInvalidCast);

  const std::vector<TValue> items = H::ToArray(TValue::FromArray({TValue::From(1), TValue()}));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].AsInteger(), 1);
  EXPECT_THROW(H::ToArray(TValue::From(1)), Rtl::EInvalidCast);
  // An empty value gives an empty array and a null object, while the wrong kinds raise
  // EInvalidCast.
  EXPECT_TRUE(H::ToArray(TValue()).empty());
  EXPECT_EQ(H::ToObject(TValue()), nullptr);
}

TEST(PointerHelper, AddressInSixteenHexDigits) {
  // The address prints as "@" and sixteen uppercase hex digits, zero-padded on the left.
  EXPECT_EQ(TZorbelPointerHelper::ToString(nullptr), "@0000000000000000");
  EXPECT_EQ(TZorbelPointerHelper::ToString(reinterpret_cast<void*>(uintptr_t{0xABCDEF012})),
            "@0000000ABCDEF012");
}

}  // namespace
}  // namespace Zorbel
