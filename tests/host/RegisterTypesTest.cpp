// Host types bound and registered for scripts in one statement, as every engine of a process does
// for the types it uses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rtl/binding/Binding.h"
#include "rtl/values/Interfaces.h"
#include "rtl/values/Set.h"
#include "script/parser/ParserSettings.h"
#include "tests/host/HostTypes.h"
#include "tests/host/ScriptHost.h"

namespace Zorbel::Testing {
namespace {

// Bound with the value names lOff and lOn; TLamps, the set over it, gets its own binding and its
// own list.
enum class TLamp { lOff, lOn };
using TLamps = Rtl::TSet<TLamp>;
// No Bind call names this enumeration, so registering its type info is refused with the not-bound
// message below.
enum class TUnnamed { uA, uB };
struct TPlace {
  int32_t X = 0;
};
class ILit : public Rtl::IInterface {
 public:
  ZORBEL_INTERFACE(Rtl::IInterface, "{3C1A9E44-52B7-4F0D-8E61-0A9B7C2D4E15}")
};
// An empty class; BindClass alone gives it a name, and that is enough for it to be registered.
class TSwitch : public Rtl::TObject {};

// Binds and registers each kind with one statement; the lists of ATypes show where each landed.
void RegisterEveryKind(TZorbelScriptRegisteredTypes& ATypes) {
  ATypes.RegisterNativeType(Rtl::BindEnum<TLamp>("Lights.TLamp", {"lOff", "lOn"}));
  ATypes.RegisterNativeType(Rtl::BindSet<TLamps>("Lights.TLamps"));
  // The record binding carries its field X before it is registered, and it lands in the structs
  // list as the name paired with TypeInfoOf<TPlace>.
  ATypes.RegisterNativeType(Rtl::BindRecord<TPlace>("Lights.TPlace").Field("X", &TPlace::X));
  ATypes.RegisterNativeType(Rtl::BindInterface<ILit>("Lights.ILit"));
  ATypes.RegisterNativeType(Rtl::BindClass<TSwitch>("Lights.TSwitch"));
}

// The parser settings are passed wherever TZorbelScriptRegisteredTypes is wanted, and each kind is
// checked in its own list.
TEST(RegisterNativeType, EachKindLandsInItsListUnderItsBoundName) {
  TZorbelScriptParserSettings settings;
  RegisterEveryKind(settings);
  const std::vector<TZorbelScriptRegisteredType> enums{{"Lights.TLamp", Rtl::TypeInfoOf<TLamp>()}};
  const std::vector<TZorbelScriptRegisteredType> sets{{"Lights.TLamps", Rtl::TypeInfoOf<TLamps>()}};
  const std::vector<TZorbelScriptRegisteredType> structs{
      {"Lights.TPlace", Rtl::TypeInfoOf<TPlace>()}};
  EXPECT_EQ(settings.RegisteredEnums(), enums);
  EXPECT_EQ(settings.RegisteredSets(), sets);
  EXPECT_EQ(settings.RegisteredStructs(), structs);
  // Interfaces are listed by name only and classes by their TClass, unlike the name and type-info
  // pairs of the first three lists.
  EXPECT_EQ(settings.RegisteredInterfaces(), std::vector<std::string>{"Lights.ILit"});
  EXPECT_EQ(settings.RegisteredClasses(),
            std::vector<Rtl::TClass>{Rtl::TypeInfoOf<TSwitch>()->AsClass()});

  // A host that binds and registers its types twice over registers each once.
  RegisterEveryKind(settings);
  // After the second pass each list still holds one entry, so registering the same name and type
  // again appends nothing.
  EXPECT_EQ(settings.RegisteredEnums(), enums);
  EXPECT_EQ(settings.RegisteredSets(), sets);
  EXPECT_EQ(settings.RegisteredStructs(), structs);
  EXPECT_EQ(settings.RegisteredInterfaces().size(), 1u);
  EXPECT_EQ(settings.RegisteredClasses().size(), 1u);
}

TEST(RegisterNativeType, TypesNoBindNamedOrOfOtherKindsAreRefused) {
  struct TCase {
    const char* What;
    std::function<void(TZorbelScriptRegisteredTypes&)> Register;
    const char* Message;
  };
  // Each case registers one type and must raise EArgumentException with exactly this message.
  const TCase cases[] = {
      {"an enumeration never bound",
       [](TZorbelScriptRegisteredTypes& ATypes) {
         ATypes.RegisterNativeType(Rtl::TypeInfoOf<TUnnamed>());
       },
       "The type TUnnamed is not bound"},
      {"a built-in type",
       [](TZorbelScriptRegisteredTypes& ATypes) {
         // Built-in and event types have type info but are refused as kinds scripts cannot
         // register; the message names them with their unit, such as System.Integer.
         ATypes.RegisterNativeType(&Rtl::TypeInfo_Integer);
       },
       "The type System.Integer cannot be registered for scripts"},
      {"an event type",
       [](TZorbelScriptRegisteredTypes& ATypes) {
         ATypes.RegisterNativeType(Rtl::TypeInfoOf<Rtl::TNotifyEvent>());
       },
       "The type System.Classes.TNotifyEvent cannot be registered for scripts"},
  };
  // A fresh settings object for each case, so no refusal depends on what an earlier case
  // registered.
  for (const TCase& test : cases) {
    TZorbelScriptParserSettings settings;
    try {
      test.Register(settings);
      // Reached only when Register returned without throwing.
      ADD_FAILURE() << test.What << ": no error";
    } catch (const Rtl::EArgumentException& error) {
      EXPECT_EQ(error.Message(), test.Message) << test.What;
    }
  }
}

// Every host binds and registers the same types; the scripts of each run with them, the first
// host's also after the second has bound them again.
TEST(RegisterNativeType, HostsThatBindTheSameTypesEachRunTheirScripts) {
  // The record part traced: Low 2 and Width 3 set High to 2 + 3 = 5, then Grow(1) makes Low 1 and
  // High 6, so each run prints lamp 6.
  const std::string script = TScriptHost::MainProgram("", "g: TGadget; s: TSpan;",
                                                      "  g := TGadget.Create;\n"
                                                      "  g.Caption := 'lamp';\n"
                                                      "  s.Low := 2; s.Width := 3; s.Grow(1);\n"
                                                      "  System.WriteLn(g.Caption + ' ' + s.High);\n"
                                                      "  g.Free;");
  TScriptHost first;
  EXPECT_EQ(first.Run(script), "lamp 6\n");
  TScriptHost second;
  EXPECT_EQ(second.Run(script), "lamp 6\n");
  // The first host runs again after the second has bound the host types once more, so the earlier
  // binding must still serve it.
  EXPECT_EQ(first.Run(script), "lamp 6\n");
  // Two hosts each bound TGadget, yet its class still declares three methods, so binding it again
  // adds none.
  EXPECT_EQ(Rtl::TypeInfoOf<TGadget>()->AsClass()->GetDeclaredMethods().size(), 3u);
}

}  // namespace
}  // namespace Zorbel::Testing
