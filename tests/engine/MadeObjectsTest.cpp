// Host objects a script makes: the run frees those the script forgot when it ends, and leaves
// every other to whoever holds it (the script that freed it, a component owner, interface
// references, the host it was handed to or that took it), so each object ends exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "rtl/binding/Binding.h"
#include "rtl/components/Component.h"
#include "rtl/values/Interfaces.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using Testing::ErrorMessageOf;

// Counts the objects made and ended, as a member of the host classes below.
struct TTallyMark {
  static inline int Made = 0;
  static inline int Ended = 0;
  TTallyMark() { ++Made; }
  ~TTallyMark() { ++Ended; }
  TTallyMark(const TTallyMark&) = delete;
  TTallyMark& operator=(const TTallyMark&) = delete;
};

// A plain host object, which can be given another one to hold (not to own).
class TTally : public Rtl::TObject {
 public:
  int32_t Value = 0;
  TTally* FPartner = nullptr;
  void Keep(TTally* ATally) { FPartner = ATally; }

  // One tally the host keeps and scripts reach (TTally.Shared).
  static TTally& Shared() {
    static TTally shared;
    return shared;
  }
  static TTally* GetShared() { return &Shared(); }

 private:
  TTallyMark FMark;
};

// A component, freed by its owner.
class TTallyPart : public Rtl::TComponent {
 public:
  explicit TTallyPart(TTallyPart* AOwner) : Rtl::TComponent(AOwner) {}

  // An owner the host keeps.
  static TTallyPart& Shared() {
    static TTallyPart shared(nullptr);
    return shared;
  }
  static TTallyPart* GetShared() { return &Shared(); }

 private:
  TTallyMark FMark;
};

// A reference-counted object, freed by its last interface reference.
class TTallyRef : public Rtl::TInterfacedObject {
 private:
  TTallyMark FMark;
};

void BindTallies(TZorbelScriptEngine& AEngine) {
  static const bool bound = [] {
    Rtl::BindClass<TTally>("Tally.TTally")
        .Property("Value", &TTally::Value, &TTally::Value)
        .Property("Partner", &TTally::FPartner, &TTally::FPartner)
        .Field("FPartner", &TTally::FPartner)
        .Method("Keep", &TTally::Keep, "ATally")
        .ClassMethod("Shared", &TTally::GetShared);
    Rtl::BindClass<TTallyPart>("Tally.TTallyPart")
        .Constructor<TTallyPart*>("Create", "AOwner")
        .ClassMethod("Shared", &TTallyPart::GetShared);
    Rtl::BindClass<TTallyRef, Rtl::TInterfacedObject>("Tally.TTallyRef");
    return true;
  }();
  (void)bound;
  AEngine.RegisterNativeClasses({Rtl::TypeInfoOf<TTally>()->AsClass(),
                                 Rtl::TypeInfoOf<TTallyPart>()->AsClass(),
                                 Rtl::TypeInfoOf<TTallyRef>()->AsClass()});
}

// Counts from the fixture's start; the shared objects exist before.
class MadeObjects : public ::testing::Test {
 protected:
  MadeObjects() {
    TTally::Shared();
    TTallyPart::Shared();
    FMade = TTallyMark::Made;
    FEnded = TTallyMark::Ended;
  }
  ~MadeObjects() override {
    FreeWhatTheHostHolds();
    EXPECT_EQ(Made(), Ended()) << "an object made in the test did not end";
  }

  // What the host holds after a run: the shared tally's partner, the shared part's parts.
  static void FreeWhatTheHostHolds() {
    std::unique_ptr<TTally> partner(std::exchange(TTally::Shared().FPartner, nullptr));
    partner.reset();
    TTallyPart::Shared().DestroyComponents();
  }

  int Made() const { return TTallyMark::Made - FMade; }
  int Ended() const { return TTallyMark::Ended - FEnded; }

 private:
  int FMade = 0;
  int FEnded = 0;
};

// A program whose Main declares AVariables and runs AStatements.
std::string TallyProgram(std::string_view AVariables, std::string_view AStatements) {
  return "program Tallies;\nuses Tally;\nprocedure Main;\nvar " + std::string(AVariables) +
         "\nbegin\n" + std::string(AStatements) + "\nend;\nbegin\n  Main;\nend.";
}

struct TOwnerCase {
  const char* Name;
  const char* Statements;
  int EndedByTheRun;  // of the one object made
};

TEST_F(MadeObjects, TheRunFreesWhatTheScriptForgotAndLeavesEveryOtherToItsHolder) {
  const TOwnerCase cases[] = {
      {"forgotten", "t := TTally.Create; t.Value := 2;", 1},
      {"freed by the script", "t := TTally.Create; t.Free;", 1},
      {"freed by FreeAndNil", "t := TTally.Create; System.FreeAndNil(t);", 1},
      {"stored into a host object's property", "TTally.Shared.Partner := TTally.Create;", 0},
      {"stored into a host object's field", "t := TTally.Shared; t.FPartner := TTally.Create;", 0},
      {"given to a host method that takes objects", "TTally.Shared.Keep(TTally.Create);", 0},
      {"owned by a host component", "p := TTallyPart.Create(TTallyPart.Shared);", 0},
      {"forgotten, a component without owner", "p := TTallyPart.Create(nil);", 1},
      {"held through an interface variable", "i := TTallyRef.Create;", 1},
      {"forgotten, an interfaced object", "TTallyRef.Create;", 1},
  };
  for (const TOwnerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int ended = Ended();
    {
      TZorbelScriptEngine engine(nullptr);
      BindTallies(engine);
      engine.RunString(TallyProgram("t: TTally; p: TTallyPart; i: IInterface;", c.Statements),
                       "tallies.pas");
      EXPECT_EQ(Ended() - ended, c.EndedByTheRun);
    }
    EXPECT_EQ(Ended() - ended, c.EndedByTheRun) << "the engine freed more";
    FreeWhatTheHostHolds();
    EXPECT_EQ(Made(), Ended()) << "made but not ended";
  }
}

TEST_F(MadeObjects, ARunThatFailsFreesWhatItMadeBeforeTheError) {
  TZorbelScriptEngine engine(nullptr);
  BindTallies(engine);
  EXPECT_NE(ErrorMessageOf([&] {
              engine.RunString(TallyProgram("t: TTally;",
                                            "t := TTally.Create;\n"
                                            "System.WriteLn(1 + 'x');"),
                               "failing.pas");
            }),
            "no error");
  EXPECT_EQ(Ended(), 1);
}

// What a kept run's routines made stays until the run ends with its engine; the host takes what
// it keeps.
TEST_F(MadeObjects, AKeptRunFreesWhatTheHostDidNotTakeWhenItEnds) {
  std::unique_ptr<TTally> taken;
  {
    TZorbelScriptEngine engine(nullptr);
    BindTallies(engine);
    Rtl::TStringStream source(
        "program Kept;\nuses Tally;\n"
        "function Make: TTally;\nbegin\n  Result := TTally.Create;\nend;\n"
        "function SharedOne: TTally;\nbegin\n  Result := TTally.Shared;\nend;\n"
        "begin\nend.");
    engine.SetOutputFileName({});
    engine.LoadFromStream(source, "kept.pas");
    engine.Compile();
    engine.Execute(true);
    const TZorbelScriptKeptRun& run = engine.KeptRuns().back();
    const Rtl::TValue kept = run.Call("Make");
    run.Call("Make");
    taken = run.Take<TTally>(kept);
    EXPECT_EQ(taken.get(), kept.AsObject());
    EXPECT_EQ(Ended(), 0) << "the run ends with the engine";

    const char* const notHeld = "the run holds no object of class TTally there to take";
    EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>([&] { run.Take<TTally>(kept); }), notHeld)
        << "taken twice";
    EXPECT_EQ(
        ErrorMessageOf<EZorbelScriptEngineError>([&] { run.Take<TTally>(run.Call("SharedOne")); }),
        notHeld)
        << "the host's own object";
    EXPECT_EQ(ErrorMessageOf<EZorbelScriptEngineError>(
                  [&] { run.Take<TTally>(Rtl::TValue::From<int32_t>(1)); }),
              notHeld)
        << "no object";
  }
  EXPECT_EQ(Ended(), 1) << "the object the host did not take";
  taken.reset();
  EXPECT_EQ(Ended(), 2);
}

}  // namespace
}  // namespace Zorbel
