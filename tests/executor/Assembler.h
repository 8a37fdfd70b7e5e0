#pragma once
// Hand assembly of code blocks and small programs for the tests: instructions with their
// operands, inline values, and jumps to labels that are patched when the bytes are taken.
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtl/streams/Streams.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel::Testing {

class TAssembler {
 public:
  using TLabel = int;

  TAssembler& Op(TZSByteCode AOpcode) { return U8(AOpcode); }
  TAssembler& U8(uint8_t AValue) {
    FBytes.push_back(AValue);
    return *this;
  }
  TAssembler& I32(int32_t AValue) { return Number(static_cast<uint32_t>(AValue), 4); }
  TAssembler& I64(int64_t AValue) { return Number(static_cast<uint64_t>(AValue), 8); }

  TAssembler& PushBool(bool AValue) { return Op(ZS_BC_PUSH).U8(ZS_BC_BOOL).U8(AValue ? 1 : 0); }
  TAssembler& PushInt32(int32_t AValue) { return Op(ZS_BC_PUSH).U8(ZS_BC_ORD_4BYTE).I32(AValue); }
  TAssembler& PushInt64(int64_t AValue) { return Op(ZS_BC_PUSH).U8(ZS_BC_ORD_8BYTE).I64(AValue); }
  TAssembler& PushDouble(double AValue) {
    return Op(ZS_BC_PUSH).U8(ZS_BC_FLT_8BYTE).Number(std::bit_cast<uint64_t>(AValue), 8);
  }
  TAssembler& PushString(const std::string& AValue) {
    Op(ZS_BC_PUSH).U8(ZS_BC_STRING).I32(static_cast<int32_t>(AValue.size()));
    for (const char c : AValue) U8(static_cast<uint8_t>(c));
    return *this;
  }
  TAssembler& Get(int32_t AIndex) { return Op(ZS_BC_GET_STACKVALUE).I32(AIndex); }
  TAssembler& Set(int32_t AIndex) { return Op(ZS_BC_SET_STACKVALUE).I32(AIndex); }

  // Calls the unit routine at symbol AIndex of unit 0.
  TAssembler& CallRoutine(int32_t AIndex) {
    return Op(ZS_BC_GET_METHOD).U8(0).I32(0).I32(-1).I32(AIndex).Op(ZS_BC_CALL);
  }

  TLabel NewLabel() { return FNextLabel++; }
  // Binds the label to the current position.
  TAssembler& Bind(TLabel ALabel) {
    FLabels[ALabel] = static_cast<int64_t>(FBytes.size());
    return *this;
  }
  TLabel Here() {
    const TLabel label = NewLabel();
    Bind(label);
    return label;
  }
  // A jump instruction to a label, patched by Bytes().
  TAssembler& Jump(TZSByteCode AOpcode, TLabel ALabel) {
    Op(AOpcode);
    FFixups.push_back({FBytes.size(), ALabel});
    return I64(0);
  }
  // A jump to a fixed position.
  TAssembler& JumpTo(TZSByteCode AOpcode, int64_t ATarget) { return Op(AOpcode).I64(ATarget); }

  std::size_t Size() const { return FBytes.size(); }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes = FBytes;
    for (const auto& [at, label] : FFixups) {
      // The target over the placeholder that Jump left, little-endian as Number writes it.
      const auto target = static_cast<uint64_t>(FLabels.at(label));
      for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<uint8_t>(target >> (8 * i));
    }
    return bytes;
  }

 private:
  // The AWidth low bytes of AValue, little-endian as images hold numbers.
  TAssembler& Number(uint64_t AValue, std::size_t AWidth) {
    for (std::size_t i = 0; i < AWidth; ++i) U8(static_cast<uint8_t>(AValue >> (8 * i)));
    return *this;
  }

  std::vector<uint8_t> FBytes;
  std::map<TLabel, int64_t> FLabels;
  std::vector<std::pair<std::size_t, TLabel>> FFixups;
  TLabel FNextLabel = 0;
};

// A GUID that differs per number, so test symbols are told apart.
inline Rtl::TGUID TestGuid(uint32_t ANumber) {
  Rtl::TGUID guid;
  guid.D1 = ANumber;
  guid.D2 = 0x1234;
  return guid;
}

inline std::unique_ptr<TZSCode> CodeOf(const std::vector<uint8_t>& ABytes) {
  auto code = std::make_unique<TZSCode>();
  code->Block.Buffer->WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  code->Block.Size = static_cast<uint32_t>(ABytes.size());
  return code;
}

// A variable record of a value kind, named and typed as the tests need it.
inline std::unique_ptr<TZSVar> MakeVar(const std::string& AName, TZSByteCode ATypeKind,
                                       uint32_t AGuid = 100) {
  auto var = std::make_unique<TZSVar>(TestGuid(AGuid), AName);
  var->SetType(TestGuid(1), std::string(ValueKindName(ATypeKind)), zsType, ATypeKind);
  return var;
}

// A program whose main block is the given code.
inline std::unique_ptr<TZSProgram> ProgramWithMain(const std::vector<uint8_t>& ACode) {
  auto program = std::make_unique<TZSProgram>(TestGuid(0), "Main");
  program->GetProgramUnit()->Init = CodeOf(ACode);
  return program;
}

inline std::vector<uint8_t> ImageOf(const TZSProgram& AProgram) {
  Rtl::TMemoryStream stream;
  AProgram.Write(stream);
  const auto* data = stream.Memory();
  return {data, data + stream.Size()};
}

inline std::unique_ptr<Rtl::TMemoryStream> StreamOf(const std::vector<uint8_t>& ABytes) {
  auto stream = std::make_unique<Rtl::TMemoryStream>();
  stream->WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  stream->SetPosition(0);
  return stream;
}

}  // namespace Zorbel::Testing
