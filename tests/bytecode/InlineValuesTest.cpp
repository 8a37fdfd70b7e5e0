// Inline values: what the code generator writes behind ZS_BC_PUSH is what the decoder reads, kind
// by kind, and takes exactly the bytes written.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "script/bytecode/InlineValues.h"
#include "script/bytecode/Instructions.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// The instruction ZS_BC_PUSH with AValue.
std::vector<uint8_t> Push(const TValue& AValue) {
  // The result is the opcode, the kind byte and the payload, so its size is always 2 plus the
  // payload size.
  TZSImageWriter writer;
  writer.U8(ZS_BC_PUSH);
  WriteInlineValue(writer, AValue);
  return writer.Data();
}

constexpr std::array<std::string_view, 3> ColourNames = {"Red", "Green", "Blue"};
// The enumeration has three names; the set type below is built over it.
constinit const Rtl::TEnumerationTypeInfo TypeInfo_TColour{"Test.TColour", Rtl::otUByte,
                                                           ColourNames, false};
const Rtl::TSetTypeInfo TypeInfo_TColours{"Test.TColours", &TypeInfo_TColour};
// A type info of kind tkUnknown, which the writer stores as NOTSET with no payload.
constinit const Rtl::TTypeInfo TypeInfo_Kindless{Rtl::tkUnknown, "Test.Kindless", 8, 8};

struct TRoundTrip {
  const char* Name;
  TValue Written;
  TZSByteCode Kind;
  std::size_t PayloadSize;
  // What the decoder reads back: the value the machine pushes, or for a kind the machine refuses
  // what can be shown of it (its text, or its first eight bytes as UInt64).
  TValue Read;
};

TEST(InlineValues, EveryKindComesBackAsWritten) {
  Rtl::TObject object;
  // Addresses differ from run to run, so the expected pointer, object and method values are taken
  // from locals at run time.
  const auto address = reinterpret_cast<uint64_t>(&object);
  int code = 0;
  const auto codeAddress = reinterpret_cast<uint64_t>(&code);
  const Rtl::TClass cls = Rtl::TypeInfo_TObject();
  const std::string classText = "@" + std::string(cls->QualifiedName());
  // "héllo" is 6 bytes because é takes two bytes, and each text carries a 4-byte count before it.
  // A class reference is written as "@" plus its qualified name. Refused kinds, apart from the
  // class reference, read back as their first 8 bytes taken as UInt64.
  const TRoundTrip cases[] = {
      {"Boolean", TValue::From(true), ZS_BC_BOOL, 1, TValue::From(true)},
      {"LongBool is written as 0 or 1", TValue::FromOrdinal(&Rtl::TypeInfo_LongBool, -1),
       ZS_BC_BOOL, 1, TValue::From(true)},
      {"Int8", TValue::From(int8_t{-5}), ZS_BC_ORD_1BYTE, 1, TValue::From(int8_t{-5})},
      {"UInt8", TValue::From(uint8_t{250}), ZS_BC_ORD_U1BYTE, 1, TValue::From(uint8_t{250})},
      {"Int16", TValue::From(int16_t{-30000}), ZS_BC_ORD_2BYTE, 2, TValue::From(int16_t{-30000})},
      {"UInt16", TValue::From(uint16_t{60000}), ZS_BC_ORD_U2BYTE, 2, TValue::From(uint16_t{60000})},
      {"Int32", TValue::From(int32_t{-2000000000}), ZS_BC_ORD_4BYTE, 4,
       TValue::From(int32_t{-2000000000})},
      {"UInt32", TValue::From(uint32_t{4000000000u}), ZS_BC_ORD_U4BYTE, 4,
       TValue::From(uint32_t{4000000000u})},
      {"Int64", TValue::From(int64_t{-9000000000000000000}), ZS_BC_ORD_8BYTE, 8,
       TValue::From(int64_t{-9000000000000000000})},
      {"UInt64 is pushed as Int64 with its bits", TValue::From(uint64_t{0xFFFFFFFFFFFFFFFE}),
       ZS_BC_ORD_8BYTE, 8, TValue::From(int64_t{-2})},
      {"Single", TValue::From(1.5f), ZS_BC_FLT_4BYTE, 4, TValue::From(1.5f)},
      {"Double", TValue::From(-2.25), ZS_BC_FLT_8BYTE, 8, TValue::From(-2.25)},
      {"Currency is pushed as Double", TValue::FromFloat(&Rtl::TypeInfo_Currency, 1.5),
       ZS_BC_FLT_8BYTE, 8, TValue::From(1.5)},
      {"String", TValue::From(std::string("héllo")), ZS_BC_STRING, 4 + 6,
       TValue::From(std::string("héllo"))},
      {"empty String", TValue::From(std::string()), ZS_BC_STRING, 4, TValue::From(std::string())},
      {"Char is pushed as String", TValue::From('c'), ZS_BC_STRING, 4 + 1,
       TValue::From(std::string("c"))},
      {"Pointer", TValue::From(static_cast<void*>(&object)), ZS_BC_POINTER, 8,
       TValue::From(static_cast<void*>(&object))},
      {"Variant reads back as what it holds",
       TValue::From(Rtl::TVariant(TValue::From(int32_t{77}))), ZS_BC_VARIANT, 24,
       TValue::From(int32_t{77})},
      {"empty value is Null", TValue(), ZS_BC_NULL, 0, TValue()},
      {"a type of no kind is NotSet", TValue::MakeInline(&TypeInfo_Kindless, 7), ZS_BC_NOTSET, 0,
       TValue()},
      {"Enumeration (refused)", TValue::FromOrdinal(&TypeInfo_TColour, 2), ZS_BC_ENUM, 8,
       TValue::From(uint64_t{2})},
      {"Set (refused)", TValue::FromOrdinal(&TypeInfo_TColours, 0b101), ZS_BC_SET, 8,
       TValue::From(uint64_t{0b101})},
      {"Object (refused)", TValue::MakeInline(Rtl::TypeInfo_TObject(), address), ZS_BC_OBJECT, 8,
       TValue::From(address)},
      {"Method (refused)", TValue::FromMethod({&code, &object}), ZS_BC_METHOD, 8,
       TValue::From(codeAddress)},
      {"Class reference (refused)",
       TValue::MakeInline(Rtl::TypeInfo_TClass(), reinterpret_cast<uint64_t>(cls)), ZS_BC_CLASS,
       4 + classText.size(), TValue::From(classText)},
      // The 24 bytes are a variant record, whose first word is the variant code of an interface.
      {"Interface (refused)", TValue::Make(nullptr, Rtl::TypeInfo_IInterface()), ZS_BC_INTERFACE,
       24, TValue::From(uint64_t{13})},
  };
  for (const TRoundTrip& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case must start with the kind byte at index 1 and decode from position 0 to exactly the
    // written bytes. It must be refused precisely when ValueKindInfo lists a push refusal for the
    // kind, and the value read back must match in type and text.
    const std::vector<uint8_t> bytes = Push(c.Written);
    EXPECT_EQ(bytes.size(), 2 + c.PayloadSize);
    EXPECT_EQ(bytes[1], c.Kind);
    const TZSDecodedInstruction decoded = DecodeInstruction(bytes, 0);
    EXPECT_EQ(decoded.ValueKind, c.Kind);
    EXPECT_EQ(decoded.Length, bytes.size());
    EXPECT_EQ(decoded.Refused, ValueKindInfo(c.Kind).PushRefusal != nullptr);
    EXPECT_EQ(decoded.Value.TypeInfo(), c.Read.TypeInfo());
    EXPECT_EQ(decoded.Value.ToString(), c.Read.ToString());
  }
}

// The record's bytes follow the kind byte, but not their count: only the record's type knows it,
// so the decoder cannot step over them.
TEST(InlineValues, RecordIsWrittenAsItsBytes) {
  // A value wrapping another value is written under the kind ZS_BC_STRUCT.
  const TValue record = TValue::From(TValue::From(int32_t{5}));
  const std::vector<uint8_t> bytes = Push(record);
  // The payload is the type's DataSize in bytes, with no count in front of it.
  ASSERT_EQ(bytes.size(), 2 + record.TypeInfo()->DataSize());
  EXPECT_EQ(bytes[1], ZS_BC_STRUCT);
  const TZSDecodedInstruction decoded = DecodeInstruction(bytes, 0);
  EXPECT_EQ(decoded.Error, "struct values not supported yet");
  // A length of 0 means the decoder cannot tell where the next instruction starts.
  EXPECT_EQ(decoded.Length, 0u);
}

TEST(InlineValues, ArraysAndManagedRecordsAreRefused) {
  constinit static const Rtl::TTypeInfo staticArray{Rtl::tkArray, "Test.TArray3", 8, 8};
  constinit static const Rtl::TTypeInfo managedRecord{Rtl::tkMRecord, "Test.TManaged", 8, 8};
  // These are a static array, a dynamic array and a managed record. Each must throw while writing,
  // with the type-kind name in the message.
  const std::pair<TValue, const char*> cases[] = {
      {TValue::MakeInline(&staticArray, 0), "Array"},
      {TValue::FromArray({TValue::From(1)}), "DynArray"},
      {TValue::MakeInline(&managedRecord, 0), "MRecord"},
  };
  for (const auto& [value, kind] : cases) {
    SCOPED_TRACE(kind);
    try {
      Push(value);
      ADD_FAILURE() << "written";
    } catch (const Rtl::Exception& error) {
      EXPECT_EQ(error.Message(),
                std::string("failed to write bytecode - ") + kind + " not supported yet");
    }
  }
}

}  // namespace
}  // namespace Zorbel
