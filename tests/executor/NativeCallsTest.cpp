// Native calls and native properties of a bound host class, reached from hand-assembled programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rtl/binding/Binding.h"
#include "rtl/values/MethodPointer.h"
#include "script/types/ScriptObject.h"
#include "tests/executor/MemberFixture.h"

namespace Zorbel::Testing {
namespace {

using Rtl::TValue;

class IGaugeReader : public Rtl::IInterface {
 public:
  ZORBEL_INTERFACE(Rtl::IInterface, "{5C0FFEE1-2B3C-4D5E-8F60-718293A4B5C6}")
  virtual int32_t Read() = 0;
};

class TGaugeReader : public Rtl::TImplements<Rtl::TInterfacedObject, IGaugeReader> {
 public:
  // Its 17 is what InterfaceMethodIsCalledOnTheInterface expects.
  int32_t Read() override { return 17; }
};

enum class TGaugeMode { gmOff, gmOn, gmAuto };

class TGauge : public Rtl::TObject {
 public:
  int32_t Scale(int32_t AValue) const { return AValue * FFactor; }
  void Reset() { FFactor = 1; }
  int32_t Factor() const { return FFactor; }
  void SetFactor(int32_t AValue) { FFactor = AValue; }

  // Starts at 2. Scale(21) therefore gives 42, and the constructor test checks this default.
  int32_t FFactor = 2;
  TGaugeMode FMode = TGaugeMode::gmOff;
  // Bound as a read-write event property. Setting it from a script method leaves it non-empty.
  Rtl::TNotifyEvent FOnChange;
};

struct TSpan {
  int32_t Low = 0;
  int32_t High = 0;
  int32_t Width() const { return High - Low; }
  // Builds on the current Low. With Low 10 and width 4, High becomes 14.
  void SetWidth(int32_t AValue) { High = Low + AValue; }
  // Grow(1) turns {10, 14} into {9, 15}, so the width goes from 4 to 6.
  void Grow(int32_t ABy) {
    Low -= ABy;
    High += ABy;
  }
};

void BindGauge() {
  static const bool bound = [] {
    Rtl::BindInterface<IGaugeReader>("Gauges.IGaugeReader").Method("Read", &IGaugeReader::Read);
    Rtl::BindClass<TGaugeReader, Rtl::TInterfacedObject>("Gauges.TGaugeReader")
        .Implements<IGaugeReader>();
    Rtl::BindEnum<TGaugeMode>("Gauges.TGaugeMode", {"gmOff", "gmOn", "gmAuto"});
    // Scale and Reset are bound but Missing is not, so the script method Missing has no host
    // counterpart. The bound Scale takes one parameter. Create is not listed here, yet
    // NativeConstructorIsCalledOnTheClassReference still reaches one.
    Rtl::BindClass<TGauge>("Gauges.TGauge")
        .Method("Scale", &TGauge::Scale, "AValue")
        .Method("Reset", &TGauge::Reset)
        .Property("Factor", &TGauge::Factor, &TGauge::SetFactor)
        .Property("OnChange", &TGauge::FOnChange, &TGauge::FOnChange)
        .Property("Mode", &TGauge::FMode, &TGauge::FMode);
    // Low, Width and Grow here match field 0, property 0 and method 0 of the script struct TSpan.
    Rtl::BindRecord<TSpan>("Gauges.TSpan")
        .Field("Low", &TSpan::Low)
        .Property("Width", &TSpan::Width, &TSpan::SetWidth)
        .Method("Grow", &TSpan::Grow, "ABy");
    return true;
  }();
  (void)bound;
}

// Unit symbols: 0 native class TGauge (methods Scale, Reset, Scale with two parameters, Missing;
// properties Factor, OnChange), 1 class of an unknown signature (method Scale), 2 native routine
// of the unit, 3 native struct TSpan (field Low, property Width, method Grow), 4 variable of
// type TSpan held
// in the frame slot -1, 5 native interface IGaugeReader (method Read).
class NativeCalls : public MemberTest {
 protected:
  // Unit symbol indices in the order of the Add calls in the constructor.
  enum { kGauge, kUnknown, kRoutine, kSpan, kSpanVar, kReader };
  // Method indices of TGauge in AddMethod order. The second Scale sits at index 2.
  enum { kScale, kReset, kScaleTwo, kMissing, kCreate };
  // Property indices in AddProperty order. MissingNativePropertyIsNamed appends Width as index 3.
  enum { kFactor, kOnChange, kMode };

  NativeCalls() {
    BindGauge();
    // The signature is the name given to BindClass. The executor finds the host type through it,
    // which is why the unknown class's signature fails.
    auto gauge = NativeClass("TGauge", "Gauges.TGauge");
    gauge->AddMethod(Native("Scale", 1, true));
    gauge->AddMethod(Native("Reset", 0, false));
    // Declares two parameters while the bound Scale has one, so calls to it fail in the bridge's
    // parameter count check.
    gauge->AddMethod(Native("Scale", 2, true));
    gauge->AddMethod(Native("Missing", 0, false));
    gauge->AddMethod(Native("Create", 0, false));
    gauge->AddProperty(MakeVar("Factor", ZS_BC_ORD_4BYTE, 110));
    gauge->AddProperty(MakeVar("OnChange", ZS_BC_METHOD, 111));
    gauge->AddProperty(MakeVar("Mode", ZS_BC_ENUM, 113));
    Gauge = Add(std::move(gauge));
    auto unknown = NativeClass("TThing", "Nowhere.TThing");
    unknown->AddMethod(Native("Scale", 1, true));
    Add(std::move(unknown));
    // A native routine at unit level, which CallRoutine refuses.
    Add(Native("Routine", 0, false));
    auto span = std::make_unique<TZSStruct>(TestGuid(130), "TSpan");
    span->IsNative = true;
    span->SetSignature("Gauges.TSpan");
    span->AddField(MakeVar("Low", ZS_BC_ORD_4BYTE, 131));
    span->AddProperty(MakeVar("Width", ZS_BC_ORD_4BYTE, 132));
    span->AddMethod(Native("Grow", 1, false));
    Add(std::move(span));
    auto spanVar = MakeVar("Span", ZS_BC_STRUCT, 133);
    spanVar->SetType(TestGuid(130), "TSpan", zsStruct, ZS_BC_STRUCT);
    SpanVar = Add(std::move(spanVar));
    // The variable lives in frame slot -1, the slot Place fills just below the main block. Get(-1)
    // reaches it there, and the writes go back into it.
    SpanVar->Index = -1;
    auto reader =
        std::make_unique<TZSInterface>(TestGuid(140), "IGaugeReader", TZSSymbolID::Empty());
    reader->IsNative = true;
    reader->SetSignature("Gauges.IGaugeReader");
    reader->AddMethod(Native("Read", 0, true));
    Add(std::move(reader));
  }

  static std::unique_ptr<TZSClass> NativeClass(const std::string& AName, const std::string& ASig) {
    auto type = std::make_unique<TZSClass>(TestGuid(100), AName, TZSSymbolID::Empty());
    type->IsNative = true;
    type->SetSignature(ASig);
    return type;
  }
  // Parameters are named a0, a1 and so on, all 4-byte ordinals. The host carries out the body, so
  // Code stays empty.
  static std::unique_ptr<TZSFunc> Native(const std::string& AName, int AParams, bool AResult) {
    auto func = std::make_unique<TZSFunc>(TestGuid(120), AName);
    func->Flags.Include(mfNative);
    for (int i = 0; i < AParams; ++i) {
      func->AddParam(MakeVar(std::string("a").append(std::to_string(i)), ZS_BC_ORD_4BYTE));
    }
    func->RearrangeParams();
    // A method without a result leaves nothing on the stack after CALL, as the Reset test shows
    // with StackCount.
    if (AResult) func->SetReturn(TestGuid(2), "Integer", zsType);
    func->Code = CodeOf({});
    return func;
  }
  // Calls method AMethod of class AType on the gauge with the pushed arguments.
  static std::vector<uint8_t> CallMethod(TAssembler AArguments, int32_t AType, int32_t AMethod) {
    // The receiver is the slot placed beneath the pushed arguments. Class kind 1 resolves the
    // method on the class at AType.
    return AArguments.Op(ZS_BC_GET_METHOD)
        .U8(1)
        .I32(0)
        .I32(AType)
        .I32(AMethod)
        .Op(ZS_BC_CALL)
        .Op(ZS_BC_HALT)
        .Bytes();
  }

  // Placed on the stack by address. The executor never owns it.
  TGauge GaugeObject;
  PZSClass Gauge = nullptr;
  PZSVar SpanVar = nullptr;
};

TEST_F(NativeCalls, BoundMethodIsCalledOnTheReceiverWithConvertedArguments) {
  Place(Gauge, TValue::FromObject(&GaugeObject));
  const TZorbelScriptStackValue slot =
      RunMain(CallMethod(TAssembler().PushInt64(21), kGauge, kScale));
  EXPECT_EQ(slot.Value.AsInteger(), 42);
  EXPECT_EQ(slot.Ref, static_cast<PZSClass>(Executor.Program()->GetProgramUnit()->SymbolAt(kGauge))
                          ->Methods[kScale]
                          .get());
}

TEST_F(NativeCalls, ProcedureLeavesNothingAndTheRecordIsKept) {
  GaugeObject.FFactor = 7;
  Place(Gauge, TValue::FromObject(&GaugeObject));
  // Two receivers are placed because each Reset call uses one up.
  Place(Gauge, TValue::FromObject(&GaugeObject));
  TAssembler code;
  for (int i = 0; i < 2; ++i) {
    code.Op(ZS_BC_GET_METHOD).U8(1).I32(0).I32(kGauge).I32(kReset).Op(ZS_BC_CALL);
  }
  EXPECT_EQ(MainError(code.Op(ZS_BC_HALT).Bytes()), "");
  EXPECT_EQ(GaugeObject.FFactor, 1);
  // Neither call produced a result, and both receivers were consumed.
  EXPECT_EQ(StackCount(), 0);
  const auto* running =
      static_cast<PZSClass>(Executor.Program()->GetProgramUnit()->SymbolAt(kGauge));
  // After the calls, the method in the running copy holds its resolved native call.
  EXPECT_NE(running->Methods[kReset]->NativeCall, nullptr);
}

TEST_F(NativeCalls, CallErrors) {
  const struct {
    std::vector<uint8_t> Code;
    std::string Message;
  } cases[] = {
      {CallMethod(TAssembler().PushInt32(1).PushInt32(2), kGauge, kScaleTwo),
       "native invokation error on \"Scale\": native instance method call - parameter count "
       "mismatch"},
      {CallMethod(TAssembler(), kGauge, kMissing),
       "method \"Missing\" not found for \"Gauges.TGauge\""},
      {CallMethod(TAssembler().PushInt32(1), kUnknown, 0),
       "failed to find signatured class for \"Nowhere.TThing\""},
      {TAssembler().CallRoutine(kRoutine).Bytes(), "global native calls not supported yet"},
  };
  for (const auto& c : cases) {
    // A receiver is placed for every case, so each one fails on the check it names and not on a
    // missing argument.
    Place(Gauge, TValue::FromObject(&GaugeObject));
    EXPECT_EQ(MainError(c.Code), "execution error: " + c.Message) << c.Message;
  }
}

TEST_F(NativeCalls, MissingArgumentIsReported) {
  // Without a placed receiver or any pushed argument, the call has nothing to take for its
  // parameter.
  EXPECT_EQ(MainError(CallMethod(TAssembler(), kGauge, kScale)),
            "execution error: invalid stack - argument missing");
}

TEST_F(NativeCalls, NativePropertyIsWrittenAndRead) {
  Place(Gauge, TValue::FromObject(&GaugeObject));
  // Order: value, then receiver. Get(-1) copies the placed gauge, so the same slot can serve as
  // receiver again for the read.
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .PushInt32(5)
                                                   .Get(-1)
                                                   .Op(ZS_BC_SET_NATIVE_PROPERTY)
                                                   .I32(0)
                                                   .I32(kGauge)
                                                   .I32(kFactor)
                                                   .Get(-1)
                                                   .Op(ZS_BC_GET_NATIVE_PROPERTY)
                                                   .I32(0)
                                                   .I32(kGauge)
                                                   .I32(kFactor)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  EXPECT_EQ(GaugeObject.FFactor, 5);
  EXPECT_EQ(slot.Value.AsInteger(), 5);
}

TEST_F(NativeCalls, InterfaceMethodIsCalledOnTheInterface) {
  // The interface value has no ref, and kind 3 calls Read through the interface.
  Place(nullptr, TValue::From(Rtl::TInterfacePtr<IGaugeReader>(new TGaugeReader)));
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .Op(ZS_BC_GET_METHOD)
                                                   .U8(3)
                                                   .I32(0)
                                                   .I32(kReader)
                                                   .I32(0)
                                                   .Op(ZS_BC_CALL)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  EXPECT_EQ(slot.Value.AsInteger(), 17);
}

TEST_F(NativeCalls, NativeConstructorIsCalledOnTheClassReference) {
  // GET_TYPE pushes the class reference that Create uses as its receiver. The new TGauge is freed
  // by the test, and FFactor 2 shows the host constructor ran.
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .Op(ZS_BC_GET_TYPE)
                                                   .I32(0)
                                                   .I32(kGauge)
                                                   .Op(ZS_BC_GET_METHOD)
                                                   .U8(1)
                                                   .I32(0)
                                                   .I32(kGauge)
                                                   .I32(kCreate)
                                                   .Op(ZS_BC_CALL)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  std::unique_ptr<Rtl::TObject> made(slot.Value.AsObject());
  ASSERT_NE(dynamic_cast<TGauge*>(made.get()), nullptr);
  EXPECT_EQ(static_cast<TGauge*>(made.get())->FFactor, 2);
}

TEST_F(NativeCalls, RecordInAVariableIsChangedInPlace) {
  TSpan span{2, 5};
  Place(SpanVar, TValue::From(span));
  // Low is set to 10 first, so the Width setter computes High as 10 + 4 = 14. RunMain then pops
  // the variable's own slot.
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .PushInt32(10)
                                                   .Get(-1)
                                                   .Op(ZS_BC_SET_FIELD)
                                                   .I32(0)
                                                   .I32(kSpan)
                                                   .I32(0)
                                                   .PushInt32(4)
                                                   .Get(-1)
                                                   .Op(ZS_BC_SET_NATIVE_PROPERTY)
                                                   .I32(0)
                                                   .I32(kSpan)
                                                   .I32(0)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  const TSpan changed = slot.Value.AsType<TSpan>();
  EXPECT_EQ(changed.Low, 10);
  EXPECT_EQ(changed.High, 14);
}

// Grow(1) on the record in a variable's slot.
TAssembler GrowSpan() {
  // Pushes the record as receiver and then the argument 1, in the same order as CallMethod's
  // placed receiver followed by pushed arguments.
  return TAssembler()
      .Get(-1)
      .PushInt32(1)
      .Op(ZS_BC_GET_METHOD)
      .U8(2)
      .I32(0)
      .I32(3)  // TSpan
      .I32(0)  // Grow
      .Op(ZS_BC_CALL);
}

TEST_F(NativeCalls, RecordInAVariableIsReadAndItsMethodChangesIt) {
  Place(SpanVar, TValue::From(TSpan{10, 14}));
  // Grow(1) on the variable, then its field Low and its property Width.
  const TZorbelScriptStackValue width = RunMain(GrowSpan()
                                                    .Get(-1)
                                                    .Op(ZS_BC_GET_FIELD)
                                                    .I32(0)
                                                    .I32(kSpan)
                                                    .I32(0)
                                                    .Get(-1)
                                                    .Op(ZS_BC_GET_NATIVE_PROPERTY)
                                                    .I32(0)
                                                    .I32(kSpan)
                                                    .I32(0)
                                                    .Op(ZS_BC_HALT)
                                                    .Bytes());
  EXPECT_EQ(width.Value.AsInteger(), 6);
  // Beneath the two reads lies the variable's slot, and its record was changed in place to Low 9.
  EXPECT_EQ(Executor.Context()->PopStackValue().Value.AsInteger(), 9);
  EXPECT_EQ(Executor.Context()->PopStackValue().Value.AsType<TSpan>().Low, 9);
}

TEST_F(NativeCalls, ARecordMethodRunsOnlyOnARecordOfItsType) {
  // A raw pointer, a routine symbol and a class object, none of them a TSpan record.
  const TValue receivers[] = {TValue::From<void*>(&GaugeObject),
                              SymbolValue(Unit()->SymbolAt(kRoutine)),
                              TValue::FromObject(&GaugeObject)};
  for (const TValue& receiver : receivers) {
    Place(nullptr, receiver);
    EXPECT_EQ(MainError(GrowSpan().Op(ZS_BC_HALT).Bytes()),
              "execution error: native invokation error on \"Grow\": Invalid class typecast")
        << receiver.ToString();
  }
  // FFactor is still 2, so no refused call wrote into the gauge.
  EXPECT_EQ(GaugeObject.FFactor, 2);
}

TEST_F(NativeCalls, EnumerationPropertyTakesTheOrdinal) {
  Place(Gauge, TValue::FromObject(&GaugeObject));
  EXPECT_EQ(MainError(TAssembler()
                          .PushInt64(2)
                          .Get(-1)
                          .Op(ZS_BC_SET_NATIVE_PROPERTY)
                          .I32(0)
                          .I32(kGauge)
                          .I32(kMode)
                          .Op(ZS_BC_HALT)
                          .Bytes()),
            "");
  EXPECT_EQ(GaugeObject.FMode, TGaugeMode::gmAuto);
}

TEST_F(NativeCalls, EventPropertyBridgesToAScriptMethod) {
  Rtl::TInterfacePtr<TZorbelScriptObject> script(new TZorbelScriptObject);
  Place(Gauge, TValue::FromObject(&GaugeObject));
  // The script object lies in slot -1 and the gauge in slot -2.
  Place(nullptr, TValue::FromObject(script.Get()));
  EXPECT_EQ(MainError(TAssembler()
                          .Get(-1)
                          .Op(ZS_BC_GET_METHOD)
                          .U8(1)
                          .I32(0)
                          .I32(kGauge)
                          .I32(kReset)
                          .Op(ZS_BC_ADDRESSOF)
                          .Get(-2)
                          .Op(ZS_BC_SET_NATIVE_PROPERTY)
                          .I32(0)
                          .I32(kGauge)
                          .I32(kOnChange)
                          .Op(ZS_BC_HALT)
                          .Bytes()),
            "");
  EXPECT_TRUE(static_cast<bool>(GaugeObject.FOnChange));
  // The script object records the handler that now points at it.
  EXPECT_EQ(script->EventHandlerCount(), 1);
}

TEST_F(NativeCalls, PropertyErrors) {
  TGauge* gauge = &GaugeObject;
  const struct {
    PZSSymbolID Ref;
    TValue Value;
    std::vector<uint8_t> Code;
    std::string Message;
  } cases[] = {
      {Gauge, TValue::From(int32_t{1}), Member(ZS_BC_SET_NATIVE_PROPERTY, 0, kGauge, kOnChange),
       "invalid value for native event method property - TMethod expected"},
      // The data of a method value is not looked into unless it is a live script object.
      {Gauge, TValue::FromMethod({nullptr, gauge}),
       Member(ZS_BC_SET_NATIVE_PROPERTY, 0, kGauge, kOnChange),
       "referenced method instance is not a valid script object - unknown instance found"},
      {Gauge, TValue(), Member(ZS_BC_SET_NATIVE_PROPERTY, 0, kGauge, 3), "invalid property index"},
      {Gauge, TValue(), Member(ZS_BC_GET_NATIVE_PROPERTY, 0, kGauge, -1),
       "invalid property index of class"},
      {Gauge, TValue(), Member(ZS_BC_GET_NATIVE_PROPERTY, 0, kRoutine, 0), "invalid type kind"},
      {nullptr, TValue(), Member(ZS_BC_GET_NATIVE_PROPERTY, 0, kGauge, kFactor),
       "invalid stack value reference"},
      {Unit(), TValue(), Member(ZS_BC_GET_NATIVE_PROPERTY, 0, kGauge, kFactor),
       "stack value reference not supported"},
  };
  for (const auto& c : cases) {
    // The value goes under the receiver. Ref and method data each select a different check.
    Place(nullptr, c.Value);
    Place(c.Ref, TValue::FromObject(gauge));
    EXPECT_EQ(MainError(c.Code), "execution error: " + c.Message) << c.Message;
  }
}

TEST_F(NativeCalls, MissingNativePropertyIsNamed) {
  // Adds Width as property 3 of TGauge. The TGauge binding has no such property, so the lookup
  // fails by name.
  Gauge->AddProperty(MakeVar("Width", ZS_BC_ORD_4BYTE, 112));
  Place(Gauge, TValue::FromObject(&GaugeObject));
  EXPECT_EQ(MainError(Member(ZS_BC_GET_NATIVE_PROPERTY, 0, kGauge, 3)),
            "execution error: native property not found => Width");
}

}  // namespace
}  // namespace Zorbel::Testing
