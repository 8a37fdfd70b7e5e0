// Native records held in script variables: fields, properties and methods read and change the
// record the variable holds.
#include <gtest/gtest.h>

#include "tests/hostobjects/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

TEST(NativeRecordsInVariables, ReadWriteAndCallThroughTheVariable) {
  TScriptHost host;
  EXPECT_EQ(host.Run("program P; uses Host;\n"
                     "procedure Main;\n"
                     "var s: TSpan;\n"
                     "begin\n"
                     "  s.Low := 2; s.High := 5;\n"
                     "  System.WriteLn(s.Low);\n"
                     "  System.WriteLn(s.Width);\n"
                     "  s.Grow(2);\n"
                     "  System.WriteLn(s.Low);\n"
                     "  System.WriteLn(s.High);\n"
                     "end;\n"
                     "begin Main; end."),
            "2\n3\n0\n7\n");
}

}  // namespace
}  // namespace Zorbel::Testing
