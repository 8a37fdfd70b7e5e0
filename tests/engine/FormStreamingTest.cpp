// The engine stored with a form: reading a description replaces its published properties and
// then loads it; writing gives a description that reads back to the same engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rtl/components/ComponentStreaming.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using Rtl::LinesOf;
using ::testing::ElementsAre;

// Counts Bind calls, so the tests can see whether loading the engine ran the binder once or not at
// all.
class TNamedBinder : public TZorbelScriptLibraryBinder {
 public:
  using TZorbelScriptLibraryBinder::TZorbelScriptLibraryBinder;
  void Bind() override { ++Binds; }
  int Binds = 0;
};

// A form with an engine and a binder, as a designer would have made it.
struct TStoredForm {
  // These names must match the object names in the description, because reading looks components
  // up by name; a description naming Engine2 fails with "component Engine2 not found".
  TStoredForm() {
    Form.SetName("Form1");
    Engine->SetName("Engine1");
    Binder->SetName("Binder1");
    Engine->SetOutputFileName({});
  }
  Rtl::TComponent Form{nullptr};
  // Both are created with the form as owner and are not deleted by this struct.
  TZorbelScriptEngine* Engine = new TZorbelScriptEngine(&Form);
  TNamedBinder* Binder = new TNamedBinder(&Form);
};

// Inside quoted text a doubled apostrophe stands for one. The SourceCode line ''it''''s loaded''
// is therefore read as 'it''s loaded', which is what the check on the third source line expects.
constexpr const char* Description = R"(object Form1: TComponent
  object Engine1: TZorbelScriptEngine
    Scripts = <
      item
        DisplayName = 'Greeter'
        SourceCode = (
          'program Greeter;'
          'begin'
          '  System.WriteLn(''it''''s loaded'');'
          'end.')
        AutoStart = True
        KeepAlive = False
      end>
    SearchPaths = (
      'units/'
      'more units/')
    CompilerDirectives = (
      'DEBUG')
    LibraryBinder = Binder1
  end
end
)";

// The properties must be in place when loading runs, and loading must bind the named binder
// exactly once.
TEST(FormStreaming, ReadingAFormReplacesThePropertiesAndThenLoadsTheEngine) {
  TStoredForm stored;
  Rtl::ReadComponentText(Description, stored.Form);
  TZorbelScriptEngine& engine = *stored.Engine;
  EXPECT_THAT(LinesOf(engine.SearchPaths()), ElementsAre("units/", "more units/"));
  EXPECT_THAT(LinesOf(engine.CompilerDirectives()), ElementsAre("DEBUG"));
  EXPECT_EQ(engine.LibraryBinder(), stored.Binder);
  EXPECT_EQ(stored.Binder->Binds, 1);
  ASSERT_EQ(engine.Scripts().Count(), 1);
  const TZorbelScript& item = *engine.Scripts().Items(0);
  EXPECT_EQ(item.DisplayName(), "Greeter");
  EXPECT_TRUE(item.AutoStart());
  EXPECT_EQ(LinesOf(item.SourceCode())[2], "  System.WriteLn('it''s loaded');");
}

// Writing the re-read form must reproduce the first written text character for character. This
// shows the writer's output reads back without loss.
TEST(FormStreaming, AWrittenFormReadsBackToTheSameEngine) {
  TStoredForm first;
  Rtl::ReadComponentText(Description, first.Form);
  const std::string text = Rtl::WriteComponentText(first.Form);
  TStoredForm second;
  Rtl::ReadComponentText(text, second.Form);
  EXPECT_EQ(Rtl::WriteComponentText(second.Form), text);
  EXPECT_THAT(LinesOf(second.Engine->SearchPaths()), ElementsAre("units/", "more units/"));
}

TEST(FormStreaming, BadDescriptionsAreRefusedWithTheirLine) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"object Form1: TComponent\n  object Engine1: TZorbelScriptEngine\n    Colour = Red\n  "
       "end\nend",
       "line 2: Property Colour does not exist"},
      {"object Form1: TComponent\n  object Engine1: TZorbelScriptEngine\n    SearchPaths = "
       "'x'\n  end\nend",
       "line 2: Invalid property value"},
      {"object Form1: TComponent\n  object Engine1: TZorbelScriptEngine\n    LibraryBinder = "
       "Binder9\n  end\nend",
       "line 2: library binder Binder9 not found"},
      {"object Form1: TComponent\n  object Engine2: TZorbelScriptEngine\n  end\nend",
       "line 2: component Engine2 not found"},
      {"object Form1: TComponent\n  SearchPaths = ('x\nend", "line 2: unterminated text"},
      {"object Form1: TComponent\nend\nend", "line 3: text after the last \"end\""},
      {"object Form1 TComponent end", "line 1: \":\" expected"},
  };
  for (const auto& c : cases) {
    TStoredForm stored;
    EXPECT_EQ(Testing::ErrorMessageOf<Rtl::EReadError>(
                  [&] { Rtl::ReadComponentText(c.Text, stored.Form); }),
              c.Message)
        << c.Text;
    // The loading state must be cleared even though the read failed, so a failed read never leaves
    // the engine stuck in csLoading.
    EXPECT_FALSE(stored.Engine->ComponentState().Contains(Rtl::TComponentStateItem::csLoading));
    // Binding happens only once loading completes, so a refused description must never reach it.
    EXPECT_EQ(stored.Binder->Binds, 0) << "not loaded";
  }
}

}  // namespace
}  // namespace Zorbel
