// The binding's members for hosts with overloads, default parameter values, array properties
// and class properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rtl/binding/Binding.h"
#include "rtl/values/Members.h"

namespace Zorbel::Rtl {
namespace {

// TRack is a host class with three constructors, two methods with trailing defaults, a slot vector
// behind one-index accessors, a two-index cell reader and a static counter. TWideRack only adds a
// constructor that doubles the size. The fixture binds both once, and each test then reads the
// binding back through the type info. The tests cover the overload lists and their printed
// signatures, defaults held as parameter-typed values, array properties reached through reader and
// writer methods, and class properties used without an instance.
class TRack : public TObject {
 public:
  TRack() = default;
  explicit TRack(int32_t ASize) : FSlots(static_cast<std::size_t>(ASize)) {}
  TRack(int32_t ASize, const std::string& AName)
      : FSlots(static_cast<std::size_t>(ASize)), FName(AName) {}

  std::string Place(int32_t AFrom, int32_t ACount) const {
    return std::to_string(AFrom) + "+" + std::to_string(ACount);
  }
  std::string Label(const std::string& AText, const std::string& ASuffix) const {
    return AText + ASuffix;
  }
  // at() throws std::out_of_range for an index outside the vector, so a bad array-property index
  // fails in the host method.
  int32_t Slot(int32_t AIndex) const { return FSlots.at(static_cast<std::size_t>(AIndex)); }
  void SetSlot(int32_t AIndex, int32_t AValue) {
    FSlots.at(static_cast<std::size_t>(AIndex)) = AValue;
  }
  // Row, column and rack name are joined with no separator: row 4 and column "b" on a rack named
  // "R" give "4bR".
  std::string Cell(int32_t ARow, const std::string& AColumn) const {
    return std::to_string(ARow) + AColumn + FName;
  }
  static int32_t Built() { return FBuilt; }
  static void SetBuilt(int32_t AValue) { FBuilt = AValue; }
  std::size_t Size() const { return FSlots.size(); }
  const std::string& Name() const { return FName; }

 private:
  std::vector<int32_t> FSlots;
  std::string FName;
  // One value is shared by every TRack, so a value written through the Built class property stays
  // set for later tests in the same process.
  static inline int32_t FBuilt = 0;
};

// A descendant that binds one constructor of its own and is not default-constructible.
class TWideRack : public TRack {
 public:
  explicit TWideRack(int32_t ASize) : TRack(ASize * 2) {}
};

class BindingOverloads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The function-local static runs the bindings once per process; binding the same C++ type a
    // second time is refused with EArgumentException, as BindingTest shows.
    static const bool bound = [] {
      // Default marks a parameter as optional with its value. The final true makes Slots the
      // default array property. A ClassProperty given only a getter is read-only.
      BindClass<TRack>("Racks.TRack")
          .Constructor<>("Create")
          .Constructor<int32_t>("Create", "ASize")
          .Constructor<int32_t, std::string>("Create", "ASize", Default("AName", "rack"))
          .Method("Place", &TRack::Place, "AFrom", Default("ACount", 1))
          .Method("Label", &TRack::Label, Default("AText", "a"), Default("ASuffix", "!"))
          .ArrayProperty("Slots", &TRack::Slot, &TRack::SetSlot, true)
          .ArrayProperty("Cells", &TRack::Cell)
          .ClassProperty("Built", &TRack::Built, &TRack::SetBuilt)
          .ClassProperty("BuiltNow", &TRack::Built);
      // The second template argument names the bound ancestor. This class's own Create(ASize)
      // hides TRack's one of the same shape.
      BindClass<TWideRack, TRack>("Racks.TWideRack").Constructor<int32_t>("Create", "ASize");
      return true;
    }();
    (void)bound;
  }
  static TClass Rack() { return TypeInfoOf<TRack>()->AsClass(); }
  static TClass WideRack() { return TypeInfoOf<TWideRack>()->AsClass(); }
  // Each overload's ToString text is kept in the order GetOverloads returns them, so the tests
  // compare order as well as content.
  static std::vector<std::string> Signatures(TClass AClass, std::string_view AName) {
    std::vector<std::string> texts;
    for (const TMethodInfo* method : AClass->GetOverloads(AName))
      texts.push_back(method->ToString());
    return texts;
  }
};

TEST_F(BindingOverloads, EveryOverloadIsKeptAndDescribedWithItsDefaults) {
  // The lowercase name still finds "Create", so overload lookup ignores case. A parameterless
  // constructor prints without parentheses, and a default prints after "=".
  EXPECT_EQ(Signatures(Rack(), "create"),
            (std::vector<std::string>{"constructor Create", "constructor Create(ASize: Integer)",
                                      "constructor Create(ASize: Integer; AName: string = rack)"}));
  // Both parameters are std::string by const reference, so each prints with "const".
  EXPECT_EQ(Signatures(Rack(), "Label"),
            (std::vector<std::string>{
                "function Label(const AText: string = a; const ASuffix: string = !): string"}));
}

TEST_F(BindingOverloads, AnAncestorsConstructorTheClassDoesNotBindIsNoOverload) {
  // TObject's and TRack's parameterless Create cannot make a TWideRack; TRack's
  // Create(ASize) is hidden by TWideRack's own.
  const std::vector<const TMethodInfo*> creates = WideRack()->GetOverloads("Create");
  // Only TWideRack's own constructor is left, since the ancestors' Create overloads are not
  // offered for it.
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0]->Parent(), WideRack());
  // Methods are inherited as they are.
  EXPECT_EQ(Signatures(WideRack(), "Place"), Signatures(Rack(), "Place"));
}

TEST_F(BindingOverloads, EachConstructorOverloadRunsItsOwnCode) {
  const std::vector<const TMethodInfo*> creates = Rack()->GetOverloads("Create");
  const TValue rack = TValue::From<TClass>(Rack());
  // Invoking with the class value as Self makes a new object; unique_ptr takes ownership so each
  // object is deleted.
  std::unique_ptr<TObject> empty(creates[0]->Invoke(rack, {}).AsObject());
  std::unique_ptr<TObject> sized(creates[1]->Invoke(rack, {TValue::From(3)}).AsObject());
  std::unique_ptr<TObject> named(
      creates[2]->Invoke(rack, {TValue::From(2), TValue::From(std::string("r"))}).AsObject());
  EXPECT_EQ(static_cast<TRack&>(*empty).Size(), 0u);
  EXPECT_EQ(static_cast<TRack&>(*sized).Size(), 3u);
  EXPECT_EQ(static_cast<TRack&>(*named).Name(), "r");
}

TEST_F(BindingOverloads, DefaultsAreHeldConvertedToTheParameterType) {
  const TMethodInfo& place = *Rack()->GetMethod("Place");
  // Only AFrom lacks a default, so one parameter is required and one default is held. The literal
  // 1 is stored with Integer type info.
  EXPECT_EQ(place.RequiredParamCount(), 1u);
  ASSERT_EQ(place.GetDefaults().size(), 1u);
  EXPECT_EQ(place.GetDefaults()[0].TypeInfo(), &TypeInfo_Integer);
  const TMethodInfo& label = *Rack()->GetMethod("Label");
  // Both Label parameters are defaulted, so none is required; index 1 is ASuffix's "!".
  EXPECT_EQ(label.RequiredParamCount(), 0u);
  EXPECT_EQ(label.GetDefaults()[1].AsString(), "!");
}

TEST_F(BindingOverloads, ADefaultThatDoesNotConvertIsRefusedWhenBound) {
  struct TOdd : TObject {
    int32_t Twice(int32_t AValue) const { return AValue * 2; }
  };
  // "x" cannot become an int32_t, so the bind call itself throws, before any invocation.
  EXPECT_THROW(BindClass<TOdd>("Racks.TOdd").Method("Twice", &TOdd::Twice, Default("AValue", "x")),
               EInvalidCast);
}

TEST_F(BindingOverloads, ArrayPropertiesReadAndWriteThroughTheirAccessors) {
  // A lowercase name finds the property.
  const TMethodPropertyInfo* slots = Rack()->GetMethodProperty("slots");
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(Rack()->DefaultArrayProperty(), slots);
  // TWideRack inherits TRack's default array property.
  EXPECT_EQ(WideRack()->DefaultArrayProperty(), slots);
  EXPECT_EQ(slots->IndexCount(), 1u);
  EXPECT_FALSE(slots->IsClassProperty());
  // The reader takes the index. The writer takes the value first and then the index, as its
  // printed signature shows.
  EXPECT_EQ(slots->Reader()->ToString(), "function read Slots(Index: Integer): Integer");
  EXPECT_EQ(slots->Writer()->ToString(), "procedure write Slots(Value: Integer; Index: Integer)");
  // The accessors are methods of the type, found by the names scripts cannot spell.
  EXPECT_EQ(Rack()->GetMethod(TMethodPropertyInfo::ReaderName("Slots")), slots->Reader());

  TRack rack(3);
  const TValue instance = TValue::From(&rack);
  // SetValue takes the index list and then the value, and it reaches SetSlot(1, 42).
  slots->SetValue(instance, {TValue::From(1)}, TValue::From(42));
  EXPECT_EQ(rack.Slot(1), 42);
  EXPECT_EQ(slots->GetValue(instance, {TValue::From(1)}).AsInteger(), 42);
  // The writer's own argument order: the value, then the index.
  std::vector<TValue> args{TValue::From(7), TValue::From(2)};
  // Called directly, the writer gets Value = 7 and Index = 2, so slot 2 becomes 7.
  slots->Writer()->Invoke(instance, std::span<TValue>(args));
  EXPECT_EQ(rack.Slot(2), 7);
}

TEST_F(BindingOverloads, ArrayPropertiesMayTakeSeveralIndexesAndBeReadOnly) {
  const TMethodPropertyInfo& cells = *Rack()->GetMethodProperty("Cells");
  EXPECT_EQ(cells.Reader()->ToString(),
            "function read Cells(Index1: Integer; const Index2: string): string");
  // Cells was bound with a reader only, so there is no writer and SetValue throws EPropReadOnly.
  // It was not flagged as default.
  EXPECT_EQ(cells.Writer(), nullptr);
  EXPECT_FALSE(cells.IsDefault());
  TRack rack(1, "R");
  EXPECT_EQ(cells.GetValue(TValue::From(&rack), {TValue::From(4), TValue::From(std::string("b"))})
                .AsString(),
            "4bR");
  EXPECT_THROW(
      cells.SetValue(TValue::From(&rack), {TValue::From(4), TValue::From(std::string("b"))},
                     TValue::From(std::string("x"))),
      EPropReadOnly);
}

TEST_F(BindingOverloads, ClassPropertiesNeedNoInstance) {
  const TMethodPropertyInfo& built = *Rack()->GetMethodProperty("Built");
  EXPECT_TRUE(built.IsClassProperty());
  EXPECT_EQ(built.IndexCount(), 0u);
  // An empty TValue serves as the instance because the accessors are static.
  built.SetValue(TValue(), {}, TValue::From(5));
  EXPECT_EQ(TRack::Built(), 5);
  EXPECT_EQ(built.GetValue(TValue(), {}).AsInteger(), 5);
  // BuiltNow was bound with only the static getter, so writing it is refused.
  EXPECT_THROW(Rack()->GetMethodProperty("BuiltNow")->SetValue(TValue(), {}, TValue::From(1)),
               EPropReadOnly);
}

}  // namespace
}  // namespace Zorbel::Rtl
