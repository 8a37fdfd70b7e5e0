// The listings of code blocks and programs.
#include <gtest/gtest.h>

#include "script/bytecode/Disassembler.h"
#include "tests/executor/Assembler.h"

namespace Zorbel {
namespace {

using namespace Testing;

// Checks the text the disassembler makes of raw bytecode and of a whole program. Code is assembled
// with TAssembler, whose labels let a jump be written before its target is bound. Each listing
// line shows the offset, the opcode name and the decoded operands. Values the listing cannot show
// are marked refused, and when an instruction's length cannot be known the listing stops with a
// note. The program listing nests each class's fields and methods under their type and names the
// members the main code refers to.
TEST(Disassembler, OneInstructionPerLine) {
  TAssembler code;
  const auto end = code.NewLabel();
  code.PushInt32(-3).PushString("it's\n").Op(ZS_BC_ADD).Jump(ZS_BC_JUMP_ON_ZERO, end);
  code.Op(ZS_BC_INC).U8(0).I32(2).Op(ZS_BC_NEWSET).I32(4).JumpTo(ZS_BC_JUMP, 1000);
  code.Op(4).Bind(end).Op(ZS_BC_DELIM);
  // Offsets give the lengths: the Int32 push spans 6 bytes, the string push 11 and each jump 9.
  // end is bound at 48, after the unknown opcode 4, which is listed as ? (4) in a single byte. The
  // second argument is put in front of every line.
  EXPECT_EQ(DisassembleCode(code.Bytes(), "  "),
            "  0000  ZS_BC_PUSH                Int32 -3\n"
            "  0006  ZS_BC_PUSH                String 'it''s'#10''\n"
            "  0017  ZS_BC_ADD\n"
            "  0018  ZS_BC_JUMP_ON_ZERO        -> 0048\n"
            "  0027  ZS_BC_INC                 kind 0, slot 2\n"
            "  0033  ZS_BC_NEWSET              count 4\n"
            "  0038  ZS_BC_JUMP                -> 1000 (end of the block)\n"
            "  0047  ? (4)\n"
            "  0048  ZS_BC_DELIM\n");
}

TEST(Disassembler, RefusedValuesAndCutOffOperands) {
  // The enumeration push has a known length, so the listing goes on at 0010; the struct push has
  // none, so the listing ends after it.
  EXPECT_EQ(DisassembleCode(
                std::vector<uint8_t>{ZS_BC_PUSH, ZS_BC_ENUM, 2, 0, 0, 0, 0, 0, 0, 0, ZS_BC_HALT}),
            "0000  ZS_BC_PUSH                Enumeration 2 (refused: enum values not supported "
            "yet)\n"
            "0010  ZS_BC_HALT\n");
  EXPECT_EQ(DisassembleCode(std::vector<uint8_t>{ZS_BC_PUSH, ZS_BC_STRUCT, 1, 2}),
            "0000  ZS_BC_PUSH                Struct (refused: struct values not supported yet)\n"
            "      <struct values not supported yet>\n"
            "      (the listing stops: the length of this instruction is unknown)\n");
  // Only two bytes follow the jump opcode, too few for its operand.
  EXPECT_EQ(DisassembleCode(std::vector<uint8_t>{ZS_BC_JUMP, 1, 2}),
            "0000  ZS_BC_JUMP                <bytecode truncated - operand of ZS_BC_JUMP cut off "
            "at position 1>\n"
            "      (the listing stops: the length of this instruction is unknown)\n");
}

TEST(Disassembler, ProgramWithMembersUnderTheirTypes) {
  auto program = ProgramWithMain(TAssembler()
                                     .Op(ZS_BC_GET_TYPE)
                                     .I32(0)
                                     .I32(0)
                                     .Op(ZS_BC_GET_METHOD)
                                     .U8(1)
                                     .I32(0)
                                     .I32(0)
                                     .I32(0)
                                     .Op(ZS_BC_GET_FIELD)
                                     .I32(0)
                                     .I32(0)
                                     .I32(5)
                                     .Bytes());
  // The class becomes the first symbol of the program unit, which is why unit 0, type 0 in the
  // main code is listed as TThing.
  auto cls = std::make_unique<TZSClass>(TestGuid(2), "TThing",
                                        TZSSymbolID(zsClass, TestGuid(3), "TObject"));
  cls->SetSignature("Main.TThing");
  auto field = MakeVar("FSize", ZS_BC_ORD_8BYTE);
  field->Flags = {vfField};
  cls->AddField(std::move(field));
  auto method = std::make_unique<TZSFunc>(TestGuid(4), "Grow");
  method->Code = CodeOf({ZS_BC_RETURN});
  method->Visibility = mvPublic;
  method->Directives = {mdVirtual};
  cls->AddMethod(std::move(method));
  program->GetProgramUnit()->AddSymbol(std::move(cls));
  // ZS_BC_GET_TYPE takes 9 bytes and ZS_BC_GET_METHOD 14, hence offsets 0009 and 0023. Member 5
  // matches no member of TThing, so its name is shown as ?.
  const std::string listing = DisassembleProgram(*program);
  for (const char* expected : {
           "program  magic DEADBABE  version 00010001  units 1\n",
           "unit 0 Main  {00000000-1234-0000-0000-000000000000}\n",
           "    [0] class TThing  signature Main.TThing  ancestor TObject\n",
           "        [0] field FSize: Int64 (Int64)  flags fld\n",
           "        [0] func Grow  directives virtual  public\n",
           "            code 1 bytes\n              0000  ZS_BC_RETURN\n",
           "    0000  ZS_BC_GET_TYPE            unit 0, type 0  (TThing)\n",
           "    0009  ZS_BC_GET_METHOD          class method 1, unit 0, type 0, method 0  "
           "(TThing.Grow)\n",
           "    0023  ZS_BC_GET_FIELD           unit 0, type 0, member 5  (TThing.?)\n",
           "  finalization empty\n",
       }) {
    // Each fragment is searched for on its own, so neither their order nor the other lines of the
    // listing are checked.
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\nin\n" << listing;
  }
}

}  // namespace
}  // namespace Zorbel
