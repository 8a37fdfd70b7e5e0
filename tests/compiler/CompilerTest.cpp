// The compiler driver and the declarations: records, images, the image file, the protocol, the
// source map and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/compiler/CompilerTestSupport.h"

namespace Zorbel::Testing {
namespace {

TEST(Compiler, EnumerationValuesTakeTheirExplicitOrdinalOrTheirPosition) {
  TCompiled compiled("program P; type TColor = (Red, Green = 5, Blue); begin end.");
  const auto& color = static_cast<const TZSEnum&>(*compiled.ProgramUnit()->Symbols[0]);
  ASSERT_EQ(color.ValueCount(), 3u);
  EXPECT_EQ(color.Values[0].Value, 0);
  EXPECT_EQ(color.Values[1].Value, 5);
  EXPECT_EQ(color.Values[2].Value, 2);
}

TEST(Compiler, TwoPassesOverOneTreeGiveEqualImages) {
  TCompiled compiled(
      "program P; function Twice(A: Integer): Integer; begin Result := A * 2; end; "
      "begin System.WriteLn(Twice(21)); end.");
  const std::string first(reinterpret_cast<const char*>(compiled.Compiler().ByteCode().Memory()),
                          compiled.Compiler().ByteCode().Size());
  compiled.Compiler().Execute();
  const std::string second(reinterpret_cast<const char*>(compiled.Compiler().ByteCode().Memory()),
                           compiled.Compiler().ByteCode().Size());
  EXPECT_EQ(first, second);
  // The System unit and the six native units follow the program unit.
  EXPECT_EQ(compiled.Compiler().Program()->UnitCount(), 8u);
}

TEST(Compiler, TheImageFileIsAPropertyAndNoNameSavesNothing) {
  const auto folder = std::filesystem::temp_directory_path() / "zorbel-compiler-image";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "out.dcu").string();
  std::filesystem::remove(file);
  TCompiled compiled("program P; begin end.");
  EXPECT_TRUE(compiled.Compiler().OutputFile().empty());
  EXPECT_EQ(TZorbelScriptCompiler(nullptr).OutputFileName(), "app.dcu");
  compiled.Compiler().SetOutputFileName(file);
  compiled.Compiler().Execute();
  EXPECT_EQ(compiled.Compiler().OutputFile(), file);
  EXPECT_EQ(std::filesystem::file_size(file),
            static_cast<uintmax_t>(compiled.Compiler().ByteCode().Size()));
  std::filesystem::remove_all(folder);
}

TEST(Compiler, TheProtocolHasALinePerDeclaration) {
  TCompiled compiled("program P;\nprocedure Go;\nbegin\nend;\nbegin\n  Go;\nend.");
  const std::string protocol = compiled.Compiler().GetProtocol();
  EXPECT_NE(protocol.find("\"p\" [2, 13] go - compiling method\r\n"), std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find("go - compiling method source code"), std::string::npos);
}

TEST(Compiler, TheSourceMapNamesThePlaceOfEachInstruction) {
  TCompiled compiled(
      "program P;\nprocedure Go;\nvar x: Integer;\nbegin\n  x := 1;\n  x := x div "
      "0;\nend;\nbegin\n  Go;\nend.");
  const PZSFunc go = compiled.Routine("Go");
  ASSERT_NE(go, nullptr);
  const TZSBlockKey key{go->Symbol.ID, TZSBlockPart::Code};
  const auto first = compiled.Compiler().SourceMap().Find(key, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Unit, "P");
  EXPECT_EQ(first->Line, 5);
  // The division (after its two operands) is on line 6.
  const auto last = compiled.Compiler().SourceMap().Find(key, go->Code->Block.Buffer->Size() - 1);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->Line, 6);
}

struct TRefusalCase {
  const char* Name;
  const char* Source;
  const char* Message;
};

const TRefusalCase RefusalCases[] = {
    {"TooFewArguments",
     "program P; function Add(A, B: Integer): Integer; begin Result := A + B; end; "
     "begin System.WriteLn(Add(1)); end.",
     "\"Add\" takes 2 argument(s), 1 given"},
    {"TooManyArguments", "program P; procedure Go; begin end; begin Go(1, 2); end.",
     "\"Go\" takes 0 argument(s), 2 given"},
    {"AHostRoutineWithoutItsArgument", "program P; begin System.WriteLn; end.",
     "\"WriteLn\" takes 1 argument(s), 0 given"},
};

class Refusals : public testing::TestWithParam<TRefusalCase> {};

TEST_P(Refusals, NameTheProblem) {
  const std::string message = CompileError(GetParam().Source);
  EXPECT_NE(message.find("<COMPILER-ERROR>: "), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Compiler, Refusals, testing::ValuesIn(RefusalCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
}  // namespace Zorbel::Testing
