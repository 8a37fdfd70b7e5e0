// Binding a type again, as every engine of a process does for the host types it uses: the first
// bind describes the type, a later one changes nothing and refuses to differ from it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BindingSamples.h"
#include "rtl/values/Members.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel::Rtl {
namespace {

using namespace Samples;

// Everything scripts see of a structured type, one line per member (hidden constructors
// included: they answer GetOverloads("Create")).
std::vector<std::string> Snapshot(const TStructuredTypeInfo& AType) {
  // The qualified name comes first, followed by declared methods, Create overloads, properties,
  // fields and, for classes, implemented interfaces. Two snapshots are equal only if every one of
  // these lines matches.
  std::vector<std::string> lines{std::string(AType.QualifiedName())};
  for (const TMethodInfo* method : AType.GetDeclaredMethods()) lines.push_back(method->ToString());
  for (const TMethodInfo* method : AType.GetOverloads("Create"))
    lines.push_back("overload " + method->ToString());
  for (const TPropertyInfo* property : AType.GetDeclaredProperties())
    lines.push_back("property " + property->Name() + ": " +
                    std::string(property->PropertyType()->Name()));
  for (const TFieldInfo* field : AType.GetDeclaredFields())
    lines.push_back("field " + field->Name() + ": " + std::string(field->FieldType()->Name()));
  // AsClass is null for records and interfaces, so only classes contribute "implements" lines.
  if (const TClassTypeInfo* cls = AType.AsClass())
    for (const TClassTypeInfo::TImplementedInterface& implemented : cls->GetDeclaredInterfaces())
      lines.push_back("implements " + std::string(implemented.Interface->Name()));
  return lines;
}

// Concatenates the snapshots of six structured sample types with the enumeration's value names and
// TNotifyEvent's first parameter name. Any change a rebind made to one of these would show as a
// differing line.
std::vector<std::string> SnapshotOfSamples() {
  std::vector<std::string> lines;
  for (const TTypeInfo* type :
       {TypeInfoOf<TShape>(), TypeInfoOf<TCircle>(), TypeInfoOf<TSize>(), TypeInfoOf<IGreeter>(),
        TypeInfoOf<ILoudGreeter>(), TypeInfoOf<TGreeter>()}) {
    const std::vector<std::string> own = Snapshot(*type->AsStructured());
    lines.insert(lines.end(), own.begin(), own.end());
  }
  for (const std::string_view name : TypeInfoOf<TShapeKind>()->AsEnumeration()->Names())
    lines.push_back("value " + std::string(name));
  const TParamInfo& sender = TypeInfoOf<TNotifyEvent>()->AsMethodType()->GetParameters()[0];
  lines.push_back("event parameter " + sender.Name);
  return lines;
}

// Describing the samples three more times, and rebinding TNotifyEvent with the same parameter
// name, must neither throw nor change the snapshot.
TEST(BindingAgain, BindingTheSameTypesAgainChangesNothing) {
  BindSamples();
  const std::vector<std::string> before = SnapshotOfSamples();
  // Requiring more than 30 lines keeps the later comparison from passing on a near-empty snapshot.
  ASSERT_GT(before.size(), 30u);
  for (int i = 0; i < 3; ++i) ASSERT_NO_THROW(DescribeSamples());
  BindMethodType<TNotifyEvent>("System.Classes.TNotifyEvent", {"Sender"});
  EXPECT_EQ(SnapshotOfSamples(), before);
  // The registry still returns the first bind's class object for the qualified name.
  EXPECT_EQ(TTypeRegistry::Instance().FindType("My.Shapes.TShape"), ShapeClass());
}

// A later bind that names only Area, or only the parent, is accepted: it may name fewer members
// than the first bind did.
TEST(BindingAgain, ALaterBindMayNameFewerMembers) {
  BindSamples();
  const std::vector<std::string> before = SnapshotOfSamples();
  EXPECT_NO_THROW(BindClass<TShape>("My.Shapes.TShape").Method("Area", &TShape::Area));
  EXPECT_NO_THROW((BindClass<TCircle, TShape>("My.Shapes.TCircle")));
  EXPECT_EQ(SnapshotOfSamples(), before);
}

// Each later bind differs from the first in one way: it fails with the message and leaves every
// type as the first bind made it.
TEST(BindingAgain, ALaterBindThatDiffersFailsAndChangesNothing) {
  // Each case has a label for failure output, the bind to run, and the exact message it must
  // raise.
  struct TCase {
    const char* Difference;
    std::function<void()> Bind;
    const char* Message;
  };
  // A different name or parent gives the bare "already bound" message. A member that differs gives
  // "without" followed by the member as the later bind declares it, covering name, parameters,
  // result and instance or class kind.
  const TCase cases[] = {
      {"another name", [] { BindClass<TShape>("My.Shapes.TFigure"); },
       "The type My.Shapes.TShape is already bound"},
      {"another parent", [] { BindClass<TCircle, TObject>("My.Shapes.TCircle"); },
       "The type My.Shapes.TCircle is already bound"},
      {"a method the type lacks",
       [] {
         // Area matches the first bind, so the message names only Grow. Each named member is
         // checked against the first description.
         BindClass<TShape>("My.Shapes.TShape")
             .Method("Area", &TShape::Area)
             .Method(
                 "Grow", [](TShape&, int32_t) {}, "ABy");
       },
       "The type My.Shapes.TShape is already bound without procedure Grow(ABy: Integer)"},
      {"a method with other parameters",
       [] {
         // Only the parameter differs from the bound Area, yet Area is reported as missing.
         // Matching is by full signature.
         BindClass<TShape>("My.Shapes.TShape")
             .Method(
                 "Area", [](const TShape&, int32_t) { return 0.0; }, "AScale");
       },
       "The type My.Shapes.TShape is already bound without function Area(AScale: Integer): "
       "Double"},
      {"a method with another result",
       [] {
         BindClass<TShape>("My.Shapes.TShape").Method("Area", [](const TShape&) { return 0; });
       },
       "The type My.Shapes.TShape is already bound without function Area: Integer"},
      {"an instance method bound as a class method",
       [] { BindClass<TShape>("My.Shapes.TShape").ClassMethod("Area", [] { return 0.0; }); },
       "The type My.Shapes.TShape is already bound without class function Area: Double"},
      {"a constructor the type lacks",
       [] { BindClass<TShape>("My.Shapes.TShape").Constructor<>("Make"); },
       "The type My.Shapes.TShape is already bound without constructor Make"},
      {"a property of another type",
       [] {
         BindClass<TShape>("My.Shapes.TShape").Property("Tag", [](const TShape&) {
           return std::string();
         });
       },
       "The type My.Shapes.TShape is already bound without property Tag: string"},
      {"an inherited property named as the type's own",
       [] { BindClass<TCircle, TShape>("My.Shapes.TCircle").Property("Tag", &TShape::FTag); },
       "The type My.Shapes.TCircle is already bound without property Tag: Integer"},
      {"an array property the type lacks",
       [] { BindClass<TShape>("My.Shapes.TShape").ArrayProperty("Coords", &TShape::GetCoord); },
       "The type My.Shapes.TShape is already bound without function read Coords(Index: "
       "Integer): Double"},
      {"a field the type lacks",
       [] { BindClass<TShape>("My.Shapes.TShape").Field("FKinds", &TShape::FKinds); },
       "The type My.Shapes.TShape is already bound without field FKinds: TShapeKinds"},
      {"an interface the class does not declare",
       [] { BindClass<TGreeter, TInterfacedObject>("My.Shapes.TGreeter").Implements<IGreeter>(); },
       "The type My.Shapes.TGreeter is already bound without interface IGreeter"},
      {"a record field the record lacks",
       [] { BindRecord<TSize>("My.Shapes.TSize").Field("Depth", &TSize::Width); },
       "The type My.Shapes.TSize is already bound without field Depth: Double"},
      {"an enumeration with other values",
       [] {
         // Two of the three values, under the same name, give "with other values" rather than the
         // bare message.
         BindEnum<TShapeKind>("My.Shapes.TShapeKind", {"skRound", "skSquare"});
       },
       "The type My.Shapes.TShapeKind is already bound with other values"},
      {"an enumeration under another name",
       [] {
         // The same three values under another name give the bare message.
         BindEnum<TShapeKind>("My.Shapes.TKind", {"skRound", "skSquare", "skTriangle"});
       },
       "The type My.Shapes.TShapeKind is already bound"},
      {"a set under another name", [] { BindSet<TShapeKinds>("My.Shapes.TKinds"); },
       "The type My.Shapes.TShapeKinds is already bound"},
      {"an event type with other parameter names",
       [] { BindMethodType<TNotifyEvent>("System.Classes.TNotifyEvent", {"ASender"}); },
       "The type System.Classes.TNotifyEvent is already bound with other parameter names"},
  };
  // The cases only hold lambdas, so nothing is bound until test.Bind() runs inside the loop.
  BindSamples();
  const std::vector<std::string> before = SnapshotOfSamples();
  for (const TCase& test : cases) {
    try {
      test.Bind();
      // ADD_FAILURE lets the loop go on to the remaining cases instead of ending the test.
      ADD_FAILURE() << test.Difference << ": no error";
    } catch (const EArgumentException& error) {
      EXPECT_EQ(error.Message(), test.Message) << test.Difference;
    }
    // Checked after every case: a refused bind leaves no partial member behind.
    EXPECT_EQ(SnapshotOfSamples(), before) << test.Difference;
  }
}

// A class of many members that only one test binds, once per N.
template <int N>
class TRaced : public TObject {
 public:
  // Each N is a distinct class, so every race binds a type that no earlier bind has touched.
  int32_t FValue = N;
};

constexpr int RacedMembers = 20;

// A slow description: a pause after each member gives the other thread time to come by.
template <int N>
void BindRaced() {
  // The class is bound under "Race.TRaced" followed by N, so N=3 gives "Race.TRaced3".
  auto binder = BindClass<TRaced<N>>("Race.TRaced" + std::to_string(N));
  for (int i = 0; i < RacedMembers; ++i) {
    binder.Method("M" + std::to_string(i), [](const TRaced<N>& ARaced) { return ARaced.FValue; });
    // Twenty pauses of 100 microseconds hold each description open for at least 2 ms, long enough
    // for the other thread to arrive mid-description.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Two threads bind each type at the same moment: whichever comes second waits for the whole
// description and then finds every member it names.
template <int... N>
void RaceBinds(std::integer_sequence<int, N...>) {
  // Runs one bind in each of two threads and then checks the class. No thread may throw, and the
  // class must end with exactly RacedMembers methods. Any other count means the second bind added
  // duplicates or missed members.
  const auto race = [](void (*ABind)(), TClass AClass) {
    std::latch start(2);
    std::atomic<int> failures{0};
    const auto bind = [&] {
      // Each thread counts down the latch and blocks until both have arrived, so the two binds
      // start together.
      start.arrive_and_wait();
      try {
        ABind();
      } catch (const Exception&) {
        // Atomic, because both threads may increment it.
        ++failures;
      }
    };
    std::thread first(bind);
    std::thread second(bind);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0) << AClass->QualifiedName();
    EXPECT_EQ(AClass->GetDeclaredMethods().size(), static_cast<std::size_t>(RacedMembers))
        << AClass->QualifiedName();
  };
  (race(&BindRaced<N>, TypeInfoOf<TRaced<N>>()->AsClass()), ...);
}

TEST(BindingAgain, BindsOfOneTypeInTwoThreadsSeeTheWholeDescription) {
  // Eight races, one for each of TRaced<0> through TRaced<7>, run in sequence.
  RaceBinds(std::make_integer_sequence<int, 8>());
}

}  // namespace
}  // namespace Zorbel::Rtl
