/*
 * Tests TValue, a value tagged with its exact type info: its size, the built-in type descriptors,
 * the direct accessors and the kinds each one refuses, the general TryCast and Cast conversions,
 * typed reads through AsType, text forms, and how copies share strings, records, arrays and
 * interface references. The sample types come from the Samples namespace, and ValueCastTest binds
 * them once per suite before its tests run. Conversion rows hold lambdas for source and target, so
 * each value and type is built when its row runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BindingSamples.h"
#include "rtl/text/FormatSettings.h"
#include "rtl/values/Value.h"

namespace Zorbel::Rtl {
namespace {

using namespace Samples;

TEST(Value, FitsInThreeWordsAndKeepsItsExactType) {
  // TValue must stay at 24 bytes. An int8_t and an int32_t share the kind tkInteger but keep
  // separate type info, so the exact source type is still known.
  EXPECT_EQ(sizeof(TValue), 24u);
  const TValue small = TValue::From<int8_t>(5);
  const TValue wide = TValue::From<int32_t>(5);
  EXPECT_EQ(small.Kind(), tkInteger);
  EXPECT_EQ(wide.Kind(), tkInteger);
  EXPECT_NE(small.TypeInfo(), wide.TypeInfo());
  EXPECT_EQ(small.TypeInfo()->Name(), "ShortInt");
  EXPECT_EQ(wide.TypeInfo(), &TypeInfo_Integer);
  EXPECT_EQ(TValue::From(TShapeKind::skTriangle).TypeInfo(), TypeInfoOf<TShapeKind>());
  EXPECT_TRUE(TValue().IsEmpty());
  EXPECT_EQ(TValue().Kind(), tkUnknown);
  EXPECT_EQ(TValue().TypeInfo(), nullptr);
}

TEST(Value, BuiltinTypesCarryTheirNamesAndShapes) {
  struct TCase {
    const TTypeInfo* Type;
    std::string_view Name;
    TTypeKind Kind;
  };
  // Both 64-bit integer types share tkInt64 and Boolean is an enumeration, so telling signed from
  // unsigned or Boolean from other enumerations takes the type info, not the kind.
  const TCase cases[] = {{TypeInfoOf<int8_t>(), "ShortInt", tkInteger},
                         {TypeInfoOf<uint8_t>(), "Byte", tkInteger},
                         {TypeInfoOf<int16_t>(), "SmallInt", tkInteger},
                         {TypeInfoOf<uint16_t>(), "Word", tkInteger},
                         {TypeInfoOf<int32_t>(), "Integer", tkInteger},
                         {TypeInfoOf<uint32_t>(), "Cardinal", tkInteger},
                         {TypeInfoOf<int64_t>(), "Int64", tkInt64},
                         {TypeInfoOf<uint64_t>(), "UInt64", tkInt64},
                         {TypeInfoOf<float>(), "Single", tkFloat},
                         {TypeInfoOf<double>(), "Double", tkFloat},
                         {TypeInfoOf<bool>(), "Boolean", tkEnumeration},
                         {TypeInfoOf<char16_t>(), "Char", tkWChar},
                         {TypeInfoOf<std::string>(), "string", tkUString},
                         {TypeInfoOf<void*>(), "Pointer", tkPointer},
                         {TypeInfoOf<TObject*>(), "TObject", tkClass},
                         {TypeInfoOf<TClass>(), "TClass", tkClassRef},
                         {TypeInfoOf<TValue>(), "TValue", tkRecord},
                         {TypeInfoOf<TVariant>(), "Variant", tkVariant},
                         {TypeInfoOf<TMethod>(), "TMethod", tkMethod},
                         {TypeInfoOf<std::vector<TValue>>(), "TArray<TValue>", tkDynArray},
                         {TypeInfoOf<TInterfacePtr<IInterface>>(), "IInterface", tkInterface},
                         {&TypeInfo_LongBool, "LongBool", tkEnumeration},
                         {&TypeInfo_Currency, "Currency", tkFloat},
                         {&TypeInfo_TDateTime, "TDateTime", tkFloat}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Type->Name(), c.Name);
    EXPECT_EQ(c.Type->Kind(), c.Kind);
    // Every built-in descriptor reports the unit "System"; TNotifyEvent's qualified name shows a
    // different unit, and its method type gives a readable signature.
    EXPECT_EQ(c.Type->UnitName(), "System");
  }
  EXPECT_EQ(TypeInfoOf<TNotifyEvent>()->QualifiedName(), "System.Classes.TNotifyEvent");
  EXPECT_EQ(TypeInfoOf<TNotifyEvent>()->AsMethodType()->Signature(),
            "procedure(Sender: TObject) of object");
}

// How each accessor reads values of each kind, or refuses them with EInvalidCast.
TEST(Value, AccessorsReadOrRefuseWithInvalidCast) {
  TCircle circle;
  struct TCase {
    const char* Name;
    std::function<void()> Check;
  };
  // Wraps a read that must throw EInvalidCast.
  const auto refuses = [](auto ARead) { EXPECT_THROW(ARead(), EInvalidCast); };
  // Integer reads keep the low bits: (1<<32)+5 reads as 5, Cardinal 4294967295 as Integer -1, and
  // UInt64 max as Int64 -1; float, text and Boolean values are refused and an empty value reads as
  // 0. AsFloat widens integers, Single and Currency. Any non-zero Boolean or LongBool ordinal
  // reads as true, but Integer 1 is refused. AsOrdinal takes enumerations and Char, AsString takes
  // string and Char, and object, class and pointer reads each accept only their own kind.
  const TCase cases[] = {
      {"Int8 as Integer", [] { EXPECT_EQ(TValue::From<int8_t>(-5).AsInteger(), -5); }},
      {"Int64 cut to 32 bits",
       [] { EXPECT_EQ(TValue::From<int64_t>((int64_t{1} << 32) + 5).AsInteger(), 5); }},
      {"Cardinal max as Integer",
       [] { EXPECT_EQ(TValue::From<uint32_t>(UINT32_MAX).AsInteger(), -1); }},
      {"Cardinal max as Int64",
       [] { EXPECT_EQ(TValue::From<uint32_t>(UINT32_MAX).AsInt64(), 4294967295); }},
      {"UInt64 max as Int64 bit for bit",
       [] { EXPECT_EQ(TValue::From<uint64_t>(UINT64_MAX).AsInt64(), -1); }},
      {"UInt64 max as UInt64",
       [] { EXPECT_EQ(TValue::From<uint64_t>(UINT64_MAX).AsUInt64(), UINT64_MAX); }},
      {"Double as Integer", [&] { refuses([] { return TValue::From(2.5).AsInteger(); }); }},
      {"text as Integer", [&] { refuses([] { return TValue::From("12").AsInteger(); }); }},
      {"Boolean as Integer", [&] { refuses([] { return TValue::From(true).AsInteger(); }); }},
      {"empty as Integer", [] { EXPECT_EQ(TValue().AsInteger(), 0); }},
      {"Integer as Float", [] { EXPECT_EQ(TValue::From(7).AsFloat(), 7.0); }},
      {"Single as Float", [] { EXPECT_EQ(TValue::From(1.5f).AsFloat(), 1.5); }},
      {"Currency as Float",
       [] { EXPECT_EQ(TValue::FromFloat(&TypeInfo_Currency, 1.25).AsFloat(), 1.25); }},
      {"UInt64 as Float",
       [] {
         // UInt64 max becomes the nearest double, 1.8446744073709552e19, instead of being read bit
         // for bit as -1.
         EXPECT_DOUBLE_EQ(TValue::From<uint64_t>(UINT64_MAX).AsFloat(), 1.8446744073709552e19);
       }},
      {"text as Float", [&] { refuses([] { return TValue::From("1.5").AsFloat(); }); }},
      {"Boolean ordinal 2 as Boolean",
       [] { EXPECT_TRUE(TValue::FromOrdinal(&TypeInfo_Boolean, 2).AsBoolean()); }},
      {"LongBool -1 as Boolean",
       [] { EXPECT_TRUE(TValue::FromOrdinal(&TypeInfo_LongBool, -1).AsBoolean()); }},
      {"Integer as Boolean", [&] { refuses([] { return TValue::From(1).AsBoolean(); }); }},
      {"enumeration as ordinal",
       [] { EXPECT_EQ(TValue::From(TShapeKind::skTriangle).AsOrdinal(), 2); }},
      {"Char as ordinal", [] { EXPECT_EQ(TValue::From(u'A').AsOrdinal(), 65); }},
      {"Double as ordinal", [&] { refuses([] { return TValue::From(1.0).AsOrdinal(); }); }},
      {"string as text", [] { EXPECT_EQ(TValue::From("abc").AsString(), "abc"); }},
      {"Char as text", [] { EXPECT_EQ(TValue::From(u'\u00e9').AsString(), "\u00e9"); }},
      {"Integer as text", [&] { refuses([] { return TValue::From(1).AsString(); }); }},
      {"object", [&] { EXPECT_EQ(TValue::From(&circle).AsObject(), &circle); }},
      {"nil object", [] { EXPECT_EQ(TValue::From<TObject*>(nullptr).AsObject(), nullptr); }},
      {"Integer as object", [&] { refuses([] { return TValue::From(1).AsObject(); }); }},
      {"class", [] { EXPECT_EQ(TValue::From<TClass>(CircleClass()).AsClass(), CircleClass()); }},
      {"object as class", [&] { refuses([&] { return TValue::From(&circle).AsClass(); }); }},
      {"pointer", [&] { EXPECT_EQ(TValue::From<void*>(&circle).AsPointer(), &circle); }},
      {"object as pointer", [&] { refuses([&] { return TValue::From(&circle).AsPointer(); }); }},
  };
  // SCOPED_TRACE names the row in any failure, since every row shares the same loop.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Check();
  }
}

// One row of the general conversion: the source value, the target type and the start of the
// result's text form (nullopt when the conversion is refused).
struct TCastCase {
  const char* Name;
  std::function<TValue()> Source;
  std::function<const TTypeInfo*()> Target;
  // Only a prefix is compared because object, interface and class text includes a run-time
  // address.
  std::optional<std::string> Expected;
};

class ValueCastTest : public ::testing::Test {
 protected:
  // Runs BindSamples once before the suite's first test, so every conversion and text test in the
  // suite sees the bound sample types.
  static void SetUpTestSuite() { BindSamples(); }
};

TEST_F(ValueCastTest, AcceptsExactlyTheGeneralConversions) {
  // The objects are static so that the row lambdas, which capture nothing, can still refer to
  // them.
  static TCircle circle;
  static TShape shape;
  static TGreeter* greeter = [] {
    auto* created = new TGreeter;
    created->_AddRef();  // kept alive for the whole test
    return created;
  }();
  // type and value wrap a fixed pointer or TValue in a lambda that returns it, for rows that need
  // nothing built later.
  const auto type = [](const TTypeInfo* AType) { return [AType] { return AType; }; };
  const auto value = [](TValue AValue) { return [AValue] { return AValue; }; };
  const auto greeterValue = [] { return TValue::From(TInterfacePtr<IGreeter>(greeter)); };
  // Integer targets keep the low bits: 300 to Byte is 300-256 = 44, and -1 to Cardinal is
  // 4294967295. Double to Integer is refused even for 2.0, while Comp converts to Integer when the
  // value fits and is refused when 300 does not fit a Byte. Boolean and LongBool convert into each
  // other but not to or from Integer or another enumeration, and a string converts to Char only
  // when it holds one character.
  const TCastCase cases[] = {
      {"empty to Integer", value(TValue()), type(&TypeInfo_Integer), "0"},
      {"empty to string", value(TValue()), type(&TypeInfo_String), ""},
      {"same type", value(TValue::From(7)), type(&TypeInfo_Integer), "7"},
      {"Integer cut to Byte", value(TValue::From(300)), type(&TypeInfo_Byte), "44"},
      {"Integer -1 to Cardinal", value(TValue::From(-1)), type(&TypeInfo_Cardinal), "4294967295"},
      {"Integer to Int64", value(TValue::From(-5)), type(&TypeInfo_Int64), "-5"},
      {"Integer to Double", value(TValue::From(5)), type(&TypeInfo_Double), FloatToStr(5)},
      {"Int64 cut to Integer", value(TValue::From<int64_t>((int64_t{1} << 32) + 7)),
       type(&TypeInfo_Integer), "7"},
      {"UInt64 to Int64 bit for bit", value(TValue::From<uint64_t>(UINT64_MAX)),
       type(&TypeInfo_Int64), "-1"},
      {"Double to Single", value(TValue::From(2.5)), type(&TypeInfo_Single), FloatToStr(2.5)},
      {"Single to Double", value(TValue::From(0.5f)), type(&TypeInfo_Double), FloatToStr(0.5)},
      {"Double to Integer", value(TValue::From(2.0)), type(&TypeInfo_Integer), std::nullopt},
      {"Comp to Integer", value(TValue::FromFloat(&TypeInfo_Comp, 42)), type(&TypeInfo_Integer),
       "42"},
      {"Comp out of Byte range", value(TValue::FromFloat(&TypeInfo_Comp, 300)),
       type(&TypeInfo_Byte), std::nullopt},
      {"Boolean to LongBool", value(TValue::FromOrdinal(&TypeInfo_Boolean, 2)),
       type(&TypeInfo_LongBool), "True"},
      {"LongBool to Boolean", value(TValue::FromOrdinal(&TypeInfo_LongBool, 0)),
       type(&TypeInfo_Boolean), "False"},
      {"Boolean to Integer", value(TValue::From(true)), type(&TypeInfo_Integer), std::nullopt},
      {"Integer to Boolean", value(TValue::From(1)), type(&TypeInfo_Boolean), std::nullopt},
      {"enumeration to Boolean", value(TValue::From(TShapeKind::skSquare)), type(&TypeInfo_Boolean),
       std::nullopt},
      {"string to Char", value(TValue::From("a")), type(&TypeInfo_Char), "a"},
      {"long string to Char", value(TValue::From("ab")), type(&TypeInfo_Char), std::nullopt},
      {"Char to string", value(TValue::From(u'z')), type(&TypeInfo_String), "z"},
      {"string to Integer", value(TValue::From("12")), type(&TypeInfo_Integer), std::nullopt},
      {"set to set", value(TValue::From(TShapeKinds{TShapeKind::skRound})),
       type(TypeInfoOf<TSet<int8_t>>()), "[0]"},
      {"set to Integer", value(TValue::From(TShapeKinds{})), type(&TypeInfo_Integer), std::nullopt},
      {"object to its ancestor", [] { return TValue::From(&circle); },
       [] { return TypeInfoOf<TShape*>(); }, "(TCircle @"},
      {"object to a descendant", [] { return TValue::From(&shape); },
       [] { return TypeInfoOf<TCircle*>(); }, std::nullopt},
      {"nil object to a class", value(TValue::From<TShape*>(nullptr)),
       [] { return TypeInfoOf<TCircle*>(); }, "(empty)"},
      {"object to an implemented interface",
       [] { return TValue::From(static_cast<TObject*>(greeter)); },
       [] { return TypeInfoOf<IGreeter>(); }, "(interface @"},
      {"object to an interface it lacks", [] { return TValue::From(&shape); },
       [] { return TypeInfoOf<IGreeter>(); }, std::nullopt},
      {"interface to the root interface", greeterValue, [] { return TypeInfo_IInterface(); },
       "(interface @"},
      {"interface to a derived interface", greeterValue, [] { return TypeInfoOf<ILoudGreeter>(); },
       std::nullopt},
      {"class to an ancestor's class reference", value(TValue::From<TClass>(CircleClass())),
       [] { return ShapeClass()->ClassRefType(); }, "(class 'TCircle' @"},
      {"class to a descendant's class reference", value(TValue::From<TClass>(ShapeClass())),
       [] { return CircleClass()->ClassRefType(); }, std::nullopt},
      {"pointer to procedure", value(TValue::From<void*>(nullptr)),
       [] { return TypeInfoOf<void (*)()>(); }, "(procedure @ 0000000000000000)"},
      {"Integer to Variant", value(TValue::From(3)), [] { return TypeInfo_Variant(); },
       "(variant)"},
      {"Variant to Double", value(TValue::From(TVariant(TValue::From(3)))), type(&TypeInfo_Double),
       FloatToStr(3)},
      {"Variant text to Integer", value(TValue::From(TVariant(TValue::From("12")))),
       type(&TypeInfo_Integer), "12"},
      {"Variant to a set", value(TValue::From(TVariant(TValue::From(3)))),
       [] { return TypeInfoOf<TShapeKinds>(); }, std::nullopt},
      {"record to Variant", value(TValue::From(TSize{})), [] { return TypeInfo_Variant(); },
       std::nullopt},
      {"wrapped value to Integer", value(TValue::From(TValue::From(1))), type(&TypeInfo_Integer),
       std::nullopt},
      {"record to another record", value(TValue::From(TSize{})),
       [] { return TypeInfoOf<TValue>(); }, std::nullopt},
  };
  // References follow inheritance: an object or a class converts toward an ancestor but not toward
  // a descendant, nil converts to any class as empty, an object converts only to an interface it
  // implements, and an interface converts to the root interface but not to a derived one. A
  // Variant holding "12" converts to Integer although a plain string does not, and records and
  // wrapped values are refused.
  for (const TCastCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TValue source = c.Source();
    const TTypeInfo* target = c.Target();
    TValue result;
    // A refused row must also make Cast throw EInvalidCast, and an accepted row must yield a value
    // whose type info is exactly the target.
    const bool accepted = source.TryCast(target, result);
    // ASSERT ends the whole test on a mismatch, since the checks after it assume the expected
    // outcome.
    ASSERT_EQ(accepted, c.Expected.has_value());
    if (!accepted) {
      EXPECT_THROW(source.Cast(target), EInvalidCast);
      continue;
    }
    EXPECT_EQ(result.TypeInfo(), target);
    EXPECT_TRUE(result.ToString().starts_with(*c.Expected)) << result.ToString();
  }
}

TEST_F(ValueCastTest, TypedReadsUseTheConversion) {
  // AsType uses the same conversion as Cast, so Integer 300 read as uint8_t is 44 and Integer 1
  // cannot become an enumeration; a dynamic array of int converts to one of int64_t with the same
  // elements.
  EXPECT_EQ(TValue::From(300).AsType<uint8_t>(), 44);
  EXPECT_EQ(TValue::From(2.5f).AsType<double>(), 2.5);
  EXPECT_EQ(TValue::From(TShapeKind::skRound).AsType<TShapeKind>(), TShapeKind::skRound);
  EXPECT_THROW(TValue::From(1).AsType<TShapeKind>(), EInvalidCast);
  EXPECT_EQ(TValue::From(std::vector<int>{1, 2}).AsType<std::vector<int64_t>>(),
            (std::vector<int64_t>{1, 2}));
  EXPECT_FALSE(TValue::From("x").IsType<int32_t>());
  TShape shape;
  // An object held as TObject* reads back as TShape*, its real class, but not as the descendant
  // TCircle*.
  EXPECT_EQ(TValue::From<TObject*>(&shape).AsType<TShape*>(), &shape);
  EXPECT_THROW(TValue::From<TObject*>(&shape).AsType<TCircle*>(), EInvalidCast);
}

// The printable text of each kind.
TEST_F(ValueCastTest, TextFormOfEveryKind) {
  TCircle circle;
  const TGreeter* noGreeter = nullptr;
  const TMethod method{reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0xABC)};
  // Formats a pointer as 16 upper-case hex digits, the form ToString uses inside its parentheses.
  const auto address = [](const void* APointer) {
    return IntToHex(reinterpret_cast<uintptr_t>(APointer), 16);
  };
  struct TCase {
    const char* Name;
    TValue Value;
    std::string Expected;
  };
  // Currency text comes from 125000, which is 12.5 scaled by 10000, and Single 0.1f prints after
  // widening to double, so its text shows the float's rounding. Nil objects and classes print as
  // "(empty)", while a nil interface, pointer or procedure prints a zero address; a wrapped TValue
  // prints as a record.
  const TCase cases[] = {
      {"empty", TValue(), "(empty)"},
      {"Int8", TValue::From<int8_t>(-5), "-5"},
      {"UInt64 max", TValue::From<uint64_t>(UINT64_MAX), "18446744073709551615"},
      {"Double", TValue::From(1.5), FloatToStr(1.5)},
      {"Single widened", TValue::From(0.1f), FloatToStr(static_cast<double>(0.1f))},
      {"Currency", TValue::FromFloat(&TypeInfo_Currency, 12.5), CurrToStr(125000)},
      {"TDateTime", TValue::FromFloat(&TypeInfo_TDateTime, 45000.5), DateTimeToStr(45000.5)},
      {"Boolean", TValue::From(true), "True"},
      {"Boolean ordinal 2", TValue::FromOrdinal(&TypeInfo_Boolean, 2), "True"},
      {"LongBool", TValue::FromOrdinal(&TypeInfo_LongBool, 0), "False"},
      {"enumeration", TValue::From(TShapeKind::skTriangle), "skTriangle"},
      {"set", TValue::From(TShapeKinds{TShapeKind::skRound, TShapeKind::skTriangle}),
       "[skRound,skTriangle]"},
      {"empty set", TValue::From(TShapeKinds{}), "[]"},
      {"string", TValue::From("abc"), "abc"},
      {"Char", TValue::From(u'x'), "x"},
      {"object", TValue::From(&circle), "(TCircle @ " + address(&circle) + ")"},
      {"nil object", TValue::From<TShape*>(nullptr), "(empty)"},
      {"class", TValue::From<TClass>(CircleClass()),
       "(class 'TCircle' @ " + address(CircleClass()) + ")"},
      {"nil class", TValue::From<TClass>(nullptr), "(empty)"},
      {"interface", TValue::From(TInterfacePtr<IGreeter>(const_cast<TGreeter*>(noGreeter))),
       "(interface @ 0000000000000000)"},
      {"pointer", TValue::From<void*>(reinterpret_cast<void*>(0x1234)),
       "(pointer @ 0000000000001234)"},
      {"procedure", TValue::From<void (*)()>(nullptr), "(procedure @ 0000000000000000)"},
      {"method", TValue::FromMethod(method),
       "(method code=0000000000000010, data=0000000000000ABC)"},
      {"dynamic array", TValue::From(std::vector<int>{1, 2}), "(dynamic array [0..1] of Integer)"},
      {"empty dynamic array", TValue::FromArray({}), "(dynamic array [0..-1] of TValue)"},
      {"record", TValue::From(TSize{1, 2}), "(record)"},
      {"variant", TValue::From(TVariant(TValue::From(1))), "(variant)"},
      {"wrapped value", TValue::From(TValue::From(1)), "(record)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.ToString(), c.Expected);
  }
}

TEST(Value, TextAndRecordsAreValuesSharedUntilChanged) {
  TValue text = TValue::From(std::string(100, 'x'));
  TValue copy = text;
  // The const calls do not separate the copies, so both return the same storage.
  EXPECT_EQ(std::as_const(copy).GetReferenceToRawData(),
            std::as_const(text).GetReferenceToRawData());
  *static_cast<std::string*>(copy.GetReferenceToRawData()) = "changed";
  // Writing through the non-const reference gave the copy its own string first, so the original
  // keeps its 100 'x' characters; a record copy likewise changes only itself.
  EXPECT_EQ(copy.AsString(), "changed");
  EXPECT_EQ(text.AsString(), std::string(100, 'x'));

  TValue record = TValue::From(TSize{2, 3});
  TValue recordCopy = record;
  static_cast<TSize*>(recordCopy.GetReferenceToRawData())->Width = 10;
  EXPECT_EQ(record.AsType<TSize>().Width, 2);
  EXPECT_EQ(recordCopy.AsType<TSize>().Width, 10);
}

TEST(Value, ArraysAreSharedByReference) {
  const TValue array = TValue::FromArray({TValue::From(1), TValue::From("two")});
  const TValue alias = array;
  // Array values share one array: the const alias still writes through SetArrayElement, and the
  // original reads 100.
  alias.SetArrayElement(0, TValue::From(100));
  EXPECT_EQ(array.GetArrayElement(0).AsInteger(), 100);
  EXPECT_EQ(array.GetArrayLength(), 2u);
  // Index 2 of a two-element array throws EArgumentOutOfRangeException, and asking a non-array for
  // its length throws EInvalidCast.
  EXPECT_THROW(array.GetArrayElement(2), EArgumentOutOfRangeException);
  EXPECT_THROW(TValue::From(1).GetArrayLength(), EInvalidCast);
}

TEST(Value, RawDataOfScalarsIsWrittenInPlace) {
  // Scalars are stored inside the TValue, so a write through the raw pointer changes what is read
  // back; the int8_t -3 reads as -3 through AsInt64, so the small type is sign-extended.
  TValue value = TValue::From<int32_t>(-1);
  *static_cast<int32_t*>(value.GetReferenceToRawData()) = 7;
  EXPECT_EQ(value.AsInteger(), 7);
  EXPECT_EQ(value.AsInt64(), 7);
  TValue small = TValue::From<int8_t>(1);
  *static_cast<int8_t*>(small.GetReferenceToRawData()) = -3;
  EXPECT_EQ(small.AsInt64(), -3);

  const std::string text = "made";
  // Make copies the string that the pointer addresses into the new value.
  const TValue made = TValue::Make(&text, &TypeInfo_String);
  std::string extracted;
  // The string is destroyed first so that ExtractRawData gets raw storage to fill; afterwards
  // extracted holds "made" and is destroyed normally at the end of the scope.
  extracted.~basic_string();
  made.ExtractRawData(&extracted);
  EXPECT_EQ(extracted, "made");
  // Make with a null pointer gives a default record, so Width is 0.
  EXPECT_EQ(TValue::Make(nullptr, TypeInfoOf<TSize>()).AsType<TSize>().Width, 0);
}

TEST(Value, WrappedValuesUnwrapToTheInnermost) {
  const TValue inner = TValue::From(5);
  const TValue wrapped = TValue::From(TValue::From(inner));
  // Each From of a TValue adds one record layer, so this value has two: Wrapped removes one layer
  // and Unwrap removes all of them, while Wrapped on an unwrapped value throws EInvalidCast and
  // Unwrap returns such a value unchanged.
  EXPECT_TRUE(wrapped.IsWrapped());
  EXPECT_EQ(wrapped.Kind(), tkRecord);
  EXPECT_TRUE(wrapped.Wrapped().IsWrapped());
  EXPECT_EQ(wrapped.Unwrap().TypeInfo(), &TypeInfo_Integer);
  EXPECT_EQ(wrapped.Unwrap().AsInteger(), 5);
  EXPECT_EQ(inner.Unwrap().AsInteger(), 5);
  EXPECT_THROW(inner.Wrapped(), EInvalidCast);
}

TEST(Value, InterfacesAreCountedReferences) {
  auto* greeter = new TGreeter;
  {
    const TValue value = TValue::From(TInterfacePtr<IGreeter>(greeter));
    // Each TValue that holds the interface adds one reference, 1 and then 2, and both are released
    // when the block ends; InterfaceIdentity gives the same pointer for the interface as for the
    // object.
    EXPECT_EQ(greeter->RefCount(), 1);
    const TValue copy = value;
    EXPECT_EQ(greeter->RefCount(), 2);
    EXPECT_EQ(copy.AsType<TInterfacePtr<IGreeter>>()->Greet("x"), "Hello, x");
    EXPECT_EQ(InterfaceIdentity(copy.AsInterface()),
              InterfaceIdentity(static_cast<TObject*>(greeter)));
  }
  // The last reference freed the object; a fresh one shows the count starts at zero again.
  auto* other = new TGreeter;
  // A TGreeter that no interface holds yet has count 0, and InterfaceIdentity taken from the
  // object leaves it at 0, so the object is freed with delete, no reference having been taken.
  EXPECT_EQ(other->RefCount(), 0);
  EXPECT_EQ(InterfaceIdentity(static_cast<TObject*>(other)),
            static_cast<IInterface*>(static_cast<TInterfacedObject*>(other)));
  EXPECT_EQ(other->RefCount(), 0);
  delete other;
}

TEST(Value, IsEmptyForNilReferencesAndEmptyArrays) {
  // IsEmpty holds for nil object and pointer values, an empty array and a default TMethod, but not
  // for the integer 0 or an empty string.
  EXPECT_TRUE(TValue::From<TObject*>(nullptr).IsEmpty());
  EXPECT_TRUE(TValue::From<void*>(nullptr).IsEmpty());
  EXPECT_TRUE(TValue::FromArray({}).IsEmpty());
  EXPECT_TRUE(TValue::FromMethod(TMethod{}).IsEmpty());
  EXPECT_FALSE(TValue::From(0).IsEmpty());
  EXPECT_FALSE(TValue::From("").IsEmpty());
}

}  // namespace
}  // namespace Zorbel::Rtl
