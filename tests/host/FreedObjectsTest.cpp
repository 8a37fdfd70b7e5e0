// A host object that a script freed: whatever the script does with it next is refused with the
// message a freed script object gives, and never reaches the freed memory; a new object made
// later at the same address is a live object like any other.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/HostTypes.h"
#include "tests/host/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

constexpr std::string_view Listener =
    "type\n"
    "  TListener = class\n"
    "    procedure Changed(Sender: TObject);\n"
    "  end;\n"
    "procedure TListener.Changed(Sender: TObject);\n"
    "begin\n"
    "end;\n";

// The statements after a gadget g was made and freed; l is a listener, h a gadget and m a method
// variable.
std::string AfterFree(std::string_view AStatements) {
  return TScriptHost::MainProgram(Listener, "g, h: TGadget; l: TListener; m: TMethod;",
                                  "  l := TListener.Create;\n"
                                  "  g := TGadget.Create;\n"
                                  "  g.Free;\n" +
                                      std::string(AStatements));
}

TEST(FreedHostObjects, EveryUseIsRefused) {
  const struct {
    const char* Use;
    const char* Statements;
  } cases[] = {
      {"a method call", "g.Change;"},
      {"a property read", "System.WriteLn(g.Caption);"},
      {"a property write", "g.Caption := 'x';"},
      {"a field read", "System.WriteLn(g.FCaption);"},
      {"a field write", "g.FCaption := 'x';"},
      {"an event assignment", "g.OnChange := @l.Changed;"},
      {"its event copied", "TGadget.Shared.OnChange := g.OnChange;"},
      {"a freed listener hooked", "m := @l.Changed; l.Free; TGadget.Shared.OnChange := m;"},
      {"Free again", "g.Free;"},
      {"FreeAndNil", "System.FreeAndNil(g);"},
      {"an argument of a host routine", "System.WriteLn(g);"},
      {"is", "System.WriteLn(g is TGadget);"},
      {"as", "h := g as TGadget;"},
  };
  for (const auto& c : cases) {
    TScriptHost host;
    EXPECT_EQ(host.Error(AfterFree(c.Statements)), "execution error: object already freed")
        << c.Use;
  }
}

// TObject's methods fail like any other use once the object is freed, a host object or a
// script object.
TEST(FreedHostObjects, TObjectMethodsOfAFreedObjectAreRefused) {
  const char* const uses[] = {".ClassName", ".ClassType = TObject", ".ClassParent = TObject",
                              ".InheritsFrom(TObject)"};
  for (const char* use : uses) {
    // g, the freed gadget, and l, a script object freed as well.
    for (const char* variable : {"g", "l"}) {
      TScriptHost host;
      const std::string statement = "l.Free; System.WriteLn(" + std::string(variable) + use + ");";
      EXPECT_EQ(host.Error(AfterFree(statement)), "execution error: object already freed")
          << statement;
    }
  }
}

TEST(FreedHostObjects, TheVariableStillComparesByAddress) {
  TScriptHost host;
  EXPECT_EQ(host.Run(AfterFree("System.WriteLn(g <> nil); h := g; System.WriteLn(h = g);")),
            "True\nTrue\n");
}

TEST(FreedHostObjects, AnObjectMadeLaterAtTheSameAddressWorks) {
  TScriptHost host;
  EXPECT_EQ(host.Run(TScriptHost::MainProgram("", "a, b: TPinned;",
                                              "  a := TPinned.Create;\n"
                                              "  a.Free;\n"
                                              "  b := TPinned.Create;\n"
                                              "  System.WriteLn(a = b);\n"
                                              "  b.Value := 8;\n"
                                              "  System.WriteLn(b.Value);\n"
                                              "  b.Free;")),
            "True\n8\n");
}

// The run frees the host objects its script forgot, each once: TPinned's storage takes one object
// at a time, so a second run can make its objects only when the first freed the one it forgot,
// made at the address of one the script had freed.
TEST(FreedHostObjects, AnObjectForgottenAtAFreedOnesAddressIsFreedWhenTheRunEnds) {
  const std::string forgetting = TScriptHost::MainProgram("", "a, b: TPinned;",
                                                          "  a := TPinned.Create;\n"
                                                          "  a.Free;\n"
                                                          "  b := TPinned.Create;\n"
                                                          "  System.WriteLn(b.Value);");
  TScriptHost host;
  EXPECT_EQ(host.Run(forgetting), "7\n");
  EXPECT_EQ(host.Run(forgetting), "7\n");
}

}  // namespace
}  // namespace Zorbel::Testing
