// The corpus of valid sources: every file parses to its end without a message, and together they
// exercise every kind of declaration and statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "tests/grammar/GrammarTestSupport.h"

namespace Zorbel {
namespace {

// Lists the .pas files directly inside the valid-sources fixture folder. directory_iterator does
// not descend into subfolders, and it throws filesystem_error if the folder cannot be opened,
// which fails the calling test.
std::vector<std::filesystem::path> ValidSources() {
  std::vector<std::filesystem::path> files;
  // ZORBEL_TEST_FIXTURES must expand to a string literal, since it is joined to "/grammar/valid"
  // by adjacent-literal concatenation.
  for (const auto& entry :
       std::filesystem::directory_iterator(ZORBEL_TEST_FIXTURES "/grammar/valid"))
    if (entry.path().extension() == ".pas") files.push_back(entry.path());
  // directory_iterator gives no fixed order, so sorting makes the files run, and their failures
  // appear, in the same order on every run and platform.
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the whole file into one string, which Testing::Parse then takes as the source text.
std::string ReadFile(const std::filesystem::path& APath) {
  // Binary mode keeps the bytes as they are, with no line-ending translation, so the parser sees
  // exactly what the fixture holds.
  std::ifstream in(APath, std::ios::binary);
  // Copies from the stream buffer up to end of file, with the default-constructed iterator as the
  // end marker.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records the name of every rule below that runs.
class TRuleCoverage : public TqpSimplePasPar {
 public:
  // A set, so a rule reached many times, in one file or several, counts once.
  std::set<std::string> Seen;

 protected:
// Each use overrides one rule and records its name before delegating, so a rule counts as reached
// as soon as it starts, even if it later reports an error.
#define ZORBEL_RECORD(Rule)  \
  void Rule() override {     \
    Seen.insert(#Rule);      \
    TqpSimplePasPar::Rule(); \
  }
  // This list and the expected list in CoverEveryDeclarationAndStatement must name the same rules.
  // A rule left out here never enters Seen, so expecting it would always fail; a rule left out
  // there is recorded but never checked.
  ZORBEL_RECORD(ProgramFile)
  ZORBEL_RECORD(UnitFile)
  ZORBEL_RECORD(LibraryFile)
  ZORBEL_RECORD(PackageFile)
  ZORBEL_RECORD(IncludeFile)
  ZORBEL_RECORD(MainUsesClause)
  ZORBEL_RECORD(UsesClause)
  ZORBEL_RECORD(RequiresClause)
  ZORBEL_RECORD(ContainsClause)
  ZORBEL_RECORD(InitializationSection)
  ZORBEL_RECORD(FinalizationSection)
  ZORBEL_RECORD(LabelDeclarationSection)
  ZORBEL_RECORD(ExportsClause)
  ZORBEL_RECORD(ConstSection)
  ZORBEL_RECORD(ResourceDeclaration)
  ZORBEL_RECORD(ConstantColon)
  ZORBEL_RECORD(ConstantEqual)
  ZORBEL_RECORD(RecordConstant)
  ZORBEL_RECORD(ArrayConstant)
  ZORBEL_RECORD(VarSection)
  ZORBEL_RECORD(VarAbsolute)
  ZORBEL_RECORD(VarEqual)
  ZORBEL_RECORD(TypeSection)
  ZORBEL_RECORD(ClassType)
  ZORBEL_RECORD(ClassForward)
  ZORBEL_RECORD(ClassReferenceType)
  ZORBEL_RECORD(ClassHelper)
  ZORBEL_RECORD(ClassField)
  ZORBEL_RECORD(ClassProperty)
  ZORBEL_RECORD(ClassMethodResolution)
  ZORBEL_RECORD(ClassFunctionHeading)
  ZORBEL_RECORD(ClassProcedureHeading)
  ZORBEL_RECORD(ConstructorHeading)
  ZORBEL_RECORD(DestructorHeading)
  ZORBEL_RECORD(VisibilityStrictPrivate)
  ZORBEL_RECORD(VisibilityStrictProtected)
  ZORBEL_RECORD(VisibilityPublished)
  ZORBEL_RECORD(IndexSpecifier)
  ZORBEL_RECORD(StorageStored)
  ZORBEL_RECORD(StorageDefault)
  ZORBEL_RECORD(StorageNoDefault)
  ZORBEL_RECORD(PropertyDefault)
  ZORBEL_RECORD(InterfaceType)
  ZORBEL_RECORD(InterfaceForward)
  ZORBEL_RECORD(DispInterfaceForward)
  ZORBEL_RECORD(InterfaceGUID)
  ZORBEL_RECORD(DispIDSpecifier)
  ZORBEL_RECORD(RecordType)
  ZORBEL_RECORD(VariantSection)
  ZORBEL_RECORD(ObjectType)
  ZORBEL_RECORD(ObjectForward)
  ZORBEL_RECORD(ObjectProperty)
  ZORBEL_RECORD(EnumeratedType)
  ZORBEL_RECORD(SetType)
  ZORBEL_RECORD(SubrangeType)
  ZORBEL_RECORD(ArrayType)
  ZORBEL_RECORD(PointerType)
  ZORBEL_RECORD(ProceduralType)
  ZORBEL_RECORD(ProceduralDirectiveOf)
  ZORBEL_RECORD(ReferenceToType)
  ZORBEL_RECORD(FileType)
  ZORBEL_RECORD(StringType)
  ZORBEL_RECORD(TypeOfType)
  ZORBEL_RECORD(StrongTypeKeyword)
  ZORBEL_RECORD(TypeParams)
  ZORBEL_RECORD(Constraint)
  ZORBEL_RECORD(TypeArgs)
  ZORBEL_RECORD(CustomAttributes)
  ZORBEL_RECORD(NamedArgument)
  ZORBEL_RECORD(ProcedureMethodDeclaration)
  ZORBEL_RECORD(FunctionMethodDeclaration)
  ZORBEL_RECORD(ExportedHeading)
  ZORBEL_RECORD(ForwardDeclaration)
  ZORBEL_RECORD(ExternalDirective)
  ZORBEL_RECORD(ConstParameter)
  ZORBEL_RECORD(VarParameter)
  ZORBEL_RECORD(OutParameter)
  ZORBEL_RECORD(AnonymousMethod)
  ZORBEL_RECORD(CompoundStatement)
  ZORBEL_RECORD(IfStatement)
  ZORBEL_RECORD(ElseStatement)
  ZORBEL_RECORD(CaseStatement)
  ZORBEL_RECORD(CaseLabelUpper)
  ZORBEL_RECORD(CaseElseStatement)
  ZORBEL_RECORD(ForTo)
  ZORBEL_RECORD(ForDownto)
  ZORBEL_RECORD(ForIn)
  ZORBEL_RECORD(InlineVarDeclaration)
  ZORBEL_RECORD(WhileStatement)
  ZORBEL_RECORD(RepeatStatement)
  ZORBEL_RECORD(WithStatement)
  ZORBEL_RECORD(TryStatement)
  ZORBEL_RECORD(ExceptionHandler)
  ZORBEL_RECORD(ExceptionVariable)
  ZORBEL_RECORD(ExceptionBlockElseBranch)
  ZORBEL_RECORD(FinallyBlock)
  ZORBEL_RECORD(RaiseStatement)
  ZORBEL_RECORD(AtExpression)
  ZORBEL_RECORD(GotoStatement)
  ZORBEL_RECORD(LabeledStatement)
  ZORBEL_RECORD(InheritedStatement)
  ZORBEL_RECORD(AsmStatement)
  ZORBEL_RECORD(InlineStatement)
  ZORBEL_RECORD(InlineVarSection)
  ZORBEL_RECORD(InlineConstSection)
  ZORBEL_RECORD(ExitStatement)
  ZORBEL_RECORD(HaltStatement)
  ZORBEL_RECORD(EmptyStatement)
  ZORBEL_RECORD(SetConstructor)
  ZORBEL_RECORD(IndexOp)
  ZORBEL_RECORD(AddressOp)
  ZORBEL_RECORD(PointerSymbol)
  ZORBEL_RECORD(NotOp)
  ZORBEL_RECORD(UnaryMinus)
  ZORBEL_RECORD(NilToken)
  ZORBEL_RECORD(AsOp)
  ZORBEL_RECORD(FormatExpression)
#undef ZORBEL_RECORD
};

// Every fixture must produce no message and leave the lexer on the end of the text. This test
// checks each file on its own, while the coverage test below checks the corpus as a whole.
TEST(ValidSources, ParseToTheEndWithoutMessages) {
  const auto files = ValidSources();
  // Prevents a pass with nothing tested, as when the folder holds no .pas file.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    // The one-argument Parse builds a new parser for each file, so no defines or lexer state carry
    // over from the previous file.
    const Testing::TParseOutcome outcome = Testing::Parse(ReadFile(file));
    // The filename names the failing fixture in the output.
    EXPECT_EQ(outcome.Problem, std::nullopt) << file.filename();
    // Checked apart from the problem, because a run can end without any message while the lexer
    // still stands short of the end of the text.
    EXPECT_TRUE(outcome.ReachedEnd) << file.filename();
  }
}

// Each recorded rule stands for a kind of declaration or statement; the corpus must reach all.
TEST(ValidSources, CoverEveryDeclarationAndStatement) {
  // The union of the rules reached by all files; a rule needs only one file to reach it.
  std::set<std::string> seen;
  for (const auto& file : ValidSources()) {
    // A fresh recorder for each file, so each parse starts from a parser untouched by the previous
    // one.
    TRuleCoverage parser;
    // The outcome is ignored here, since clean parsing is the previous test's check. A file that
    // stops at a message still adds the rules it reached before stopping.
    Testing::Parse(parser, ReadFile(file));
    // Merges this file's rules into the union; names already present are kept once.
    seen.insert(parser.Seen.begin(), parser.Seen.end());
  }
  // The same names as the ZORBEL_RECORD list above, one per overridden rule, each standing for a
  // kind of file, section, declaration, type, statement or expression form.
  const std::vector<std::string> expected{"ProgramFile",
                                          "UnitFile",
                                          "LibraryFile",
                                          "PackageFile",
                                          "IncludeFile",
                                          "MainUsesClause",
                                          "UsesClause",
                                          "RequiresClause",
                                          "ContainsClause",
                                          "InitializationSection",
                                          "FinalizationSection",
                                          "LabelDeclarationSection",
                                          "ExportsClause",
                                          "ConstSection",
                                          "ResourceDeclaration",
                                          "ConstantColon",
                                          "ConstantEqual",
                                          "RecordConstant",
                                          "ArrayConstant",
                                          "VarSection",
                                          "VarAbsolute",
                                          "VarEqual",
                                          "TypeSection",
                                          "ClassType",
                                          "ClassForward",
                                          "ClassReferenceType",
                                          "ClassHelper",
                                          "ClassField",
                                          "ClassProperty",
                                          "ClassMethodResolution",
                                          "ClassFunctionHeading",
                                          "ClassProcedureHeading",
                                          "ConstructorHeading",
                                          "DestructorHeading",
                                          "VisibilityStrictPrivate",
                                          "VisibilityStrictProtected",
                                          "VisibilityPublished",
                                          "IndexSpecifier",
                                          "StorageStored",
                                          "StorageDefault",
                                          "StorageNoDefault",
                                          "PropertyDefault",
                                          "InterfaceType",
                                          "InterfaceForward",
                                          "DispInterfaceForward",
                                          "InterfaceGUID",
                                          "DispIDSpecifier",
                                          "RecordType",
                                          "VariantSection",
                                          "ObjectType",
                                          "ObjectForward",
                                          "ObjectProperty",
                                          "EnumeratedType",
                                          "SetType",
                                          "SubrangeType",
                                          "ArrayType",
                                          "PointerType",
                                          "ProceduralType",
                                          "ProceduralDirectiveOf",
                                          "ReferenceToType",
                                          "FileType",
                                          "StringType",
                                          "TypeOfType",
                                          "StrongTypeKeyword",
                                          "TypeParams",
                                          "Constraint",
                                          "TypeArgs",
                                          "CustomAttributes",
                                          "NamedArgument",
                                          "ProcedureMethodDeclaration",
                                          "FunctionMethodDeclaration",
                                          "ExportedHeading",
                                          "ForwardDeclaration",
                                          "ExternalDirective",
                                          "ConstParameter",
                                          "VarParameter",
                                          "OutParameter",
                                          "AnonymousMethod",
                                          "CompoundStatement",
                                          "IfStatement",
                                          "ElseStatement",
                                          "CaseStatement",
                                          "CaseLabelUpper",
                                          "CaseElseStatement",
                                          "ForTo",
                                          "ForDownto",
                                          "ForIn",
                                          "InlineVarDeclaration",
                                          "WhileStatement",
                                          "RepeatStatement",
                                          "WithStatement",
                                          "TryStatement",
                                          "ExceptionHandler",
                                          "ExceptionVariable",
                                          "ExceptionBlockElseBranch",
                                          "FinallyBlock",
                                          "RaiseStatement",
                                          "AtExpression",
                                          "GotoStatement",
                                          "LabeledStatement",
                                          "InheritedStatement",
                                          "AsmStatement",
                                          "InlineStatement",
                                          "InlineVarSection",
                                          "InlineConstSection",
                                          "ExitStatement",
                                          "HaltStatement",
                                          "EmptyStatement",
                                          "SetConstructor",
                                          "IndexOp",
                                          "AddressOp",
                                          "PointerSymbol",
                                          "NotOp",
                                          "UnaryMinus",
                                          "NilToken",
                                          "AsOp",
                                          "FormatExpression"};
  // For a set, count is 0 or 1, and each absent rule fails with its own name. No check for extra
  // names is needed, because only the recorded rules can ever enter seen.
  for (const std::string& rule : expected) EXPECT_TRUE(seen.count(rule)) << rule;
}

}  // namespace
}  // namespace Zorbel
