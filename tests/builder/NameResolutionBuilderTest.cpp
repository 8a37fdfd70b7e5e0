// Where a name resolves when it is written inside an argument list, an index or a property's
// accessor. Every case writes a name that is declared twice: once in the scope the name is
// written in, and once as a member of a type close by (the receiver of a call, the indexed
// value, the property's type). The bindings tell which declaration the builder chose.
#include <gtest/gtest.h>

#include <vector>

#include "BuilderTestSupport.h"
#include "rtl/text/Format.h"

namespace Zorbel::Testing {
namespace {

// TNode's members share their names with the parameters and locals of the routines below; the
// statement under test goes into the body of one of the three routines.
constexpr const char* Prelude = R"(program Names;
type
  TNode = class
  public
    Next: TNode;
    Value, a, i, j: Integer;
    Items: array of Integer;
    function Twice(AValue: Integer): Integer;
    procedure SetValue(AValue: Integer);
    procedure Copy(Value: Integer); virtual;
  end;
  TLeaf = class(TNode)
  public
    procedure Copy(Value: Integer); override;
  end;
procedure TNode.Copy(Value: Integer);
begin
  %s
end;
procedure TLeaf.Copy(Value: Integer);
begin
  %s
end;
procedure Run(Value, a, i, j: Integer; n: TNode; s: String; m: array of array of Integer;
  c: TComponent);
var
  x, Next: Integer;
  ok: Boolean;
begin
  %s
end;
begin
end.
)";

// Selects which of three routines in Prelude receives the statement under test; the fixture builds
// the whole program with that statement in that routine's body and empty bodies elsewhere.
// ExpectResolutions runs a table of cases, comparing the ExpressionShape of the first statement
// with the expected tree. It also compares the Bindings rendering with the qualified names of the
// declarations each reference was bound to, in source order. A case that builds nothing or throws
// is reported as a failure, and the table goes on. The property test instead builds a small type
// section per case and checks which members the accessors point to.
enum TRoutine { InRun, InNodeCopy, InLeafCopy };

// Name is the trace label. Bindings lists, separated by spaces, the qualified name of each
// reference's declaration, e.g. Run.Value for Run's parameter and TNode.Twice for the method.
struct TResolutionCase {
  const char* Name;
  TRoutine Routine;
  const char* Statement;
  const char* Shape;
  const char* Bindings;
};

class NameResolutionBuilderTest : public ::testing::Test {
 protected:
  // The first statement of ARoutine's body, built from AStatement; none when the body is empty.
  const TZorbelScriptEntity* BuildStatement(TRoutine ARoutine, const std::string& AStatement) {
    Facade = std::make_unique<TBuilderFacade>();
    // Only the routine named by ARoutine gets AStatement; the other two placeholders get an empty
    // body.
    const auto body = [&](TRoutine AIn) { return AIn == ARoutine ? AStatement : std::string(); };
    TZorbelScriptCustomUnitEntity* program =
        Facade->Build(Rtl::Format(Prelude, body(InNodeCopy), body(InLeafCopy), body(InRun)));
    const TZorbelScriptMethod* routine = Routine(program, ARoutine);
    // A missing routine or an empty body gives nullptr, which ExpectResolutions reports as no
    // statement built.
    if (routine == nullptr || routine->Code()->EntityCount() == 0) return nullptr;
    return routine->Code()->Entity(0);
  }
  static const TZorbelScriptMethod* Routine(TZorbelScriptCustomUnitEntity* AProgram,
                                            TRoutine ARoutine) {
    // Run is looked up at program level; each Copy method is looked up as a member of its class,
    // chosen by ARoutine.
    if (ARoutine == InRun) return Child<TZorbelScriptMethod>(AProgram, "Run");
    auto* type = Child<TZorbelScriptClass>(AProgram, ARoutine == InNodeCopy ? "TNode" : "TLeaf");
    return type != nullptr ? dynamic_cast<TZorbelScriptMethod*>(type->GetMember("Copy")) : nullptr;
  }
  void ExpectResolutions(const std::vector<TResolutionCase>& ACases) {
    for (const TResolutionCase& c : ACases) {
      SCOPED_TRACE(c.Name);
      // The catch keeps one case that fails to build from stopping the rest of the table.
      try {
        const TZorbelScriptEntity* statement = BuildStatement(c.Routine, c.Statement);
        if (statement == nullptr) {
          ADD_FAILURE() << "no statement built";
          continue;
        }
        EXPECT_EQ(ExpressionShape(statement), c.Shape);
        // Bindings catches a wrong binding even when the shape looks right, since the shape shows
        // only the name written, not which declaration it means.
        EXPECT_EQ(Bindings(statement), c.Bindings);
      } catch (const Rtl::Exception& error) {
        ADD_FAILURE() << error.Message();
      }
    }
  }

  std::unique_ptr<TBuilderFacade> Facade;
};

TEST_F(NameResolutionBuilderTest, ArgumentsOfAMemberCallResolveInTheCallingScope) {
  // Each argument names something TNode also declares, so a lookup inside the receiver's class
  // would bind it to TNode's member; the expected Run.* and Copy.Value entries require the calling
  // scope. In the inherited case the call is wrapped in INHERITED with the ancestor TNode, bound
  // as Names.TNode.
  ExpectResolutions({
      {"a parameter named like a field of the receiver's class is the parameter", InRun,
       "x := n.Twice(Value)", "ASGN(@x,DOT(@n,@Twice[@Value]))",
       "Run.x Run.n TNode.Twice Run.Value"},
      {"a local named like a field of the receiver's class is the local", InRun,
       "x := n.Twice(Next)", "ASGN(@x,DOT(@n,@Twice[@Next]))", "Run.x Run.n TNode.Twice Run.Next"},
      {"a name behind an operator in an argument is the parameter", InRun,
       "x := n.Twice(1 + Value)", "ASGN(@x,DOT(@n,@Twice[ADD(1,@Value)]))",
       "Run.x Run.n TNode.Twice Run.Value"},
      {"an argument of a call at the end of a chain is the parameter", InRun,
       "x := n.Next.Twice(Value)", "ASGN(@x,DOT(DOT(@n,@Next),@Twice[@Value]))",
       "Run.x Run.n TNode.Next TNode.Twice Run.Value"},
      {"an argument of a call inside an argument is the parameter", InRun,
       "x := n.Twice(n.Twice(Value))", "ASGN(@x,DOT(@n,@Twice[DOT(@n,@Twice[@Value])]))",
       "Run.x Run.n TNode.Twice Run.n TNode.Twice Run.Value"},
      {"a member access inside an argument still names the member", InRun, "x := n.Twice(n.Value)",
       "ASGN(@x,DOT(@n,@Twice[DOT(@n,@Value)]))", "Run.x Run.n TNode.Twice Run.n TNode.Value"},
      {"inside a method the argument is the method's parameter, not the receiver's field",
       InNodeCopy, "Next.SetValue(Value)", "DOT(@Next,@SetValue[@Value])",
       "TNode.Next TNode.SetValue Copy.Value"},
      {"an argument of an inherited call is the parameter, not the ancestor's field", InLeafCopy,
       "inherited Copy(Value)", "INHERITED(@TNode,Statement(@Copy[@Value]))",
       "Names.TNode TNode.Copy Copy.Value"},
  });
}

TEST_F(NameResolutionBuilderTest, IndexesResolveInTheSurroundingScopeWhateverIsIndexed) {
  // The indexed value varies: a String, a nested array, the TComponent parameter c, or TNode's
  // Items. For Items the class also has fields i and j, and the index must still bind to Run.i and
  // Run.j.
  ExpectResolutions({
      {"text is indexed by a parameter", InRun, "ok := s[a] = 'x'",
       "ASGN(@ok,EQ(ATIDX(@s,@a),'x'))", "Run.ok Run.s Run.a"},
      {"a nested array is indexed by parameters", InRun, "x := m[i][j]",
       "ASGN(@x,ATIDX(ATIDX(@m,@i),@j))", "Run.x Run.m Run.i Run.j"},
      {"a host object is indexed by a parameter", InRun, "x := c[i]", "ASGN(@x,ATIDX(@c,@i))",
       "Run.x Run.c Run.i"},
      {"an array field is indexed by the parameter, not by the field of its class", InRun,
       "x := n.Items[i + j]", "ASGN(@x,DOT(@n,ATIDX(@Items,ADD(@i,@j))))",
       "Run.x Run.n TNode.Items Run.i Run.j"},
      {"inside a method another object's array is indexed by the method's parameter", InNodeCopy,
       "Next.Items[Value] := 1", "ASGN(DOT(@Next,ATIDX(@Items,@Value)),1)",
       "TNode.Next TNode.Items Copy.Value"},
      {"a call inside an index takes its argument from the routine", InRun, "x := m[n.Twice(i)][j]",
       "ASGN(@x,ATIDX(ATIDX(@m,DOT(@n,@Twice[@i])),@j))",
       "Run.x Run.m Run.n TNode.Twice Run.i Run.j"},
  });
}

TEST_F(NameResolutionBuilderTest, PropertyAccessorsAreMembersOfTheDeclaringType) {
  const struct {
    const char* Name;
    const char* Types;
    const char* Declaring;
    const char* Reader;
    const char* Writer;
  } cases[]{
      {"a field named like a field of the property's type", R"(
  TB = class FValue: Integer; end;
  TA = class FValue: TB; property Value: TB read FValue write FValue; end;)",
       "TA", "TA.FValue", "TA.FValue"},
      {"methods named like methods of the property's type", R"(
  TB = class function GetValue: Integer; procedure SetValue(v: Integer); end;
  TA = class function GetValue: TB; procedure SetValue(v: TB);
    property Value: TB read GetValue write SetValue; end;)",
       "TA", "TA.GetValue", "TA.SetValue"},
      {"a field inherited from the declaring class's ancestor", R"(
  TB = class FValue: Integer; end;
  TBase = class FValue: TB; end;
  TA = class(TBase) property Value: TB read FValue; end;)",
       "TA", "TBase.FValue", "none"},
      {"a method of an interface", R"(
  TB = class function GetValue: Integer; end;
  IA = interface function GetValue: TB; property Value: TB read GetValue; end;)",
       "IA", "IA.GetValue", "none"},
  };
  // Each case declares TB with a member named like the accessor, so binding inside the property's
  // type instead of the declaring type would give TB.* rather than the expected names. In the
  // third case the reader binds to TBase.FValue, inherited by TA.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A local facade is enough here, because everything the case checks is read within this
    // iteration.
    TBuilderFacade facade;
    TZorbelScriptCustomUnitEntity* program =
        facade.Build(Rtl::Format("program P;\ntype%s\nbegin\nend.", c.Types));
    // Child is asked for a TZorbelScriptCallable, so both the classes and the interface IA are
    // found by name.
    auto* declaring = Child<TZorbelScriptCallable>(program, c.Declaring);
    ASSERT_NE(declaring, nullptr);
    auto* property = dynamic_cast<TZorbelScriptVariable*>(declaring->GetMember("Value"));
    ASSERT_NE(property, nullptr);
    // A property with no write clause has no write accessor; the lambda turns that into nullptr,
    // which QualifiedName renders as none in the expected values.
    const auto source = [](const TZorbelScriptReference* AAccessor) {
      return AAccessor != nullptr ? AAccessor->Source() : nullptr;
    };
    EXPECT_EQ(QualifiedName(source(property->GetReadAccessor())), c.Reader);
    EXPECT_EQ(QualifiedName(source(property->GetWriteAccessor())), c.Writer);
  }
}

}  // namespace
}  // namespace Zorbel::Testing
