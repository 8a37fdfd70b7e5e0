// Stored constants, value kinds and their dynamic types.
#include <gtest/gtest.h>

#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using namespace Testing;
using Rtl::TValue;

// Serialises one value into a fresh writer and returns all of its bytes.
std::vector<uint8_t> Written(const TZSValue& AValue) {
  TZSImageWriter writer;
  AValue.Write(writer);
  return writer.Data();
}

// Reads one value from the start of ABytes. The reader's position afterwards is the count of bytes
// taken, and any bytes behind the value stay unread.
std::unique_ptr<TZSValue> ReadBack(const std::vector<uint8_t>& ABytes,
                                   std::size_t* AConsumed = nullptr) {
  TZSImageReader reader(ABytes);
  auto value = TZSValue::Read(reader);
  if (AConsumed != nullptr) *AConsumed = reader.Position();
  return value;
}

// One row of the round-trip table. Size is one kind byte plus the payload.
struct TValueCase {
  const char* Name;
  TZSValue Value;
  std::size_t Size;  // bytes written, kind byte included
};

TEST(StoredConstants, RoundTripOfTheStorableKinds) {
  // Sizes are 1 plus the payload: 1, 2, 4 or 8 bytes for the numbers, and a 4-byte length plus the
  // text for strings. "héllo" is 6 UTF-8 bytes, so 5 + 6 = 11, and an empty string takes 5.
  const TValueCase cases[] = {
      {"Boolean", TZSValue(true), 2},
      {"Int8", TZSValue(int8_t{-5}), 2},
      {"UInt8", TZSValue(uint8_t{250}), 2},
      {"Int16", TZSValue(int16_t{-30000}), 3},
      {"UInt16", TZSValue(uint16_t{60000}), 3},
      {"Int32", TZSValue(int32_t{-2000000000}), 5},
      {"UInt32", TZSValue(uint32_t{4000000000u}), 5},
      {"Int64", TZSValue(int64_t{-9000000000000000000}), 9},
      {"UInt64", TZSValue(uint64_t{18000000000000000000u}), 9},
      {"Single", TZSValue(1.5f), 5},
      {"Double", TZSValue(-2.25), 9},
      {"String", TZSValue("héllo"), 5 + 6},
      {"empty String", TZSValue(""), 5},
      {"Enumeration", TZSValue(ZS_BC_ENUM, TValue::From(int64_t{-3})), 9},
      {"Set", TZSValue(ZS_BC_SET, TValue::From(uint64_t{0x8000000000000009})), 9},
      {"Variant", TZSValue(Rtl::TVariant(TValue::From(int32_t{77}))), 25},
  };
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto bytes = Written(c.Value);
    EXPECT_EQ(bytes.size(), c.Size);
    // The kind byte is written first.
    EXPECT_EQ(bytes[0], c.Value._Type);
    std::size_t consumed = 0;
    const auto copy = ReadBack(bytes, &consumed);
    // Read takes exactly the bytes Write laid down, no more.
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(copy->_Type, c.Value._Type);
    // A variant is checked through the integer it holds; every other kind compares through
    // ToString.
    if (c.Value._Type == ZS_BC_VARIANT) {
      EXPECT_EQ(copy->Data.AsInteger(), 77) << "the variant's content comes back";
    } else {
      EXPECT_EQ(copy->Data.ToString(), c.Value.Data.ToString());
    }
    // Writing the copy again gives identical bytes, so a round trip loses nothing.
    EXPECT_EQ(Written(*copy), bytes);
  }
}

// An enumeration reads back as Int64. A set reads back as UInt64 even though it was written from
// an int64 value.
TEST(StoredConstants, ReadTypesOfEnumerationsAndSets) {
  EXPECT_EQ(ReadBack(Written(TZSValue(ZS_BC_ENUM, TValue::From(int64_t{2}))))->Data.TypeInfo(),
            &Rtl::TypeInfo_Int64);
  EXPECT_EQ(ReadBack(Written(TZSValue(ZS_BC_SET, TValue::From(int64_t{2}))))->Data.TypeInfo(),
            &Rtl::TypeInfo_UInt64);
}

TEST(StoredConstants, StructReadsBackAsByteArray) {
  // The kind byte, a two-byte length of 3, then three data bytes. The value reads back as a
  // dynamic array of 3 elements with 0xBB at index 1, and it writes back to the same 6 bytes.
  const std::vector<uint8_t> bytes = {ZS_BC_STRUCT, 3, 0, 0xAA, 0xBB, 0xCC};
  const auto value = ReadBack(bytes);
  ASSERT_EQ(value->Data.Kind(), Rtl::tkDynArray);
  ASSERT_EQ(value->Data.GetArrayLength(), 3u);
  EXPECT_EQ(value->Data.GetArrayElement(1).AsOrdinal(), 0xBB);
  EXPECT_EQ(Written(*value), bytes);
}

// Kinds with no payload, including unassigned codes such as 0, 77 and 200, take only the kind
// byte. They leave the bytes 1, 2, 3 unread and carry no type info.
TEST(StoredConstants, KindsWithoutPayloadConsumeOneByte) {
  for (const TZSByteCode kind : {ZS_BC_METHOD, ZS_BC_UNDEFINED, ZS_BC_NULL, ZS_BC_NOTSET,
                                 TZSByteCode{0}, TZSByteCode{77}, TZSByteCode{200}}) {
    SCOPED_TRACE(int{kind});
    std::size_t consumed = 0;
    const auto value = ReadBack({kind, 1, 2, 3}, &consumed);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(value->_Type, kind);
    EXPECT_EQ(value->Data.TypeInfo(), nullptr);
  }
}

// Array, pointer, object, class and interface values raise EZorbelScriptByteCodeException on both
// write and read, and the message names the kind.
TEST(StoredConstants, UnstorableKindsAreRefusedBothWays) {
  const std::pair<TZSByteCode, const char*> cases[] = {
      {ZS_BC_ARRAY, "array"}, {ZS_BC_POINTER, "pointer"},     {ZS_BC_OBJECT, "object"},
      {ZS_BC_CLASS, "class"}, {ZS_BC_INTERFACE, "interface"},
  };
  for (const auto& [kind, word] : cases) {
    SCOPED_TRACE(word);
    try {
      Written(TZSValue(kind, TValue()));
      ADD_FAILURE() << "written";
    } catch (const EZorbelScriptByteCodeException& error) {
      EXPECT_EQ(error.Message(),
                std::string("TZSValue.Write() failed - ") + word + " not supported yet");
    }
    try {
      // Eight bytes follow the kind, so the refusal comes from the kind and not from a short
      // buffer.
      ReadBack({kind, 0, 0, 0, 0, 0, 0, 0, 0});
      ADD_FAILURE() << "read";
    } catch (const EZorbelScriptByteCodeException& error) {
      EXPECT_EQ(error.Message(),
                std::string("TZSValue.Read() failed - ") + word + " not supported yet");
    }
  }
}

// Constructing from a TValue chooses the kind from its dynamic type. An empty value gives NOTSET,
// LongBool gives BOOL, Currency gives the 8-byte float, a char gives STRING, a nested TValue gives
// STRUCT and a method gives METHOD.
TEST(StoredConstants, KindChosenFromTheDynamicType) {
  struct TCase {
    TValue Value;
    TZSByteCode Kind;
  };
  const TCase cases[] = {
      {TValue(), ZS_BC_NOTSET},
      {TValue::From(int8_t{1}), ZS_BC_ORD_1BYTE},
      {TValue::From(uint16_t{1}), ZS_BC_ORD_U2BYTE},
      {TValue::From(uint32_t{1}), ZS_BC_ORD_U4BYTE},
      {TValue::From(true), ZS_BC_BOOL},
      {TValue::FromOrdinal(&Rtl::TypeInfo_LongBool, 1), ZS_BC_BOOL},
      {TValue::From(1.0f), ZS_BC_FLT_4BYTE},
      {TValue::FromFloat(&Rtl::TypeInfo_Currency, 1.5), ZS_BC_FLT_8BYTE},
      {TValue::From(int64_t{1}), ZS_BC_ORD_8BYTE},
      {TValue::From(uint64_t{1}), ZS_BC_ORD_U8BYTE},
      {TValue::From(std::string("x")), ZS_BC_STRING},
      {TValue::From('c'), ZS_BC_STRING},
      {TValue::From(static_cast<Rtl::TObject*>(nullptr)), ZS_BC_OBJECT},
      {TValue::From(static_cast<void*>(nullptr)), ZS_BC_POINTER},
      {TValue::FromArray({}), ZS_BC_ARRAY},
      {TValue::From(TValue::From(1)), ZS_BC_STRUCT},
      {TValue::FromMethod({}), ZS_BC_METHOD},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value.ToString());
    EXPECT_EQ(TZSValue(c.Value)._Type, c.Kind);
  }
}

// ValueKindName falls back to "Undefined" for unassigned codes and for opcodes such as ZS_BC_ADD.
// ValueKindTypeInfo instead gives null for STRUCT and NOTSET but throws Rtl::Exception for a code
// that is no value kind.
TEST(ValueKinds, NamesAndTypes) {
  EXPECT_EQ(ValueKindName(ZS_BC_ORD_4BYTE), "Int32");
  EXPECT_EQ(ValueKindName(ZS_BC_CLASS), "ClassReference");
  EXPECT_EQ(ValueKindName(ZS_BC_UNDEFINED), "Undefined");
  EXPECT_EQ(ValueKindName(76), "Undefined");
  EXPECT_EQ(ValueKindName(ZS_BC_ADD), "Undefined");

  EXPECT_EQ(ValueKindTypeInfo(ZS_BC_ENUM), &Rtl::TypeInfo_Int64);
  // Here a set maps to Int64, although a stored set reads back as UInt64.
  EXPECT_EQ(ValueKindTypeInfo(ZS_BC_SET), &Rtl::TypeInfo_Int64);
  EXPECT_EQ(ValueKindTypeInfo(ZS_BC_NULL), &Rtl::TypeInfo_Pointer);
  EXPECT_EQ(ValueKindTypeInfo(ZS_BC_ORD_U1BYTE), &Rtl::TypeInfo_Byte);
  EXPECT_EQ(ValueKindTypeInfo(ZS_BC_STRUCT), nullptr);
  EXPECT_EQ(ValueKindTypeInfo(ZS_BC_NOTSET), nullptr);
  try {
    ValueKindTypeInfo(ZS_BC_ADD);
    ADD_FAILURE();
  } catch (const Rtl::Exception& error) {
    EXPECT_EQ(error.Message(), "failed to request PTypeInfo - invalid type");
  }
}

// This is the reverse mapping from native type info to a kind: Char maps to STRING, TDateTime to
// the 8-byte float, and TObject and TClass are reached through functions.
TEST(ValueKinds, OfNativeTypes) {
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_SmallInt), ZS_BC_ORD_2BYTE);
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_UInt64), ZS_BC_ORD_U8BYTE);
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_Int64), ZS_BC_ORD_8BYTE);
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_Single), ZS_BC_FLT_4BYTE);
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_TDateTime), ZS_BC_FLT_8BYTE);
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_Char), ZS_BC_STRING);
  EXPECT_EQ(TypeInfoValueKind(&Rtl::TypeInfo_Boolean), ZS_BC_BOOL);
  EXPECT_EQ(TypeInfoValueKind(Rtl::TypeInfo_TObject()), ZS_BC_OBJECT);
  EXPECT_EQ(TypeInfoValueKind(Rtl::TypeInfo_TClass()), ZS_BC_CLASS);
}

TEST(OpcodeNames, TableAndUnassignedCodes) {
  EXPECT_EQ(ByteCodeName(ZS_BC_ADD), "ZS_BC_ADD");
  EXPECT_EQ(ByteCodeName(ZS_BC_GET_NATIVE_PROPERTY), "ZS_BC_GET_NATIVE_PROPERTY");
  EXPECT_EQ(ByteCodeName(ZS_BC_DEBUG), "ZS_BC_DEBUG");
  EXPECT_EQ(ByteCodeName(ZS_BC_UNDEFINED), "ZS_BC_UNDEFINED");
  // Each listed code has no table entry and is named "?"; the code is streamed so a failing case
  // shows which one.
  for (const int code : {4, 38, 39, 57, 63, 69, 74, 76, 104, 109, 111, 127, 129, 255}) {
    EXPECT_EQ(ByteCodeName(static_cast<TZSByteCode>(code)), "?") << code;
  }
}

}  // namespace
}  // namespace Zorbel
