// Loading units: files on the search paths, the builder stack, positions and errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/parser/ParserTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel::Testing {
namespace {

// A unit holding one class with one method and its body. Tests write it to disk under different
// folders.
constexpr std::string_view ShapesUnit =
    "unit Shapes;\n"
    "interface\n"
    "type TShape = class\n"
    "  function Area: Integer;\n"
    "end;\n"
    "implementation\n"
    "function TShape.Area: Integer; begin Result := 0; end;\n"
    "end.\n";

// Each test gets a scratch folder named after the test, plus settings that the facade receives by
// pointer.
class UnitLoading : public testing::Test {
 protected:
  UnitLoading() : folder(testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // A facade whose search paths are the given subfolders of the scratch folder.
  std::unique_ptr<TZorbelScriptParserDelphi> Facade(std::initializer_list<const char*> AFolders) {
    // Search paths are appended in the order given, and they are not created on disk. Calling
    // Facade twice would add the paths to the same settings again.
    for (const char* sub : AFolders) settings.AddSearchPath(folder.Folder(sub));
    return std::make_unique<TZorbelScriptParserDelphi>(&settings);
  }

  TScratchFolder folder;
  TZorbelScriptParserSettings settings;
};

// The folder "first" is never written, so the lookup must pass over a missing folder and find
// Shapes.pas in "second".
TEST_F(UnitLoading, AUsedUnitIsFoundOnTheFirstSearchPathThatHoldsIt) {
  folder.Write("second/Shapes.pas", ShapesUnit);
  auto parser = Facade({"first", "second"});
  TZorbelScriptUnit* program = LoadText(*parser, "program P; uses Shapes; begin end.");
  ASSERT_NE(program, nullptr);
  TZorbelScriptCustomUnitEntity* shapes = parser->GetUnitEntity("shapes");
  ASSERT_NE(shapes, nullptr);
  EXPECT_NE(shapes->GetLocalType("TShape"), nullptr);
  // Registration order: the program registers at its heading, the units it uses after it.
  EXPECT_EQ(shapes->OrderIndex(), program->OrderIndex() + 1);
  // A null Current() once loading ends means the builder stack has been emptied.
  EXPECT_EQ(parser->Current(), nullptr);
}

// The file is MathUtils.pas but the script says "mathutils". The file is still found, and the unit
// is registered under its declared name.
TEST_F(UnitLoading, FileNamesMayDifferInLetterCase) {
  folder.Write("lib/MathUtils.pas", "unit MathUtils; interface implementation end.");
  auto parser = Facade({"lib"});
  EXPECT_NE(LoadText(*parser, "program P; uses mathutils; begin end."), nullptr);
  EXPECT_NE(parser->GetUnitEntity("MathUtils"), nullptr);
}

// No search paths are set. The full path returned by Write is read as given.
TEST_F(UnitLoading, LoadUnitFromFileReadsAGivenPathDirectly) {
  const std::string path = folder.Write("direct/Shapes.pas", ShapesUnit);
  TZorbelScriptParserDelphi parser;
  TZorbelScriptUnit* unit = parser.LoadUnitFromFile(path);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Name(), "Shapes");
}

// A direct load and a "uses" clause give the same message, so the unit name gets ".pas" appended
// before the search.
TEST_F(UnitLoading, AMissingUnitFileNamesTheFile) {
  auto parser = Facade({"first", "second"});
  EXPECT_EQ(ErrorMessageOf([&] { parser->LoadUnitFromFile("Foo.pas"); }),
            "file \"Foo.pas\" not found");
  EXPECT_EQ(ErrorMessageOf([&] { LoadText(*parser, "program P;\nuses Foo;\nbegin end."); }),
            "file \"Foo.pas\" not found");
  EXPECT_EQ(parser->ErrorPosition().File, "main.pas");
  EXPECT_EQ(parser->ErrorPosition().Pos.Y, 2);
}

// The syntax error sits inside Broken.pas. Position and file refer to that inner file, not to the
// program that used it. Afterwards, Current, CurrentFile and CurrentLine show that every pushed
// source was popped.
TEST_F(UnitLoading, AnErrorInAUsedUnitIsReportedAtItsPositionAndTheStackIsRestored) {
  const std::string broken = folder.Write("lib/Broken.pas",
                                          "unit Broken;\n"
                                          "interface\n"
                                          "type TThing = class\n"
                                          "  procedure Go(;\n"
                                          "end;\n"
                                          "implementation end.");
  auto parser = Facade({"lib"});
  const std::string message =
      ErrorMessageOf([&] { LoadText(*parser, "program P;\nuses Broken;\nbegin end."); });
  EXPECT_NE(message.find("[Line: 5, Col: 1]"), std::string::npos) << message;
  // Write returned the full path, and the error position records that full path.
  EXPECT_EQ(parser->ErrorPosition().File, broken);
  EXPECT_EQ(parser->ErrorPosition().Pos.Y, 5);
  EXPECT_EQ(parser->Current(), nullptr);
  EXPECT_EQ(parser->CurrentFile(), "");
  EXPECT_EQ(parser->CurrentLine(), 0);
  // The facade still loads.
  EXPECT_NE(LoadText(*parser, "unit Fine; interface implementation end.", "fine.pas"), nullptr);
}

// File and position are empty before a load and again after it. They only hold values while a text
// is being read.
TEST_F(UnitLoading, PositionsAreEmptyBetweenLoadsAndFollowTheInnermostSource) {
  TZorbelScriptParserDelphi parser;
  EXPECT_EQ(parser.CurrentFile(), "");
  EXPECT_EQ(parser.CurrentCharPos().X, 0);
  EXPECT_EQ(parser.CurrentCharPos().Y, 0);
  LoadText(parser, "program P;\nprocedure Go; begin end;\nbegin Go; end.");
  EXPECT_EQ(parser.CurrentFile(), "");
  EXPECT_EQ(parser.CurrentCharPos().Y, 0);
  // Entities record where they were read.
  TZorbelScriptCustomUnitEntity* program = parser.GetUnitEntity("program");
  ASSERT_NE(program, nullptr);
  const TZorbelScriptValuable* go = program->GetValue("Go", false);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->CodePos().Y, 2);
}

// Each unit uses the next, and C closes the ring back to A. The message lists the chain from the
// first unit until it repeats.
TEST_F(UnitLoading, UnitsThatUseEachOtherAreACircularReference) {
  folder.Write("lib/A.pas", "unit A; interface uses B; implementation end.");
  folder.Write("lib/B.pas", "unit B; interface uses C; implementation end.");
  folder.Write("lib/C.pas", "unit C; interface uses A; implementation end.");
  auto parser = Facade({"lib"});
  const std::string message =
      ErrorMessageOf([&] { LoadText(*parser, "program P; uses A; begin end."); });
  EXPECT_NE(message.find("circular unit reference: A -> B -> C -> A"), std::string::npos)
      << message;
  EXPECT_EQ(parser->Current(), nullptr);
}

// A unit that names itself in its uses clause loads without a circular-reference error.
TEST_F(UnitLoading, AUnitMayNameItselfAndUnitsNestOnlySoDeep) {
  folder.Write("lib/Self.pas", "unit Self; interface uses Self; implementation end.");
  // U0 uses U1 uses U2 ... each a new file.
  for (int i = 0; i <= TZorbelScriptParserDelphi::MaxUnitNesting; ++i) {
    folder.Write("deep/U" + std::to_string(i) + ".pas",
                 "unit U" + std::to_string(i) + "; interface uses U" + std::to_string(i + 1) +
                     "; implementation end.");
  }
  auto parser = Facade({"lib", "deep"});
  EXPECT_NE(LoadText(*parser, "unit Main; interface uses Self; implementation end."), nullptr);
  const std::string message =
      ErrorMessageOf([&] { LoadText(*parser, "program Q; uses U0; begin end.", "q.pas"); });
  // The message is matched with the literal 32, so that text must agree with MaxUnitNesting.
  EXPECT_NE(message.find("units nested deeper than 32 levels"), std::string::npos) << message;
  EXPECT_EQ(parser->Current(), nullptr);
}

// The directive goes into the settings before Facade constructs the parser, so the {$IFDEF FANCY}
// branch is compiled and Fancy exists.
TEST_F(UnitLoading, TheEngineDirectivesAreDefinedForEveryText) {
  settings.AddCompilerDirective("FANCY");
  auto parser = Facade({});
  TZorbelScriptUnit* program = LoadText(*parser,
                                        "program P;\n"
                                        "{$IFDEF FANCY} procedure Fancy; begin end; {$ENDIF}\n"
                                        "begin end.");
  EXPECT_NE(program->GetValue("Fancy", false), nullptr);
}

}  // namespace
}  // namespace Zorbel::Testing
