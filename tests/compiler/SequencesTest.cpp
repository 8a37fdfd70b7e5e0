// The instruction sequences the compiler lays down for statements and expressions.
#include <gtest/gtest.h>

#include <regex>

#include "tests/compiler/CompilerTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel::Testing {
namespace {

// Compiled once for the whole suite, with each procedure holding the statements of one listing.
// Locals take slots in declaration order: in Assign, x is slot 0, a slot 1 and b slot 2, and the
// listing pushes b before a.
constexpr std::string_view Program = R"(program Seq;
type
  TColor = (Red, Green = 5, Blue);
function Foo(A, B: Integer): Integer;
begin
  Result := A + B;
end;
procedure Assign;
var x, a, b: Integer;
begin
  x := a + b;
end;
procedure Indexed;
var a: array of Integer; i, v, y: Integer;
begin
  a[i] := v;
  y := a[i];
end;
procedure Member;
var c: TColor;
begin
  c := TColor.Red;
end;
procedure Call;
var r: Integer;
begin
  r := Foo(1, 2);
end;
procedure Loop;
var i, s: Integer;
begin
  for i := 1 to 3 do
    s := s + i;
end;
procedure BreakIn;
var c, d: Boolean;
begin
  while c do
  begin
    if d then
      break;
  end;
end;
procedure IfOnly;
var c: Boolean; x: Integer;
begin
  if c then
    x := 1;
end;
procedure CaseTwo;
var s, x: Integer;
begin
  case s of
    1, 2: x := 10;
    3: x := 30;
  end;
end;
procedure TryParts;
var x: Integer;
begin
  try
    x := 1;
  except
    x := 2;
  end;
  try
    x := 3;
  finally
    x := 4;
  end;
end;
procedure Chain;
var x, a, b, c, d: Integer;
begin
  x := a - b * c - d + (a - d);
end;
begin
end.
)";

// A listing's offsets follow from the instruction sizes. In these listings a stack access takes 5
// bytes, PUSH of an Int32 takes 6, a jump 9 and GET_METHOD 14, while opcodes with no operands take
// 1, so 0000, 0005, 0010, 0011 in Assign.
struct TSequenceCase {
  const char* Name;
  const char* Routine;
  const char* Listing;
};

// The listings as the disassembler prints them, with the operand names it adds left out.
const TSequenceCase SequenceCases[] = {
    {"AnAssignmentPushesTheValueThenStoresIntoTheLocal", "Assign",
     R"(0000  ZS_BC_GET_STACKVALUE      slot 2
0005  ZS_BC_GET_STACKVALUE      slot 1
0010  ZS_BC_ADD
0011  ZS_BC_SET_STACKVALUE      slot 0
)"},
    {"AnIndexedStoreWritesValueIndexArrayAndAnIndexedReadReadsBeforeTheStore", "Indexed",
     R"(0000  ZS_BC_GET_STACKVALUE      slot 2
0005  ZS_BC_GET_STACKVALUE      slot 1
0010  ZS_BC_GET_STACKVALUE      slot 0
0015  ZS_BC_WRITE_ACC_ARR
0016  ZS_BC_GET_STACKVALUE      slot 1
0021  ZS_BC_GET_STACKVALUE      slot 0
0026  ZS_BC_READ_ACC_ARR
0027  ZS_BC_SET_STACKVALUE      slot 3
)"},
    {"AnEnumerationValueThroughItsTypeIsOnlyItsPush", "Member",
     R"(0000  ZS_BC_PUSH                Int32 0
0006  ZS_BC_SET_STACKVALUE      slot 0
)"},
    {"AUnitCallPushesItsArgumentsThenTheRoutineAndCalls", "Call",
     R"(0000  ZS_BC_PUSH                Int32 1
0006  ZS_BC_PUSH                Int32 2
0012  ZS_BC_GET_METHOD          routine 0, unit 0, type -1, method 1
0026  ZS_BC_CALL
0027  ZS_BC_SET_STACKVALUE      slot 0
)"},
    {"AForLoopTestsAtTheTopAndStepsAtTheBottom", "Loop",
     R"(0000  ZS_BC_FOR_LOOP
0001  ZS_BC_PUSH                Int32 1
0007  ZS_BC_SET_STACKVALUE      slot 0
0012  ZS_BC_PUSH                Int32 3
0018  ZS_BC_GET_STACKVALUE      slot 0
0023  ZS_BC_LEQ
0024  ZS_BC_JUMP_ON_ZERO        -> 0064
0033  ZS_BC_GET_STACKVALUE      slot 0
0038  ZS_BC_GET_STACKVALUE      slot 1
0043  ZS_BC_ADD
0044  ZS_BC_SET_STACKVALUE      slot 1
0049  ZS_BC_INC                 kind 0, slot 0
0055  ZS_BC_JUMP                -> 0012
0064  ZS_BC_DELIM
)"},
    {"ABreakJumpsToTheDelimOfItsLoop", "BreakIn",
     R"(0000  ZS_BC_WHILE_LOOP
0001  ZS_BC_GET_STACKVALUE      slot 0
0006  ZS_BC_JUMP_ON_ZERO        -> 0057
0015  ZS_BC_GET_STACKVALUE      slot 1
0020  ZS_BC_JUMP_ON_NOTZERO     -> 0038
0029  ZS_BC_JUMP                -> 0047
0038  ZS_BC_JUMP                -> 0057
0047  ZS_BC_DELIM
0048  ZS_BC_JUMP                -> 0001
0057  ZS_BC_DELIM
)"},
    {"AnIfWithoutElseJumpsOverTheThenCodeToTheEnd", "IfOnly",
     R"(0000  ZS_BC_GET_STACKVALUE      slot 0
0005  ZS_BC_JUMP_ON_NOTZERO     -> 0023
0014  ZS_BC_JUMP                -> 0034
0023  ZS_BC_PUSH                Int32 1
0029  ZS_BC_SET_STACKVALUE      slot 1
0034  ZS_BC_DELIM
)"},
    {"TwoLabelsOfOneBranchBothJumpToItsStatement", "CaseTwo",
     R"(0000  ZS_BC_CASE
0001  ZS_BC_GET_STACKVALUE      slot 0
0006  ZS_BC_COPYTOP
0007  ZS_BC_PUSH                Int32 1
0013  ZS_BC_EQ
0014  ZS_BC_JUMP_ON_NOTZERO     -> 0066
0023  ZS_BC_COPYTOP
0024  ZS_BC_PUSH                Int32 2
0030  ZS_BC_EQ
0031  ZS_BC_JUMP_ON_NOTZERO     -> 0066
0040  ZS_BC_COPYTOP
0041  ZS_BC_PUSH                Int32 3
0047  ZS_BC_EQ
0048  ZS_BC_JUMP_ON_NOTZERO     -> 0086
0057  ZS_BC_JUMP                -> 0106
0066  ZS_BC_PUSH                Int32 10
0072  ZS_BC_SET_STACKVALUE      slot 1
0077  ZS_BC_JUMP                -> 0106
0086  ZS_BC_PUSH                Int32 30
0092  ZS_BC_SET_STACKVALUE      slot 1
0097  ZS_BC_JUMP                -> 0106
0106  ZS_BC_DELIM
0107  ZS_BC_POP
)"},
    {"TheExceptAndFinallyPartsFollowTheirMarkers", "TryParts",
     R"(0000  ZS_BC_TRY
0001  ZS_BC_JUMP                -> 0037
0010  ZS_BC_JUMP                -> 0058
0019  ZS_BC_JUMP                -> 0048
0028  ZS_BC_JUMP                -> 0079
0037  ZS_BC_PUSH                Int32 1
0043  ZS_BC_SET_STACKVALUE      slot 0
0048  ZS_BC_FINALLY
0049  ZS_BC_JUMP                -> 0028
0058  ZS_BC_EXCEPT
0059  ZS_BC_PUSH                Int32 2
0065  ZS_BC_SET_STACKVALUE      slot 0
0070  ZS_BC_JUMP                -> 0019
0079  ZS_BC_DELIM
0080  ZS_BC_TRY
0081  ZS_BC_JUMP                -> 0117
0090  ZS_BC_JUMP                -> 0149
0099  ZS_BC_JUMP                -> 0128
0108  ZS_BC_JUMP                -> 0159
0117  ZS_BC_PUSH                Int32 3
0123  ZS_BC_SET_STACKVALUE      slot 0
0128  ZS_BC_FINALLY
0129  ZS_BC_PUSH                Int32 4
0135  ZS_BC_SET_STACKVALUE      slot 0
0140  ZS_BC_JUMP                -> 0108
0149  ZS_BC_EXCEPT
0150  ZS_BC_JUMP                -> 0099
0159  ZS_BC_DELIM
)"},
    {"AnOperatorChainPushesTheRightOperandsOutsideInThenOperatesInsideOut", "Chain",
     R"(0000  ZS_BC_GET_STACKVALUE      slot 4
0005  ZS_BC_GET_STACKVALUE      slot 1
0010  ZS_BC_SUB
0011  ZS_BC_GET_STACKVALUE      slot 4
0016  ZS_BC_GET_STACKVALUE      slot 3
0021  ZS_BC_GET_STACKVALUE      slot 2
0026  ZS_BC_MUL
0027  ZS_BC_GET_STACKVALUE      slot 1
0032  ZS_BC_SUB
0033  ZS_BC_SUB
0034  ZS_BC_ADD
0035  ZS_BC_SET_STACKVALUE      slot 0
)"},
};

// Removes a space-led "(Name)" or "(Unit.Name)" at a line's end, keeping the newline, so "slot 0
// (x)\n" becomes "slot 0\n".
std::string WithoutOperandNames(const std::string& AListing) {
  static const std::regex names(R"(\s+\(\w+(\.\w+)?\)\n)");
  return std::regex_replace(AListing, names, "\n");
}

// Drops any spaces left before a line end, as the table's listings end their lines with none.
std::string Trimmed(const std::string& AListing) {
  static const std::regex blanks(R"( +\n)");
  return std::regex_replace(AListing, blanks, "\n");
}

// The compiled program is shared by every case. It is built once before the first case and
// released after the last, and the cases only read it.
class Sequences : public testing::TestWithParam<TSequenceCase> {
 protected:
  static void SetUpTestSuite() { compiled = std::make_unique<TCompiled>(Program); }
  static void TearDownTestSuite() { compiled.reset(); }
  static inline std::unique_ptr<TCompiled> compiled;
};

TEST_P(Sequences, AreThoseOfTheInstructionSet) {
  // Names are stripped before blanks are trimmed. An unknown routine gives "<no routine ...>",
  // which matches no listing.
  EXPECT_EQ(Trimmed(WithoutOperandNames(compiled->Code(GetParam().Routine))), GetParam().Listing);
}

// Each case is named after its Name field.
INSTANTIATE_TEST_SUITE_P(Compiler, Sequences, testing::ValuesIn(SequenceCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
}  // namespace Zorbel::Testing
