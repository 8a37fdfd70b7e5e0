// The order in which entities are compiled: once per pass, methods and statements on every call,
// units and types in their passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntityTestSupport.h"

namespace Zorbel::Testing {
namespace {

// Every TRecording instance appends here in call order, so each expectation reads as the sequence
// of WriteByteCode calls across the whole entity tree.
std::vector<std::string> compiled;

// Records every WriteByteCode by the entity's display name (or its label), then compiles the
// children (and writes nothing of its own).
template <typename TBase>
class TRecording : public TBase {
 public:
  using TBase::TBase;

  // The name is recorded before CompileEntities runs, so an entity's own entry always comes before
  // the entries of any child it compiles.
  void WriteByteCode(TZorbelScriptCompilerBase& ACompiler, Rtl::TStream* AByteCode) override {
    // Statements added with AddChild have no name, so tests give them a Label to tell them apart
    // in the record.
    compiled.push_back(Label.empty() ? this->GetEntityName() : Label);
    this->CompileEntities(ACompiler, AByteCode);
  }

  std::string Label;
};

using TRecordingVariable = TRecording<TZorbelScriptVariable>;
using TRecordingMethod = TRecording<TZorbelScriptMethod>;
using TRecordingStatement = TRecording<TZorbelScriptStatement>;

class CompileTest : public ::testing::Test {
 protected:
  // compiled is a namespace-scope global that outlives each test, so without this a test would see
  // the records left by earlier tests.
  void SetUp() override { compiled.clear(); }

  TTestParser parser;
  TTestCompiler compiler;
  // Built after parser because members are initialized in declaration order, and AddUnit needs the
  // parser it registers the unit with.
  TZorbelScriptUnit* unit = parser.AddUnit<TZorbelScriptUnit>("Main");
};

// The first check under a given compiler State returns false and marks the entity; later checks
// return true until NewPass gives the compiler a fresh GUID.
TEST_F(CompileTest, CheckCompilerStateIsATestAndSetOfThePass) {
  TZorbelScriptStatement statement(&parser, nullptr);
  EXPECT_FALSE(statement.CheckCompilerState(compiler));
  EXPECT_TRUE(statement.CheckCompilerState(compiler));
  compiler.NewPass();
  EXPECT_FALSE(statement.CheckCompilerState(compiler));
  EXPECT_TRUE(statement.CheckCompilerState(compiler));
}

// Direct Compile calls and the unit's Compile share the pass mark, so x is written once across all
// four calls and again only after NewPass.
TEST_F(CompileTest, AnEntityIsCompiledOncePerPass) {
  auto* variable = AddNamed<TRecordingVariable>(*unit, "x");
  variable->Compile(compiler, nullptr);
  variable->Compile(compiler, nullptr);
  unit->Compile(compiler, nullptr);
  unit->Compile(compiler, nullptr);
  EXPECT_EQ(compiled, (std::vector<std::string>{"x"}));
  compiler.NewPass();
  unit->Compile(compiler, nullptr);
  EXPECT_EQ(compiled, (std::vector<std::string>{"x", "x"}));
}

// Unlike variables, methods and statements are written on every Compile call, even several times
// within one pass.
TEST_F(CompileTest, MethodsAndStatementsAreWrittenOnEveryCall) {
  auto* method = AddNamed<TRecordingMethod>(*unit, "Run");
  auto* statement = AddChild<TRecordingStatement>(*method->Code());
  statement->Label = "stmt";
  method->Compile(compiler, nullptr);
  method->Compile(compiler, nullptr);
  statement->Compile(compiler, nullptr);
  statement->Compile(compiler, nullptr);
  EXPECT_EQ(compiled, (std::vector<std::string>{"Run", "Run", "stmt", "stmt"}));
}

// The unit writes its children in list order (Second, Global, First, main block), then only its
// methods, Second and First, a second time.
TEST_F(CompileTest, AUnitCompilesItsChildrenThenItsMethodsAgain) {
  AddNamed<TRecordingMethod>(*unit, "Second");
  AddNamed<TRecordingVariable>(*unit, "Global");
  AddNamed<TRecordingMethod>(*unit, "First");
  AddChild<TRecordingStatement>(*unit)->Label = "main block";
  unit->Compile(compiler, nullptr);
  EXPECT_EQ(compiled, (std::vector<std::string>{"Second", "Global", "First", "main block", "Second",
                                                "First"}));
}

// CompileMembers writes the field FSize and the constant Limit, then the methods Draw and Area,
// then the property Size; CompileMemberBodies then writes the methods again.
TEST_F(CompileTest, MembersCompileInThreePassesAndTheirBodiesAfterwards) {
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  auto addMember = [&](TZorbelScriptNameEntity* AMember) { type->AddMember(AMember); };
  addMember(AddNamed<TRecordingMethod>(*type, "Draw"));
  auto* property = AddNamed<TRecordingVariable>(*type, "Size");
  property->SetFlags({vfProperty});
  addMember(property);
  auto* field = AddNamed<TRecordingVariable>(*type, "FSize");
  field->SetFlags({vfField});
  addMember(field);
  addMember(AddNamed<TRecordingVariable>(*type, "Limit"));  // a constant
  addMember(AddNamed<TRecordingMethod>(*type, "Area"));

  type->CompileMembers(compiler, nullptr);
  type->CompileMemberBodies(compiler, nullptr);
  EXPECT_EQ(compiled,
            (std::vector<std::string>{"FSize", "Limit", "Draw", "Area", "Size", "Draw", "Area"}));
  // The passes of another compilation of the members skip what this pass compiled.
  compiled.clear();
  // The State is unchanged, so the variables and the property are skipped as already marked, while
  // each method is written again in both calls.
  type->CompileMembers(compiler, nullptr);
  type->CompileMemberBodies(compiler, nullptr);
  EXPECT_EQ(compiled, (std::vector<std::string>{"Draw", "Area", "Draw", "Area"}));
}

// The nested enum is rejected with a compiler exception that carries the enum's recorded position
// and its unit's name, lowercased here to main.
TEST_F(CompileTest, MembersOtherThanVariablesAndMethodsAreRefused) {
  auto* type = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  parser.Pos = TTokenPoint{9, 4};
  auto* nested = AddNamed<TZorbelScriptEnum>(*type, "TKind");
  type->AddMember(AddNamed<TRecordingMethod>(*type, "Draw"));
  type->AddMember(nested);
  try {
    type->CompileMembers(compiler, nullptr);
    FAIL() << "expected an error";
  } catch (const EZorbelScriptCompilerException& e) {
    EXPECT_EQ(e.Message(),
              "<COMPILER-ERROR>: main [Line: 4, Col: 9] - unsupported member entity type : "
              "variable and method only supported");
  }
  EXPECT_TRUE(compiled.empty());  // refused in the first pass, before any method
}

}  // namespace
}  // namespace Zorbel::Testing
