// Types, constants, fields, indexed access, method addresses and the constructor step of script
// calls, on hand-assembled programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rtl/binding/Binding.h"
#include "script/types/ScriptObject.h"
#include "tests/executor/MemberFixture.h"

namespace Zorbel::Testing {
namespace {

using Rtl::TValue;

// Encodes the unit index and then the type index as two i32 operands. HALT ends the main block
// here, so the slot GET_TYPE pushes is still on top when RunMain pops it.
std::vector<uint8_t> GetType(int32_t AUnit, int32_t AType) {
  return TAssembler().Op(ZS_BC_GET_TYPE).I32(AUnit).I32(AType).Op(ZS_BC_HALT).Bytes();
}
using testing::HasSubstr;

// Host class that is bound with FWeight but without any field named Width. Field access on it
// therefore goes by name through its binding, and asking it for the script field Width is refused.
class TCrate : public Rtl::TObject {
 public:
  // Starts at 3, so the value 8 read back in NativeObjectFieldsGoThroughTheHostsDescription can
  // only come from the SET_FIELD write.
  int32_t FWeight = 3;
};

// The function-local static makes the registration run once per process, although every Members
// fixture calls this function.
void BindCrate() {
  static const bool bound = [] {
    Rtl::BindClass<TCrate>("Crates.TCrate").Field("FWeight", &TCrate::FWeight);
    return true;
  }();
  (void)bound;
}

// Unit symbols: 0 class TBox (field Width; constructors Create and Broken), 1 constant Answer,
// 2 routine Twice, 3 struct TPair (field X), 4 interface IThing, 5 variable Box of class type.
class Members : public MemberTest {
 protected:
  // These are the unit symbol indices. They follow the order of the Add calls in the constructor,
  // so reordering those calls shifts every operand the tests build from these names.
  enum { kBox, kAnswer, kTwice, kPair, kThing, kBoxVar };

  // The address of the unit's routine Twice, bound to the object below it on the stack.
  static std::vector<uint8_t> AddressOfTwice() {
    // The first byte picks the kind of container. These tests use 0 with type index -1 for a unit
    // routine, 1 for a class, 2 for a struct and 3 for an interface. ADDRESSOF then combines the
    // method slot with the instance slot beneath it.
    return TAssembler()
        .Op(ZS_BC_GET_METHOD)
        .U8(0)
        .I32(0)
        .I32(-1)
        .I32(kTwice)
        .Op(ZS_BC_ADDRESSOF)
        .Op(ZS_BC_HALT)
        .Bytes();
  }

  Members() {
    // Runs before any test body, so TCrate already has a description when a test places it on the
    // stack.
    BindCrate();
    // TBox gets the same TestGuid(10) and name that SetType gives the variable Box below. That
    // match is what ties the variable to this class.
    auto box = std::make_unique<TZSClass>(TestGuid(10), "TBox", TZSSymbolID::Empty());
    box->SetSignature("Shapes.TBox");
    box->AddField(MakeVar("Width", ZS_BC_ORD_4BYTE, 11));
    box->AddMethod(Constructor("Create"));
    box->AddMethod(Constructor("Broken"));
    // Box points into the fixture's program. Tests may add fields to it before RunMain, and the
    // executor's copy then includes those fields.
    Box = Add(std::move(box));
    auto answer = MakeVar("Answer", ZS_BC_ORD_4BYTE, 20);
    // GET_CONST takes only variables flagged constant. The stored 42 is what
    // GetConstPushesTheStoredValueWithTheConstant reads back.
    answer->Flags.Include(vfConstant);
    answer->Value = std::make_unique<TZSValue>(int32_t{42});
    Add(std::move(answer));
    auto twice = std::make_unique<TZSFunc>(TestGuid(30), "Twice");
    // Twice is only ever addressed, never called, so an empty body is enough.
    twice->Code = CodeOf({});
    Add(std::move(twice));
    auto pair = std::make_unique<TZSStruct>(TestGuid(40), "TPair");
    pair->AddField(MakeVar("X", ZS_BC_ORD_4BYTE, 41));
    Add(std::move(pair));
    // An empty interface whose only role is to make field access on an interface type fail.
    Add(std::make_unique<TZSInterface>(TestGuid(50), "IThing", TZSSymbolID::Empty()));
    auto boxVar = MakeVar("Box", ZS_BC_OBJECT, 60);
    // Once the variable has a class type, a slot whose ref is BoxVar is read as a TBox instance by
    // GET_FIELD and ADDRESSOF.
    boxVar->SetType(TestGuid(10), "TBox", zsClass, ZS_BC_OBJECT);
    BoxVar = Add(std::move(boxVar));
  }

  // A constructor whose body delivers its parameter "self".
  static std::unique_ptr<TZSFunc> Constructor(const std::string& AName) {
    auto func = std::make_unique<TZSFunc>(TestGuid(70), AName);
    // The constructor flag makes CALL run the constructor step. That step binds the object held in
    // self to the class and to the executor.
    func->Flags.Include(mfConstruct);
    func->AddParam(MakeVar("self", ZS_BC_OBJECT, 71));
    func->RearrangeParams();
    func->Code = CodeOf(TAssembler().Get(-1).Bytes());
    return func;
  }
  // The symbol of the executor's copy of the program.
  PZSSymbolID Running(int32_t AIndex) {
    // Refs on the stack after a run point into this copy and not into the fixture's symbols, so
    // the expectations compare against these pointers.
    return Executor.Program()->GetProgramUnit()->SymbolAt(AIndex);
  }

  PZSClass Box = nullptr;
  PZSVar BoxVar = nullptr;
};

// The slot names the class twice: its ref and the symbol held in its value are both the running
// TBox.
TEST_F(Members, GetTypePushesTheTypeSymbol) {
  const TZorbelScriptStackValue slot = RunMain(GetType(0, kBox));
  EXPECT_EQ(slot.Ref, Running(kBox));
  EXPECT_EQ(ValueSymbol(slot.Value), Running(kBox));
}

// Type index -1 places the lookup at unit level, where Answer is stored.
TEST_F(Members, GetConstPushesTheStoredValueWithTheConstant) {
  const TZorbelScriptStackValue slot =
      RunMain(TAssembler().Op(ZS_BC_GET_CONST).I32(0).I32(-1).I32(kAnswer).Op(ZS_BC_HALT).Bytes());
  EXPECT_EQ(slot.Ref, Running(kAnswer));
  EXPECT_EQ(slot.Value.AsInteger(), 42);
}

// Operands run unit, type, member. GetType(1, 0) fails because the program has unit 0 only. Type
// 99 and member 99 lie beyond the six symbols.
TEST_F(Members, ProgramLookupsRefuseBadOperands) {
  const struct {
    std::vector<uint8_t> Code;
    std::string Message;
  } cases[] = {
      {GetType(1, 0), "invalid unit index in bytecode"},
      {GetType(0, 99), "invalid type index in bytecode"},
      {GetType(0, kAnswer), "invalid symbol kind, only type, interface and class supported"},
      {Member(ZS_BC_GET_CONST, -1, -1, kAnswer), "invalid unit index"},
      {Member(ZS_BC_GET_CONST, 0, 99, 0), "invalid type index"},
      {Member(ZS_BC_GET_CONST, 0, kBox, 0), "class constants not supported yet"},
      {Member(ZS_BC_GET_CONST, 0, kPair, 0), "struct constants not supported yet"},
      {Member(ZS_BC_GET_CONST, 0, kThing, 0), "unsupported container for constant value"},
      {Member(ZS_BC_GET_CONST, 0, -1, 99), "invalid symbol index"},
      {Member(ZS_BC_GET_CONST, 0, -1, kTwice), "invalid kind of symbol (not constant variable)"},
      {Member(ZS_BC_GET_FIELD, 0, kBox, 1), "invalid field index of class"},
      {Member(ZS_BC_GET_FIELD, 0, kPair, -1), "invalid field index of struct"},
      {Member(ZS_BC_GET_FIELD, 0, kThing, 0),
       "invalid type kind - fields on interfaces not supported"},
      {Member(ZS_BC_SET_FIELD, 0, kThing, 0),
       "invalid type kind - interface type do not allow direct field access"},
      {Member(ZS_BC_GET_FIELD, 0, kAnswer, 0), "invalid type kind"},
      {TAssembler().Op(ZS_BC_GET_METHOD).U8(1).I32(0).I32(kBox).I32(7).Bytes(),
       "invalid method index of class"},
  };
  // Every case runs on the same fixture, and MainError reinstalls Init for each one. The streamed
  // message names the case that failed.
  for (const auto& c : cases) {
    EXPECT_EQ(MainError(c.Code), "execution error: " + c.Message) << c.Message;
  }
}

// Eval runs without a program, so any instruction that resolves unit symbols stops before it reads
// its operands.
TEST_F(Members, InstructionsThatNeedTheProgramFailUnderEval) {
  EXPECT_THAT(EvalError(GetType(0, 0)), HasSubstr("no program available"));
  EXPECT_THAT(EvalError(Member(ZS_BC_SET_NATIVE_PROPERTY, 0, 0, 0)),
              HasSubstr("no program available"));
}

// Place pushes, so the last slot placed is on top. SET_FIELD pops the instance whose ref is the
// class, then the 12 below it, and writes Width. GET_FIELD then reads through the slot whose ref
// is the variable.
TEST_F(Members, ScriptObjectFieldsAreWrittenAndRead) {
  Rtl::TInterfacePtr<TZorbelScriptObject> object(new TZorbelScriptObject);
  const TValue instance = TValue::FromObject(object.Get());
  Place(BoxVar, instance);  // read back by GET_FIELD
  Place(nullptr, TValue::From(int32_t{12}));
  Place(Box, instance);
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .Op(ZS_BC_SET_FIELD)
                                                   .I32(0)
                                                   .I32(kBox)
                                                   .I32(0)
                                                   .Op(ZS_BC_GET_FIELD)
                                                   .I32(0)
                                                   .I32(kBox)
                                                   .I32(0)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  EXPECT_EQ(slot.Value.AsInteger(), 12);
  // The read slot is tagged with the field symbol Width in the executor's copy, at field index 0.
  EXPECT_EQ(slot.Ref, static_cast<PZSClass>(Running(kBox))->Fields[0].get());
  // A script object keeps its fields by name, so the write is visible under "Width".
  EXPECT_EQ(object->GetField("Width").AsInteger(), 12);
}

TEST_F(Members, NativeObjectFieldsGoThroughTheHostsDescription) {
  TCrate crate;
  auto field = MakeVar("FWeight", ZS_BC_ORD_4BYTE, 12);
  // FWeight becomes field 1 of TBox. Field 0, Width, is left as it was, which is why the operands
  // below use index 1.
  Box->AddField(std::move(field));
  Place(BoxVar, TValue::FromObject(&crate));
  Place(nullptr, TValue::From(int32_t{8}));
  Place(BoxVar, TValue::FromObject(&crate));
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .Op(ZS_BC_SET_FIELD)
                                                   .I32(0)
                                                   .I32(kBox)
                                                   .I32(1)
                                                   .Op(ZS_BC_GET_FIELD)
                                                   .I32(0)
                                                   .I32(kBox)
                                                   .I32(1)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  // The host field moved from 3 to 8, so SET_FIELD wrote into the C++ object itself and not into a
  // copy.
  EXPECT_EQ(crate.FWeight, 8);
  EXPECT_EQ(slot.Value.AsInteger(), 8);
}

TEST_F(Members, FieldAccessRefusesInstancesItCannotReach) {
  TCrate crate;
  const struct {
    PZSSymbolID Ref;
    TValue Instance;
    TZSByteCode Opcode;
    std::string Message;
  } cases[] = {
      {nullptr, TValue::From(int32_t{1}), ZS_BC_GET_FIELD,
       "failed to get field - reference information not available"},
      {nullptr, TValue::From(int32_t{1}), ZS_BC_SET_FIELD, "invalid stack value reference"},
      {BoxVar, TValue(), ZS_BC_GET_FIELD, "failed to get field of NULL object"},
      {BoxVar, TValue::FromObject(&crate), ZS_BC_GET_FIELD, "native field Width not found"},
      {Unit()->SymbolAt(kThing), TValue(), ZS_BC_GET_FIELD,
       "interface types do not support direct field access"},
      {Unit()->SymbolAt(kThing), TValue(), ZS_BC_SET_FIELD,
       "interface types do not allow direct field access"},
      {Unit()->SymbolAt(kTwice), TValue(), ZS_BC_GET_FIELD,
       "invalid stack value - type not supported (var/class expected)"},
      {Unit()->SymbolAt(kTwice), TValue(), ZS_BC_SET_FIELD, "stack value reference not supported"},
      {Unit()->SymbolAt(kPair), TValue(), ZS_BC_GET_FIELD,
       "TZorbelScriptExecutor.DoGetField for struct"},
  };
  for (const auto& c : cases) {
    // This slot lies under the instance and is only used by the SET_FIELD cases. Every case
    // accesses field 0, Width, of TBox.
    Place(nullptr, TValue::From(int32_t{5}));  // the value SET_FIELD writes
    // The ref on the instance slot decides the path. A null ref, a class variable, an interface, a
    // routine and a struct each lead to a different refusal, and GET and SET report them in
    // different words.
    Place(c.Ref, c.Instance);
    EXPECT_EQ(MainError(Member(c.Opcode, 0, kBox, 0)), "execution error: " + c.Message)
        << c.Message;
  }
}

// A pushed literal produces a slot without a ref, so it fails exactly like a placed slot with a
// null ref.
TEST_F(Members, FieldReadOfAPushedLiteralFails) {
  EXPECT_EQ(
      MainError(TAssembler().PushInt32(1).Op(ZS_BC_GET_FIELD).I32(0).I32(kBox).I32(0).Bytes()),
      "execution error: failed to get field - reference information not available");
}

TEST_F(Members, ConstructorHandsTheScriptObjectToTheExecutor) {
  auto* object = new TZorbelScriptObject;  // owned by the executor from the constructor on
  // With a null ref this slot becomes the self argument of Create, which is method 0 of TBox.
  Place(nullptr, TValue::FromObject(object));
  const TZorbelScriptStackValue slot = RunMain(TAssembler()
                                                   .Op(ZS_BC_GET_METHOD)
                                                   .U8(1)
                                                   .I32(0)
                                                   .I32(kBox)
                                                   .I32(0)
                                                   .Op(ZS_BC_CALL)
                                                   .Op(ZS_BC_HALT)
                                                   .Bytes());
  // Create hands back the same object it received, now tied to the running TBox and to this
  // executor.
  EXPECT_EQ(slot.Value.AsObject(), object);
  EXPECT_EQ(object->ScriptClassType(), Running(kBox));
  EXPECT_EQ(object->Executor(), &Executor);
  // After the run the executor holds the only reference, and the object is still alive because the
  // program was kept.
  EXPECT_EQ(object->RefCount(), 1);

  // A later run without keep-alive lets go of the objects and the program: an object the host
  // still holds no longer points into the program.
  Rtl::TInterfacePtr<TZorbelScriptObject> held(object);
  Unit()->Init = CodeOf(TAssembler().Op(ZS_BC_HALT).Bytes());
  // Running again without keep-alive releases the executor's reference, so the count falls back to
  // the test's one. The object's class pointer is also cleared.
  Run(*Program, false);
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_EQ(object->ScriptClassType(), nullptr);
}

TEST_F(Members, ConstructorWithoutObjectInSelfFails) {
  // Broken receives an empty self, so it has no object whose class it can set as the result.
  Place(nullptr, TValue());
  EXPECT_EQ(
      MainError(
          TAssembler().Op(ZS_BC_GET_METHOD).U8(1).I32(0).I32(kBox).I32(1).Op(ZS_BC_CALL).Bytes()),
      "execution error: <ACCESS-VIOLATION>: calling \"Broken\" failed - unable to set "
      "result class \"Shapes.TBox\" - return value not assigned");
}

TEST_F(Members, AddressOfBindsAScriptMethodToItsObject) {
  Rtl::TInterfacePtr<TZorbelScriptObject> object(new TZorbelScriptObject);
  Place(BoxVar, TValue::FromObject(object.Get()));
  // GET_METHOD pushes the slot for Twice, and ADDRESSOF combines it with the placed object. The
  // result is a method value whose Code is the running routine symbol and whose Data is the
  // object.
  const TZorbelScriptStackValue slot = RunMain(AddressOfTwice());
  EXPECT_EQ(slot.Ref, Running(kTwice));
  const Rtl::TMethod method = slot.Value.AsMethod();
  EXPECT_EQ(method.Code, Running(kTwice));
  EXPECT_EQ(method.Data, static_cast<Rtl::TObject*>(object.Get()));
}

TEST_F(Members, AddressOfRefusals) {
  Rtl::TInterfacePtr<TZorbelScriptObject> object(new TZorbelScriptObject);
  TCrate crate;
  const auto ofTwice = AddressOfTwice();
  // There is no GET_METHOD, so ADDRESSOF finds a type slot rather than a method slot.
  const auto ofType = TAssembler().Op(ZS_BC_GET_TYPE).I32(0).I32(kBox).Op(ZS_BC_ADDRESSOF).Bytes();
  const struct {
    TValue Instance;
    std::vector<uint8_t> Code;
    std::string Message;
  } cases[] = {
      {TValue(), ofTwice, "failed to return address of NULL object"},
      {TValue::FromObject(&crate), ofTwice, "GetNativeAddress not supported yet"},
      {TValue::FromObject(object.Get()), ofType, "returning address of invalid symbol type 8"},
  };
  for (const auto& c : cases) {
    // The instance is always tagged with BoxVar. An empty value, a native object and a script
    // object each reach a different branch.
    Place(BoxVar, c.Instance);
    EXPECT_EQ(MainError(c.Code), "execution error: " + c.Message) << c.Message;
  }
}

TEST_F(Members, IndexedAccessReadsWrappedAndWritesIntoTheSharedArray) {
  const TValue array = TValue::FromArray({TValue::From(int32_t{1}), TValue::From(int32_t{2})});
  Place(nullptr, array);
  // Index 1 is pushed before the array. The element comes back wrapped, and unwrapping it gives
  // the second element, 2.
  const TValue read = Eval(TAssembler().PushInt32(1).Get(-1).Op(ZS_BC_READ_ACC_ARR).Bytes());
  ASSERT_TRUE(read.IsWrapped());
  EXPECT_EQ(read.Unwrap().AsInteger(), 2);

  // The value 9 is pushed first, then index 0, then the array. The write shows up in the test's
  // own copy `array`, so both values share one element store.
  Eval(TAssembler().PushInt32(9).PushInt32(0).Get(-1).Op(ZS_BC_WRITE_ACC_ARR).Get(-1).Bytes());
  EXPECT_EQ(array.GetArrayElement(0).AsInteger(), 9);
}

}  // namespace
}  // namespace Zorbel::Testing
