// Fields of script objects read before their first write hold their type's zero value.
#include <gtest/gtest.h>

#include "tests/host/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

// TBox declares fields of five types and inherits one from TBase; no field is written before it is
// read, so each must print its type's zero.
TEST(ScriptObjectFields, ADeclaredFieldReadsAsZeroBeforeItsFirstWrite) {
  TScriptHost host;
  // Each constructor only calls inherited Create, so no field gets a value from script code; the
  // string is printed between brackets so that empty shows as [], the class field is compared with
  // nil, Double prints as 0 and Boolean as False, and FI + 5 starting from 0 gives 5.
  EXPECT_EQ(host.Run(TScriptHost::MainProgram("type\n"
                                              "  TBase = class\n"
                                              "    FInherited: Integer;\n"
                                              "    constructor Create;\n"
                                              "  end;\n"
                                              "  TBox = class(TBase)\n"
                                              "    FI: Integer; FF: Double; FS: string; "
                                              "FB: Boolean; FG: TGadget;\n"
                                              "    constructor Create;\n"
                                              "  end;\n"
                                              "constructor TBase.Create;\n"
                                              "begin\n"
                                              "  inherited Create;\n"
                                              "end;\n"
                                              "constructor TBox.Create;\n"
                                              "begin\n"
                                              "  inherited Create;\n"
                                              "end;\n",
                                              "b: TBox;",
                                              "  b := TBox.Create;\n"
                                              "  System.WriteLn(b.FI);\n"
                                              "  System.WriteLn(b.FF);\n"
                                              "  System.WriteLn('[' + b.FS + ']');\n"
                                              "  System.WriteLn(b.FB);\n"
                                              "  System.WriteLn(b.FG = nil);\n"
                                              "  System.WriteLn(b.FInherited);\n"
                                              "  b.FI := b.FI + 5;\n"
                                              "  System.WriteLn(b.FI);")),
            "0\n0\n[]\nFalse\nTrue\n0\n5\n");
}

}  // namespace
}  // namespace Zorbel::Testing
