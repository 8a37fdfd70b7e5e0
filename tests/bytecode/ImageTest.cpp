// The bytecode image: exact layout, round trips of every record kind, and the refusals of
// reading and writing, including truncated and corrupt images.
#include <gtest/gtest.h>

#include <functional>

#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using namespace Testing;
using Rtl::TValue;

// Appends the lowest AWidth bytes of AValue, least significant first, and drops any higher bits.
// For example, 0xDEADBABE with width 4 gives BE BA AD DE, the same bytes the expected image opens
// with.
void AppendLE(std::vector<uint8_t>& ABytes, uint64_t AValue, int AWidth) {
  for (int i = 0; i < AWidth; ++i) ABytes.push_back(static_cast<uint8_t>(AValue >> (8 * i)));
}

// The expected image is built field by field and must match the writer byte for byte. The unit
// header is 1 kind byte, 16 GUID bytes, a 256-byte name field and a 4-byte index, which makes 277
// bytes. The other tests reach fields at offsets such as 12 + 277 by relying on this.
TEST(ImageLayout, SmallestRunnableImageIs310BytesExactly) {
  const Rtl::TGUID guid = Rtl::StringToGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  TZSProgram program(guid, "Main");
  program.GetProgramUnit()->Init = CodeOf({ZS_BC_HALT});

  // The program magic 0xDEADBABE and the version 0x00010001 are both little-endian, followed by a
  // 32-bit 1 for the program's single unit.
  std::vector<uint8_t> expected = {0xBE, 0xBA, 0xAD, 0xDE, 0x01, 0x00, 0x01, 0x00, 1, 0, 0, 0};
  expected.push_back(zsUnit);
  const auto guidBytes = guid.ToBytes();
  expected.insert(expected.end(), guidBytes.begin(), guidBytes.end());
  const std::string name = "Main";
  expected.insert(expected.end(), name.begin(), name.end());
  // Zero-pads the name to its fixed 256-byte field: "Main" takes 4 bytes, followed by 252 zeros.
  expected.resize(expected.size() + 256 - name.size(), 0);
  AppendLE(expected, 0, 4);           // index
  AppendLE(expected, 0xDEADBABE, 4);  // unit magic
  AppendLE(expected, 0x00010001, 4);  // unit version
  AppendLE(expected, 0, 4);           // symbol count
  AppendLE(expected, 1, 4);           // initialization block: one byte
  expected.push_back(ZS_BC_HALT);
  // A size of 0 marks the block as absent, and no bytes follow it.
  AppendLE(expected, 0, 4);  // finalization block: absent

  // The total is 12 + 277 + 12 (magic, version, symbol count) + 4 + 1 (initialization size and
  // HALT) + 4 = 310.
  EXPECT_EQ(expected.size(), 310u);
  EXPECT_EQ(ImageOf(program), expected);
}

// A unit written on its own has no 12-byte program header. Here it is 277 + 12 + 4 + 4 with both
// blocks absent, which gives 297. The program adds 12, which gives 309, one byte less than the 310
// of a unit holding a HALT.
TEST(ImageLayout, EmptyUnitIs297BytesAndItsProgram309) {
  TZSProgram program(TestGuid(1), "Empty");
  TZSImageWriter unitWriter;
  program.GetProgramUnit()->Write(unitWriter);
  EXPECT_EQ(unitWriter.Data().size(), 297u);
  EXPECT_EQ(ImageOf(program).size(), 309u);
}

// ---- Round trips -------------------------------------------------------------------------------

std::unique_ptr<TZSVar> RichVar(const std::string& AName, uint32_t AGuid) {
  // Every optional part is set to a non-default value, with negative numbers among them, so a
  // field the writer or reader drops or sign-truncates shows up in the comparison.
  auto var = MakeVar(AName, ZS_BC_ORD_8BYTE, AGuid);
  var->Flags = {vfVariable, vfLocal, vfNative};
  var->ReadAccess = {1, 7};
  var->WriteAccess = {0, -3};
  var->Value = std::make_unique<TZSValue>(int64_t{-42});
  return var;
}

// Uses the GUID seeds AGuid to AGuid+3. The cases below keep these ranges apart, for example 55–58
// for GetSize and 60–63 for SetSize.
std::unique_ptr<TZSFunc> RichFunc(const std::string& AName, uint32_t AGuid) {
  auto func = std::make_unique<TZSFunc>(TestGuid(AGuid), AName);
  func->Flags = {mfConstruct, mfStatic};
  func->Directives = {mdVirtual, mdOverride};
  func->Visibility = mvPublished;
  func->AddParam(RichVar("a", AGuid + 1));
  func->AddParam(MakeVar("b", ZS_BC_STRING, AGuid + 2));
  func->RearrangeParams();
  func->SetReturn(TestGuid(9), "Integer", zsType);
  func->AddLocal(MakeVar("result", ZS_BC_ORD_4BYTE, AGuid + 3));
  func->Code = CodeOf({ZS_BC_DELIM, ZS_BC_RETURN});
  return func;
}

// Compares the header that every record carries: kind, symbol ID, name and index.
void ExpectSameHeader(const TZSSymbolID& A, const TZSSymbolID& B) {
  EXPECT_EQ(A.Kind(), B.Kind());
  EXPECT_EQ(A.Symbol.ID, B.Symbol.ID);
  EXPECT_EQ(A.Name, B.Name);
  EXPECT_EQ(A.Index, B.Index);
}

// The read copy always has a value object. A missing original value must come back as kind NOTSET
// with no type info, and any other value must match in kind, type and text.
void ExpectSameValue(const TZSValue* A, const TZSValue* B) {
  ASSERT_NE(B, nullptr);
  if (A == nullptr) {
    EXPECT_EQ(B->_Type, ZS_BC_NOTSET);
    EXPECT_EQ(B->Data.TypeInfo(), nullptr);
    return;
  }
  EXPECT_EQ(A->_Type, B->_Type);
  EXPECT_EQ(A->Data.TypeInfo(), B->Data.TypeInfo());
  EXPECT_EQ(A->Data.ToString(), B->Data.ToString());
}

void ExpectSameVar(const TZSVar& A, const TZSVar& B) {
  ExpectSameHeader(A, B);
  EXPECT_EQ(A.Flags, B.Flags);
  ExpectSameHeader(A._Type, B._Type);
  EXPECT_EQ(A.TypeKind, B.TypeKind);
  EXPECT_EQ(A.ReadAccess, B.ReadAccess);
  EXPECT_EQ(A.WriteAccess, B.WriteAccess);
  ExpectSameValue(A.Value.get(), B.Value.get());
}

// A missing original block counts as empty bytes. The copy must exist, its Block.Size must equal
// its byte count, and its buffer must be positioned at 0.
void ExpectSameCode(const TZSCode* A, const TZSCode* B) {
  ASSERT_NE(B, nullptr);
  const auto a = A != nullptr ? A->Bytes() : std::span<const uint8_t>();
  const auto b = B->Bytes();
  EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.end()), std::vector<uint8_t>(b.begin(), b.end()));
  EXPECT_EQ(B->Block.Size, b.size());
  EXPECT_EQ(B->Block.Buffer->Position(), 0);
}

// Parameters and locals come back with a null Owner. Compare this with ExpectSameMembers, where
// the reader does set the owner of type members.
void ExpectSameFunc(const TZSFunc& A, const TZSFunc& B) {
  ExpectSameHeader(A, B);
  EXPECT_EQ(A.Flags, B.Flags);
  EXPECT_EQ(A.Directives, B.Directives);
  EXPECT_EQ(A.Visibility, B.Visibility);
  ASSERT_EQ(A.ParamCount(), B.ParamCount());
  for (int32_t i = 0; i < A.ParamCount(); ++i) {
    ExpectSameVar(*A.Params[i], *B.Params[i]);
    EXPECT_EQ(B.Params[i]->Owner, nullptr) << "reading does not set the owner of parameters";
  }
  ExpectSameHeader(A.Return(), B.Return());
  ASSERT_EQ(A.LocalCount(), B.LocalCount());
  for (int32_t i = 0; i < A.LocalCount(); ++i) {
    ExpectSameVar(*A.Locals[i], *B.Locals[i]);
    EXPECT_EQ(B.Locals[i]->Owner, nullptr);
  }
  ExpectSameCode(A.Code.get(), B.Code.get());
}

// Var lists are compared as variables and any other list as functions. Each read member's Owner
// must be the read type passed as AOwner.
template <typename TList>
void ExpectSameMembers(const TList& A, const TList& B, PZSSymbolID AOwner) {
  ASSERT_EQ(A.size(), B.size());
  for (std::size_t i = 0; i < A.size(); ++i) {
    if constexpr (std::is_same_v<TList, TZSVarList>) {
      ExpectSameVar(*A[i], *B[i]);
    } else {
      ExpectSameFunc(*A[i], *B[i]);
    }
    EXPECT_EQ(B[i]->Owner, AOwner) << "reading sets the owner of members again";
  }
}

void ExpectSameTypeHead(const TZSType& A, const TZSType& B) {
  ExpectSameHeader(A, B);
  EXPECT_EQ(A.IsNative, B.IsNative);
  EXPECT_TRUE(SignatureEquals(A.Signature, B.Signature));
}

void ExpectSameHeaders(const std::vector<TZSSymbolID>& A, const std::vector<TZSSymbolID>& B) {
  ASSERT_EQ(A.size(), B.size());
  for (std::size_t i = 0; i < A.size(); ++i) ExpectSameHeader(A[i], B[i]);
}

// The kinds are asserted equal first, so the static_casts below always match the real type. Kinds
// that the record cases never produce fail in the default branch.
void ExpectSameSymbol(const TZSSymbolID& A, const TZSSymbolID& B) {
  ASSERT_EQ(A.Kind(), B.Kind());
  switch (A.Kind()) {
    case zsVar:
      return ExpectSameVar(static_cast<const TZSVar&>(A), static_cast<const TZSVar&>(B));
    case zsFunc:
      return ExpectSameFunc(static_cast<const TZSFunc&>(A), static_cast<const TZSFunc&>(B));
    case zsEnum: {
      const auto& a = static_cast<const TZSEnum&>(A);
      const auto& b = static_cast<const TZSEnum&>(B);
      ExpectSameTypeHead(a, b);
      // The value count is asserted first, so the index loop never runs past b's values.
      ASSERT_EQ(a.ValueCount(), b.ValueCount());
      for (std::size_t i = 0; i < a.Values.size(); ++i) {
        EXPECT_EQ(ZSNameStr(a.Values[i].Name), ZSNameStr(b.Values[i].Name));
        EXPECT_EQ(a.Values[i].Value, b.Values[i].Value);
      }
      return;
    }
    case zsSet: {
      const auto& a = static_cast<const TZSSet&>(A);
      const auto& b = static_cast<const TZSSet&>(B);
      ExpectSameTypeHead(a, b);
      // A set carries only the header of its enumeration, not the enumeration itself.
      return ExpectSameHeader(a.EnumType, b.EnumType);
    }
    case zsIntf: {
      const auto& a = static_cast<const TZSInterface&>(A);
      const auto& b = static_cast<const TZSInterface&>(B);
      ExpectSameTypeHead(a, b);
      EXPECT_EQ(a.GUID, b.GUID);
      ExpectSameHeader(a.Ancestor, b.Ancestor);
      ExpectSameHeaders(a.Interfaces, b.Interfaces);
      // The const_cast is needed only because ExpectSameMembers compares against a non-const
      // PZSSymbolID.
      ExpectSameMembers(a.Properties, b.Properties, const_cast<TZSInterface*>(&b));
      return ExpectSameMembers(a.Methods, b.Methods, const_cast<TZSInterface*>(&b));
    }
    case zsStruct: {
      const auto& a = static_cast<const TZSStruct&>(A);
      const auto& b = static_cast<const TZSStruct&>(B);
      ExpectSameTypeHead(a, b);
      ExpectSameMembers(a.Fields, b.Fields, const_cast<TZSStruct*>(&b));
      ExpectSameMembers(a.Properties, b.Properties, const_cast<TZSStruct*>(&b));
      return ExpectSameMembers(a.Methods, b.Methods, const_cast<TZSStruct*>(&b));
    }
    case zsClass: {
      const auto& a = static_cast<const TZSClass&>(A);
      const auto& b = static_cast<const TZSClass&>(B);
      ExpectSameTypeHead(a, b);
      ExpectSameHeader(a.Ancestor, b.Ancestor);
      ExpectSameHeaders(a.Interfaces, b.Interfaces);
      ExpectSameMembers(a.Fields, b.Fields, const_cast<TZSClass*>(&b));
      ExpectSameMembers(a.Properties, b.Properties, const_cast<TZSClass*>(&b));
      return ExpectSameMembers(a.Methods, b.Methods, const_cast<TZSClass*>(&b));
    }
    default:
      FAIL() << "unexpected kind";
  }
}

// Make builds a fresh record on each call. The round-trip test and the truncation test each hand
// the result to a unit, which takes ownership of it.
struct TRecordCase {
  const char* Name;
  std::function<std::unique_ptr<TZSSymbolID>()> Make;
};

// Every storable kind appears at least once. The "without value" and "without values" cases cover
// the empty forms.
const TRecordCase RecordCases[] = {
    {"variable", [] { return RichVar("Counter", 10); }},
    {"variable without value", [] { return MakeVar("Plain", ZS_BC_STRING, 11); }},
    {"function", [] { return RichFunc("DoIt", 20); }},
    {"enumeration",
     [] {
       auto type = std::make_unique<TZSEnum>(TestGuid(30), "TColor");
       type->SetSignature("Main.TColor");
       type->AddValue("clRed", 0);
       type->AddValue("clGreen", 5);
       type->AddValue("clMinus", -7);
       return type;
     }},
    {"enumeration without values",
     [] {
       auto type = std::make_unique<TZSEnum>(TestGuid(31), "TNothing");
       type->IsNative = true;
       return type;
     }},
    {"set",
     [] {
       auto type = std::make_unique<TZSSet>(TestGuid(40), "TColors");
       type->SetSignature("Main.TColors");
       // Only the header of a temporary TColor is kept. It uses the same seed 30 as the
       // enumeration case.
       type->EnumType = TZSEnum(TestGuid(30), "TColor").Header();
       return type;
     }},
    {"interface",
     [] {
       auto type = std::make_unique<TZSInterface>(TestGuid(50), "IThing",
                                                  TZSSymbolID(zsIntf, TestGuid(51), "IInterface"));
       type->SetSignature("Main.IThing");
       type->GUID = TestGuid(52);
       type->AddInterfaceAsType(TZSSymbolID(zsIntf, TestGuid(53), "IOther"));
       type->AddProperty(RichVar("Size", 54));
       type->AddMethod(RichFunc("GetSize", 55));
       type->AddMethod(RichFunc("SetSize", 60));
       return type;
     }},
    {"struct",
     [] {
       auto type = std::make_unique<TZSStruct>(TestGuid(70), "TPoint");
       type->IsNative = true;
       type->SetSignature("Native.TPoint");
       type->AddField(RichVar("X", 71));
       type->AddField(MakeVar("Y", ZS_BC_FLT_8BYTE, 72));
       type->AddProperty(RichVar("Length", 73));
       type->AddMethod(RichFunc("Offset", 74));
       return type;
     }},
    {"class",
     [] {
       auto type = std::make_unique<TZSClass>(TestGuid(80), "TThing",
                                              TZSSymbolID(zsClass, TestGuid(81), "TObject"));
       type->SetSignature("Main.TThing");
       type->AddInterface(TZSInterface(TestGuid(50), "IThing", TZSSymbolID()));
       type->AddField(RichVar("FSize", 82));
       type->AddProperty(RichVar("Size", 83));
       type->AddMethod(RichFunc("Create", 84));
       type->AddMethod(RichFunc("Destroy", 90));
       return type;
     }},
};

class RecordRoundTrip : public testing::TestWithParam<TRecordCase> {};

// The record under test sits second, behind "First", and a second unit follows it. Reading must
// therefore find the boundaries on both sides, including the non-empty finalization block.
TEST_P(RecordRoundTrip, WrittenAndReadBackFieldForField) {
  TZSProgram program(TestGuid(1), "Main");
  TZSUnit& unit = *program.GetProgramUnit();
  unit.AddSymbol(MakeVar("First", ZS_BC_BOOL, 2));
  const PZSSymbolID original = unit.AddSymbol(GetParam().Make());
  unit.Init = CodeOf({ZS_BC_HALT});
  unit.Finalize = CodeOf({ZS_BC_DELIM, ZS_BC_DELIM});
  program.AddUnit(std::make_unique<TZSUnit>(TestGuid(3), "Second"));

  const std::vector<uint8_t> image = ImageOf(program);
  auto stream = StreamOf(image);
  const auto copy = TZSProgram::Read(*stream);

  // The stream ends exactly at the image size, so the reader consumed every byte and read nothing
  // beyond them.
  EXPECT_EQ(stream->Position(), static_cast<int64_t>(image.size())) << "reads exactly the image";
  ASSERT_EQ(copy->UnitCount(), 2u);
  const TZSUnit& unitCopy = *copy->GetProgramUnit();
  ExpectSameHeader(unit, unitCopy);
  EXPECT_EQ(unitCopy._Program, copy.get());
  ASSERT_EQ(unitCopy.SymbolCount(), 2u);
  // The index is 1 because "First" occupies index 0.
  const PZSSymbolID read = unitCopy.Symbols[1].get();
  ExpectSameSymbol(*original, *read);
  ExpectSameCode(unit.Init.get(), unitCopy.Init.get());
  ExpectSameCode(unit.Finalize.get(), unitCopy.Finalize.get());
  EXPECT_EQ(copy->Units[1]->Index, 1);
  // Writing the read copy again must reproduce the image, which also covers any bytes the field
  // comparisons above do not reach.
  EXPECT_EQ(ImageOf(*copy), image) << "a read program writes the same bytes again";
}

// Test names may not contain spaces, so they are removed; for example, "set" stays "set" and
// "variable without value" becomes "variablewithoutvalue".
INSTANTIATE_TEST_SUITE_P(AllKinds, RecordRoundTrip, testing::ValuesIn(RecordCases),
                         [](const auto& AInfo) {
                           std::string name = AInfo.param.Name;
                           std::erase(name, ' ');
                           return name;
                         });

// ---- Refusals ----------------------------------------------------------------------------------

template <typename TFn>
std::string ErrorOf(TFn AFn) {
  // Returns a bytecode exception's message unchanged, other Rtl exceptions prefixed with "other:
  // ", and "no error" when AFn returns normally. Any other exception type propagates.
  try {
    AFn();
  } catch (const EZorbelScriptByteCodeException& error) {
    return error.Message();
  } catch (const Rtl::Exception& error) {
    return "other: " + error.Message();
  }
  return "no error";
}

std::string ReadError(const std::vector<uint8_t>& AImage) {
  return ErrorOf([&] { TZSProgram::Read(*StreamOf(AImage)); });
}

// This is the same 310-byte layout as SmallestRunnableImageIs310BytesExactly, with the GUID
// TestGuid(1).
std::vector<uint8_t> SmallestImage() {
  TZSProgram program(TestGuid(1), "Main");
  program.GetProgramUnit()->Init = CodeOf({ZS_BC_HALT});
  return ImageOf(program);
}

TEST(ImageRefusals, ProgramMagicAndVersion) {
  auto image = SmallestImage();
  // Byte 4 is the low byte of the little-endian version field.
  image[4] = 0x02;  // version 0x00010002
  EXPECT_EQ(ReadError(image),
            "bytecode version not compatible with application: 00010002 found, but 00010001 "
            "expected");
  // Once both fields are wrong, the magic message wins, so the magic is checked before the
  // version.
  image[0] = 0;  // and a wrong magic: the magic is reported
  EXPECT_EQ(ReadError(image), "bytecode not compatible with application");
}

TEST(ImageRefusals, UnitMagicAndVersion) {
  auto image = SmallestImage();
  // The unit magic follows the 12-byte program header and the 277-byte unit header, and the unit
  // version starts 4 bytes after it, at 293.
  const std::size_t unitMagic = 12 + 277;
  image[unitMagic + 4] = 0x07;
  EXPECT_EQ(ReadError(image),
            "unit bytecode version not compatible with application: 00010007 found, but "
            "00010001 expected");
  image[unitMagic] = 0;
  EXPECT_EQ(ReadError(image), "unit bytecode not compatible with application");
}

// Each kind is tried once for writing and once for reading. Kind 10 lies outside every named kind.
TEST(ImageRefusals, SymbolKindsThatCannotBeStored) {
  struct TCase {
    TZSSymbolKind Kind;
    const char* ReadMessage;
    const char* WriteMessage;
  };
  const TCase cases[] = {
      {zsType, "simple types not supported yet in bytecode",
       "simple types not supported yet in bytecode"},
      {zsUnit, "failed to read unit bytecode - unit inside of unit not allowed",
       "failed to write unit bytecode - unit inside of unit not allowed"},
      {zsUnknown, "invalid symbol kind", "invalid symbol kind"},
      {static_cast<TZSSymbolKind>(10), "invalid symbol kind", "invalid symbol kind"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int{c.Kind});
    TZSProgram program(TestGuid(1), "Main");
    // A record whose kind byte says what cannot be stored.
    auto symbol = MakeVar("x", ZS_BC_BOOL);
    // Only the kind in the symbol ID changes, so the writer meets a variable object labelled with
    // another kind.
    symbol->Symbol.Kind = c.Kind;
    // The symbol is pushed straight into Symbols rather than through AddSymbol, which refuses a
    // unit (see AddingAUnitAsSymbol).
    program.GetProgramUnit()->Symbols.push_back(std::move(symbol));
    Rtl::TMemoryStream stream;
    EXPECT_EQ(ErrorOf([&] { program.Write(stream); }), c.WriteMessage);
    EXPECT_GT(stream.Size(), 0) << "what was written up to the error stays";

    // The same kind byte in front of a variable body.
    auto valid = ProgramWithMain({ZS_BC_HALT});
    valid->GetProgramUnit()->AddSymbol(MakeVar("x", ZS_BC_BOOL));
    auto image = ImageOf(*valid);
    // Offset 12 + 277 + 12 is the first symbol's kind byte: it lies behind the program header, the
    // unit header, and the unit magic, version and symbol count.
    image[12 + 277 + 12] = c.Kind;
    EXPECT_EQ(ReadError(image), c.ReadMessage);
  }
}

TEST(ImageRefusals, AddingAUnitAsSymbol) {
  TZSUnit unit(TestGuid(1), "A");
  // The "other: " prefix shows that this is a general Rtl exception, not a bytecode one.
  EXPECT_EQ(ErrorOf([&] { unit.AddSymbol(std::make_unique<TZSUnit>(TestGuid(2), "B")); }),
            "other: not allowed to unit symbol inside of unit");
}

TEST(ImageRefusals, FunctionWithoutCode) {
  auto program = ProgramWithMain({ZS_BC_HALT});
  program->GetProgramUnit()->AddSymbol(std::make_unique<TZSFunc>(TestGuid(5), "NoBody"));
  Rtl::TMemoryStream stream;
  EXPECT_EQ(ErrorOf([&] { program->Write(stream); }), "missing code segment in function bytecode");
}

TEST(ImageRefusals, MemberRecordOfTheWrongKind) {
  TZSProgram program(TestGuid(1), "Main");
  program.GetProgramUnit()->AddSymbol(RichFunc("F", 20));
  auto image = ImageOf(program);
  // The first parameter's kind byte, behind the function header and its four flag bytes.
  image[12 + 277 + 12 + 277 + 4] = zsFunc;
  // A function record in a parameter slot gets the generic kind error, not a function-specific
  // one.
  EXPECT_EQ(ReadError(image), "invalid symbol kind");
}

TEST(ImageRefusals, TruncatedImagesStopWithAClearError) {
  TZSProgram program(TestGuid(1), "Main");
  for (const TRecordCase& c : RecordCases) program.GetProgramUnit()->AddSymbol(c.Make());
  program.GetProgramUnit()->Init = CodeOf({ZS_BC_HALT});
  const auto image = ImageOf(program);
  // Every proper prefix, from 0 bytes to size-1, must fail with a truncation message. Success,
  // another error or a crash all fail the test. ASSERT stops at the first bad length and reports
  // it.
  for (std::size_t length = 0; length < image.size(); ++length) {
    const std::string error =
        ReadError(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<long>(length)));
    ASSERT_TRUE(error.starts_with("bytecode truncated")) << length << ": " << error;
  }
}

TEST(ImageRefusals, CountsBeyondTheRemainingBytes) {
  auto image = SmallestImage();
  // A symbol count of 0xFFFFFFFF.
  const std::size_t countAt = 12 + 277 + 8;
  // A count far beyond the bytes left must be reported as truncation.
  for (int i = 0; i < 4; ++i) image[countAt + i] = 0xFF;
  EXPECT_TRUE(ReadError(image).starts_with("bytecode truncated"));

  image = SmallestImage();
  // With no symbols in the smallest image, the initialization size follows the symbol count
  // directly.
  const std::size_t initSize = countAt + 4;
  for (int i = 0; i < 4; ++i) image[initSize + i] = 0xFF;
  EXPECT_TRUE(ReadError(image).starts_with("bytecode truncated"));
}

}  // namespace
}  // namespace Zorbel
