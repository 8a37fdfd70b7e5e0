// Where the engine's errors point. The members of a host's class are declared when a script
// first names them, so they belong to the host's unit, which has no text; a compile error they
// raise names the place in the script that uses them.
#include <gtest/gtest.h>

#include <cstdint>

#include "rtl/binding/Binding.h"
#include "script/entities/EntityErrors.h"
#include "tests/engine/EngineTestSupport.h"

namespace Zorbel {
namespace {

enum class TProbeKind : uint8_t { Small, Large };

// A host class whose method gives a type the host never registers with the engine.
class TProbe : public Rtl::TObject {
 public:
  TProbeKind Kind() const { return TProbeKind::Small; }
};

Rtl::TClass ProbeClass() {
  static const Rtl::TClass type = [] {
    Rtl::BindEnum<TProbeKind>("Probe.TProbeKind", {"Small", "Large"});
    Rtl::BindClass<TProbe>("Probe.TProbe").Constructor<>("Create").Method("Kind", &TProbe::Kind);
    return Rtl::TypeInfoOf<TProbe>()->AsClass();
  }();
  return type;
}

TEST(EnginePlaces, ACompileErrorOfAHostMemberIsPlacedWhereTheScriptUsesIt) {
  Testing::TCapturingEngine run;
  run.Engine.SetOutputFileName({});
  run.Engine.RegisterNativeClass(ProbeClass());
  try {
    run.Run(
        "program Test;\nuses Probe;\nprocedure Main;\nvar p: TProbe;\nbegin\n"
        "  p := TProbe.Create;\n  System.WriteLn(p.Kind);\nend;\nbegin\n  Main;\nend.");
    FAIL() << "compiled";
  } catch (const EZorbelScriptCompilerException& error) {
    EXPECT_EQ(error.UnitName(), "test");
    EXPECT_EQ(error.Position().Y, 7);
    EXPECT_EQ(error.Message(),
              "<COMPILER-ERROR>: test [Line: 7, Col: " + std::to_string(error.Position().X) +
                  "] - variable symbolkind for result not set");
  }
}

}  // namespace
}  // namespace Zorbel
