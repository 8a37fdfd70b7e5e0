// Native records held in script variables: fields, properties and methods read and change the
// record the variable holds.
#include <gtest/gtest.h>

#include "tests/host/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

TEST(NativeRecordsInVariables, ReadWriteAndCallThroughTheVariable) {
  TScriptHost host;
  EXPECT_EQ(host.Run(TScriptHost::MainProgram("", "s: TSpan;",
                                              "  s.Low := 2; s.High := 5;\n"
                                              "  System.WriteLn(s.Low);\n"
                                              "  System.WriteLn(s.Width);\n"
                                              "  s.Grow(2);\n"
                                              "  System.WriteLn(s.Low);\n"
                                              "  System.WriteLn(s.High);")),
            "2\n3\n0\n7\n");
}

// A record variable never written holds a zeroed record, which each access starts from.
TEST(NativeRecordsInVariables, AFreshVariableHoldsAZeroedRecord) {
  struct TCase {
    const char* Statements;
    const char* Output;
  };
  const TCase cases[] = {
      {"System.WriteLn(s.Low); System.WriteLn(s.Width);", "0\n0\n"},
      {"s.Width := 4; System.WriteLn(s.High);", "4\n"},
      {"s.Grow(1); System.WriteLn(s.Low); System.WriteLn(s.High);", "-1\n1\n"},
      // Records are values: a copy changes alone.
      {"s.High := 3; t := s; t.Grow(1); System.WriteLn(s.High); System.WriteLn(t.High);", "3\n4\n"},
  };
  for (const TCase& test : cases) {
    TScriptHost host;
    EXPECT_EQ(host.Run(TScriptHost::MainProgram("", "s, t: TSpan;", test.Statements)), test.Output)
        << test.Statements;
  }
}

}  // namespace
}  // namespace Zorbel::Testing
