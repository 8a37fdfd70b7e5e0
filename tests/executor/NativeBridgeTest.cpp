/*
 * Exercises the native bridge without any script: the instance, struct and interface method calls
 * and the property writes on C++ types that have been bound. BindDials registers those types once
 * per process. Native looks up a bound method by name and turns it into a TZSFuncNative of a
 * chosen kind with NativeCallOf. Each test passes that call a receiver value and an argument
 * vector, then checks dispatch, argument conversion, by-reference write-back and the error
 * messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rtl/binding/Binding.h"
#include "rtl/system/Exceptions.h"
#include "rtl/values/Interfaces.h"
#include "script/executor/Zorbel.Script.Executor.Rtti.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// Bound with names in ordinal order, so ordinal 2 maps to dkExact.
enum class TDialKind { dkCoarse, dkFine, dkExact };

// Worked example from StructAndInterfaceCalls: {3, 10} widened by 5 becomes {3, 15}, so Width
// returns 12.
struct TDialRange {
  int32_t Low = 0;
  int32_t High = 0;
  int32_t Width() const { return High - Low; }
  void Widen(int32_t ABy) { High += ABy; }
};

class IDialReader : public Rtl::IInterface {
 public:
  ZORBEL_INTERFACE(Rtl::IInterface, "{7A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}")
  virtual int32_t Read() = 0;
};

class TDial : public Rtl::TObject {
 public:
  virtual std::string Describe() const { return "dial"; }
  // AValue is taken by reference, which lets the bridge copy the changed value back into the
  // argument vector.
  void Bump(int32_t& AValue) const { AValue += FStep; }
  TDialKind KindOf(TDialKind AKind) const { return AKind; }
  static int32_t Twice(int32_t AValue) { return 2 * AValue; }
  int32_t Step() const { return FStep; }
  void SetStep(int32_t AValue) {
    FStep = AValue;
    ++SetterCalls;
  }

  int32_t FStep = 1;
  // Counts SetStep calls, so a test can tell a write through the setter from a direct field write.
  int32_t SetterCalls = 0;
  std::string FLabel;
};

// Bound below TDial with nothing of its own. Describe still resolves to this override when it is
// called through TDial's method.
class TFineDial : public TDial {
 public:
  std::string Describe() const override { return "fine dial"; }
};

class TDialReader : public Rtl::TImplements<Rtl::TInterfacedObject, IDialReader> {
 public:
  int32_t Read() override { return 42; }
};

void BindDials() {
  static const bool bound = [] {
    Rtl::BindEnum<TDialKind>("Dials.TDialKind", {"dkCoarse", "dkFine", "dkExact"});
    Rtl::BindRecord<TDialRange>("Dials.TDialRange")
        .Method("Width", &TDialRange::Width)
        .Method("Widen", &TDialRange::Widen, "ABy");
    Rtl::BindInterface<IDialReader>("Dials.IDialReader").Method("Read", &IDialReader::Read);
    // Label is bound to the field for both reading and writing, and ReadOnlyStep has only a
    // getter. The three property tests depend on this split.
    Rtl::BindClass<TDial>("Dials.TDial")
        .Method("Describe", &TDial::Describe)
        .Method("Bump", &TDial::Bump, "AValue")
        .Method("KindOf", &TDial::KindOf, "AKind")
        .ClassMethod("Twice", &TDial::Twice, "AValue")
        .Property("Step", &TDial::Step, &TDial::SetStep)
        .Property("Label", &TDial::FLabel, &TDial::FLabel)
        .Property("ReadOnlyStep", &TDial::Step);
    Rtl::BindClass<TFineDial, TDial>("Dials.TFineDial");
    Rtl::BindClass<TDialReader, Rtl::TInterfacedObject>("Dials.TDialReader")
        .Implements<IDialReader>();
    return true;
  }();
  (void)bound;
}

class NativeBridgeTest : public ::testing::Test {
 protected:
  NativeBridgeTest() { BindDials(); }

  // Assumes the type is structured and dereferences the result without checking it.
  static const Rtl::TStructuredTypeInfo& Type(const Rtl::TTypeInfo* AType) {
    return *AType->AsStructured();
  }
  static TZSFuncNative Native(const Rtl::TTypeInfo* AType, std::string_view AName,
                              TZSFuncNativeKind AKind = fnkClass) {
    // Throws when the name is not bound, so a misspelled method fails the test early instead of
    // producing an empty call.
    const Rtl::TMethodInfo* method = Type(AType).GetMethod(AName);
    if (method == nullptr) throw std::runtime_error("no method " + std::string(AName));
    return NativeCallOf(*method, AKind);
  }
  const Rtl::TTypeInfo* dial = Rtl::TypeInfoOf<TDial>();
};

TEST_F(NativeBridgeTest, VirtualMethodsRunTheOverrideOfTheObjectsClass) {
  TFineDial fine;
  TValue receiver = TValue::From<TDial*>(&fine);
  std::vector<TValue> none;
  // The receiver is typed TDial* but points to a TFineDial, and the result comes from TFineDial's
  // override.
  EXPECT_EQ(InvokeInstanceMethod(Native(dial, "Describe"), receiver, none).AsString(), "fine dial");
}

TEST_F(NativeBridgeTest, ConstructorsCreateOnAClassAndRunPlainOnAnObject) {
  std::vector<TValue> none;
  TValue fineClass = TValue::From<Rtl::TClass>(Rtl::TypeInfoOf<TFineDial>()->AsClass());
  // Create is taken from TDial and called on the TFineDial class value, yet it builds a TFineDial.
  // The test owns that new object.
  const TValue made = InvokeInstanceMethod(Native(dial, "Create"), fineClass, none);
  std::unique_ptr<Rtl::TObject> owned(made.AsObject());
  EXPECT_NE(dynamic_cast<TFineDial*>(owned.get()), nullptr);

  TDial existing;
  TValue receiver = TValue::From(&existing);
  // Called on an existing object, Create builds nothing and returns the receiver itself.
  EXPECT_EQ(InvokeInstanceMethod(Native(dial, "Create"), receiver, none).AsObject(), &existing);
}

TEST_F(NativeBridgeTest, VarArgumentsNeedTheirExactTypeAndComeBackChanged) {
  TDial counter;
  counter.FStep = 5;
  TValue receiver = TValue::From(&counter);
  std::vector<TValue> args{TValue::From(int32_t{10})};
  EXPECT_TRUE(InvokeInstanceMethod(Native(dial, "Bump"), receiver, args).IsEmpty());
  // The void method yields an empty value, and the by-reference slot now holds 10 + 5 = 15.
  EXPECT_EQ(args[0].AsInteger(), 15);

  // An int64 cannot be bound to an int32 reference parameter.
  std::vector<TValue> wide{TValue::From(int64_t{10})};
  EXPECT_EQ(
      Testing::ErrorMessageOf([&] { InvokeInstanceMethod(Native(dial, "Bump"), receiver, wide); }),
      "pass argument by reference mismatch");
}

TEST_F(NativeBridgeTest, OrdinalsBecomeEnumerationValuesByTheirOrdinal) {
  TDial any;
  TValue receiver = TValue::From(&any);
  std::vector<TValue> args{TValue::From(int32_t{2})};
  // The plain int32 2 comes back as a value of the bound enumeration type.
  const TValue kind = InvokeInstanceMethod(Native(dial, "KindOf"), receiver, args);
  EXPECT_EQ(kind.TypeInfo(), Rtl::TypeInfoOf<TDialKind>());
  EXPECT_EQ(kind.ToString(), "dkExact");
  // By value, other kinds are converted to the parameter's type.
  std::vector<TValue> wide{TValue::From(int64_t{21})};
  TValue noReceiver;
  // Twice is static and runs with an empty receiver. The int64 21 is narrowed to the int32
  // parameter, giving 42. A string is refused with the standard invalid-cast message.
  EXPECT_EQ(InvokeInstanceMethod(Native(dial, "Twice"), noReceiver, wide).AsInteger(), 42);
  std::vector<TValue> text{TValue::From(std::string("21"))};
  EXPECT_EQ(Testing::ErrorMessageOf(
                [&] { InvokeInstanceMethod(Native(dial, "Twice"), noReceiver, text); }),
            Rtl::EInvalidCast().Message());
}

TEST_F(NativeBridgeTest, StructAndInterfaceCalls) {
  TValue range = TValue::From(TDialRange{3, 10});
  std::vector<TValue> by{TValue::From(int32_t{5})};
  const Rtl::TTypeInfo* rangeType = Rtl::TypeInfoOf<TDialRange>();
  // Widen changes `range` in place, and that is why the following Width call sees 12 rather than
  // 7.
  InvokeStructMethod(Native(rangeType, "Widen", fnkStruct), range, by);
  std::vector<TValue> none;
  EXPECT_EQ(InvokeStructMethod(Native(rangeType, "Width", fnkStruct), range, none).AsInteger(), 12);

  TValue reader = TValue::From(Rtl::TInterfacePtr<IDialReader>(new TDialReader));
  const TZSFuncNative read = Native(Rtl::TypeInfoOf<IDialReader>(), "Read", fnkIntf);
  EXPECT_EQ(InvokeInterfaceMethod(read, reader, none).AsInteger(), 42);
  TZSFuncNative notDispatched = read;
  // A copy whose dispatch kind is static is stopped by an assertion inside the interface call.
  notDispatched.DispatchKind = Rtl::dkStatic;
  EXPECT_EQ(Testing::ErrorMessageOf([&] { InvokeInterfaceMethod(notDispatched, reader, none); }),
            "Assertion failed (lib\\script\\Zorbel.Script.Executor.Rtti, line 849)");
}

TEST_F(NativeBridgeTest, Refusals) {
  TDial any;
  TValue receiver = TValue::From(&any);
  std::vector<TValue> two{TValue::From(int32_t{1}), TValue::From(int32_t{2})};
  // Bump takes a single argument, so two are refused. The struct path reports the same check in
  // its own words.
  EXPECT_EQ(
      Testing::ErrorMessageOf([&] { InvokeInstanceMethod(Native(dial, "Bump"), receiver, two); }),
      "native instance method call - parameter count mismatch");
  EXPECT_EQ(
      Testing::ErrorMessageOf([&] { InvokeStructMethod(Native(dial, "Bump"), receiver, two); }),
      "native struct method call - parameter count mismatch");
  // A default-built call carries no method address.
  TZSFuncNative withoutMethod;
  std::vector<TValue> none;
  EXPECT_EQ(Testing::ErrorMessageOf([&] { InvokeInstanceMethod(withoutMethod, receiver, none); }),
            "insufficient rtti - native method address invalid");
}

TEST_F(NativeBridgeTest, PropertiesAreWrittenThroughSettersOrFields) {
  TDial target;
  TValue instance = TValue::From(&target);
  // The int64 7 reaches the setter, which is called exactly once.
  SetNativeProperty(instance, *Type(dial).GetProperty("Step"), TValue::From(int64_t{7}));
  EXPECT_EQ(target.FStep, 7);
  EXPECT_EQ(target.SetterCalls, 1);
  SetNativeProperty(instance, *Type(dial).GetProperty("Label"), TValue::From(std::string("x")));
  EXPECT_EQ(target.FLabel, "x");
  // Label is bound to a field, so it is written without a call.
  EXPECT_EQ(target.SetterCalls, 1);  // a field is written without a call
  EXPECT_EQ(Testing::ErrorMessageOf([&] {
              // The refusal for a getter-only property is reported as the property's name alone.
              SetNativeProperty(instance, *Type(dial).GetProperty("ReadOnlyStep"),
                                TValue::From(int32_t{1}));
            }),
            "ReadOnlyStep");
}

}  // namespace
}  // namespace Zorbel
