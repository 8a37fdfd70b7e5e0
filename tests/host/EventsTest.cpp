// Native events hooked to script methods, as scripts assign, copy and clear them.
#include <gtest/gtest.h>

#include "tests/host/HostTypes.h"
#include "tests/host/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

// Script listener whose Changed raises FCount and writes the new value, so repeated firings into
// one listener write 1, 2 and so on.
constexpr std::string_view Listener =
    "type\n"
    "  TListener = class\n"
    "    FCount: Integer;\n"
    "    constructor Create;\n"
    "    procedure Changed(Sender: TObject);\n"
    "  end;\n"
    "constructor TListener.Create;\n"
    "begin\n"
    "  inherited Create;\n"
    "end;\n"
    "procedure TListener.Changed(Sender: TObject);\n"
    "begin\n"
    "  Self.FCount := Self.FCount + 1;\n"
    "  System.WriteLn(FCount);\n"
    "end;\n";

// Both Change calls reach the same l, so FCount goes 1 then 2, which shows the hooked method runs
// with l as Self.
TEST(NativeEvents, AScriptMethodHookedToAnEventRunsWithItsObject) {
  TScriptHost host;
  EXPECT_EQ(host.Run(TScriptHost::MainProgram(Listener, "g: TGadget; l: TListener;",
                                              "  l := TListener.Create;\n"
                                              "  g := TGadget.Create;\n"
                                              "  g.OnChange := @l.Changed;\n"
                                              "  g.Change;\n"
                                              "  g.Change;\n"
                                              "  g.Free;")),
            "1\n2\n");
}

// Each case hooks the listener to g and then does something with h's events; the listener
// writes each count it reaches.
TEST(NativeEvents, CopyingClearingAndUnassignedEvents) {
  struct TCase {
    const char* Statements;
    const char* Output;
  };
  const TCase cases[] = {
      // An event read back from one object hooks the same script method to another.
      {"h.OnChange := g.OnChange; h.Change; g.Change;", "1\n2\n"},
      // nil clears an event.
      {"g.OnChange := nil; g.Change; h.Change;", ""},
      // An unassigned event copies as unassigned.
      {"h.OnChange := h.OnClose; h.Change; g.OnChange := h.OnClose; g.Change;", ""},
      // Hooking again and again replaces the handler.
      {"for i := 1 to 1000 do g.OnChange := @l.Changed; g.Change;", "1\n"},
  };
  // Each case gets a fresh host and listener, so its counts start again at 1.
  for (const TCase& test : cases) {
    TScriptHost host;
    // The case's statements run after g is hooked and before both gadgets are freed. In the copy
    // case, h and g reach the same listener, which writes 1 and then 2.
    EXPECT_EQ(
        host.Run(TScriptHost::MainProgram(Listener, "g, h: TGadget; l: TListener; i: Integer;",
                                          "  l := TListener.Create;\n"
                                          "  g := TGadget.Create;\n"
                                          "  h := TGadget.Create;\n"
                                          "  g.OnChange := @l.Changed;\n" +
                                              std::string(test.Statements) +
                                              // Host objects a script makes are the
                                              // script's to free.
                                              "\n  g.Free; h.Free;")),
        test.Output)
        << test.Statements;
  }
}

// Inside a method, @Changed names the method of the object the method runs for.
TEST(NativeEvents, AMethodHooksItsOwnMethodWithoutNamingSelf) {
  TScriptHost host;
  // b.Watch hooks b's Changed, so the first firing writes "b". a.Watch then replaces it with a's
  // Changed, so the second writes "a".
  EXPECT_EQ(host.Run(TScriptHost::MainProgram("type\n"
                                              "  TWatcher = class\n"
                                              "    FName: String;\n"
                                              "    procedure Changed(Sender: TObject);\n"
                                              "    procedure Watch(AGadget: TGadget);\n"
                                              "  end;\n"
                                              "procedure TWatcher.Changed(Sender: TObject);\n"
                                              "begin\n"
                                              "  System.WriteLn(FName);\n"
                                              "end;\n"
                                              "procedure TWatcher.Watch(AGadget: TGadget);\n"
                                              "begin\n"
                                              "  AGadget.OnChange := @Changed;\n"
                                              "end;\n",
                                              "g: TGadget; a, b: TWatcher;",
                                              "  a := TWatcher.Create;\n"
                                              "  a.FName := 'a';\n"
                                              "  b := TWatcher.Create;\n"
                                              "  b.FName := 'b';\n"
                                              "  g := TGadget.Create;\n"
                                              "  b.Watch(g);\n"
                                              "  g.Change;\n"
                                              "  a.Watch(g);\n"
                                              "  g.Change;\n"
                                              "  g.Free;")),
            "b\na\n");
}

// Assigning an integer to an event property compiles, but is refused when the program runs.
TEST(NativeEvents, OnlyMethodsOfScriptObjectsCanBeHooked) {
  TScriptHost host;
  EXPECT_EQ(host.Error(TScriptHost::MainProgram("", "", "  TGadget.Shared.OnChange := 5;")),
            "execution error: invalid value for native event method property - TMethod expected");
}

// The host's gadget outlives the run that hooked a script method to it.
class EventsAfterTheRun : public testing::Test {
 protected:
  // Shared is a process-wide static, so its event is cleared around each test to keep a hook from
  // one test out of the next.
  void SetUp() override { TGadget::Shared().FOnChange = {}; }
  void TearDown() override { TGadget::Shared().FOnChange = {}; }

  // Hooks a fresh listener to the shared gadget and fires it once, which writes "1". AKeepAlive is
  // passed straight to Run.
  std::string Hook(TScriptHost& AHost, bool AKeepAlive) {
    return AHost.Run(TScriptHost::MainProgram(Listener, "l: TListener;",
                                              "  l := TListener.Create;\n"
                                              "  TGadget.Shared.OnChange := @l.Changed;\n"
                                              "  TGadget.Shared.Change;"),
                     AKeepAlive);
  }
};

TEST_F(EventsAfterTheRun, AnEventFiredAfterARunEndedDoesNothing) {
  TScriptHost host;
  EXPECT_EQ(Hook(host, false), "1\n");
  // Clears the output, so anything written now can only come from the firing after the run.
  TScriptHost::Output().clear();
  // The gadget still holds the hook, but the run was not kept, so this firing writes nothing.
  TGadget::Shared().Change();
  EXPECT_EQ(TScriptHost::Output(), "");
}

TEST_F(EventsAfterTheRun, AKeptProgramAnswersUntilItsExecutorIsGone) {
  TScriptHost host;
  EXPECT_EQ(Hook(host, true), "1\n");
  // The kept program's listener still answers, and its count goes on to 2.
  TGadget::Shared().Change();
  EXPECT_EQ(TScriptHost::Output(), "1\n2\n");
  // Once the executor is gone, a further firing adds nothing to the output.
  host.ResetExecutor();
  TGadget::Shared().Change();
  EXPECT_EQ(TScriptHost::Output(), "1\n2\n");
}

}  // namespace
}  // namespace Zorbel::Testing
