/*
 * Exercises the bound samples through their metadata. The tests cover type lookup by name and by
 * typeid, an object's class when it is not bound, member lookup through ancestors, method
 * signatures, and invocation with argument conversion and var write-back. Later tests cover
 * constructors, destructors, properties, events through method pointers, records, enumerations,
 * sets, interfaces, the JSON property listing and the class registry. SetUpTestSuite binds the
 * samples before any test. The Method and Property helpers throw when a lookup finds nothing, so a
 * missing member fails the test instead of being dereferenced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BindingSamples.h"
#include "rtl/values/ClassRegistry.h"
#include "rtl/values/FreedObjects.h"
#include "rtl/values/Members.h"
#include "rtl/components/PropertiesJson.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel::Rtl {
namespace {

using namespace Samples;

class BindingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BindSamples(); }

  static const TMethodInfo& Method(TClass AClass, std::string_view AName) {
    const TMethodInfo* method = AClass->GetMethod(AName);
    // Throwing turns a null lookup into a test failure with the member's name, rather than
    // undefined behaviour.
    if (method == nullptr) throw std::runtime_error("no method " + std::string(AName));
    return *method;
  }
  static const TPropertyInfo& Property(TClass AClass, std::string_view AName) {
    const TPropertyInfo* property = AClass->GetProperty(AName);
    if (property == nullptr) throw std::runtime_error("no property " + std::string(AName));
    return *property;
  }
};

TEST_F(BindingTest, TypesAreFoundByQualifiedNameAndCppType) {
  const TTypeRegistry& registry = TTypeRegistry::Instance();
  EXPECT_EQ(registry.FindType("My.Shapes.TShape"), ShapeClass());
  // Qualified-name lookup ignores case.
  EXPECT_EQ(registry.FindType("my.shapes.tcircle"), CircleClass());
  EXPECT_EQ(registry.FindType("My.Shapes.TShapeKind"), TypeInfoOf<TShapeKind>());
  EXPECT_EQ(registry.FindType("My.Shapes.IGreeter"), TypeInfoOf<IGreeter>());
  EXPECT_EQ(registry.FindType("System.Integer"), &TypeInfo_Integer);
  // Built-in types are found both with their "System." prefix and bare.
  EXPECT_EQ(registry.FindType("Integer"), &TypeInfo_Integer);
  EXPECT_EQ(registry.FindType("TObject"), TypeInfo_TObject());
  EXPECT_EQ(registry.FindType("My.Shapes.TNothing"), nullptr);
  EXPECT_EQ(registry.FindType(typeid(TCircle)), CircleClass());
  // By typeid only bound C++ types are found; TUnboundSquare has no entry of its own.
  EXPECT_EQ(registry.FindType(typeid(TUnboundSquare)), nullptr);
  EXPECT_EQ(CircleClass()->Name(), "TCircle");
  EXPECT_EQ(CircleClass()->UnitName(), ShapesUnit);
  EXPECT_EQ(CircleClass()->ClassParent(), ShapeClass());
  EXPECT_EQ(ShapeClass()->ClassParent(), TypeInfo_TObject());
  // TCircle is already bound, so binding it again under another name throws.
  EXPECT_THROW((BindClass<TCircle, TShape>("My.Shapes.TCircleAgain")), EArgumentException);
}

TEST_F(BindingTest, ObjectsKnowTheirClassEvenWhenItIsNotBound) {
  TCircle circle;
  TUnboundSquare square;
  EXPECT_EQ(circle.ClassType(), CircleClass());
  EXPECT_EQ(circle.ClassName(), "TCircle");
  // The unbound type reports its nearest bound ancestor as its class, yet ClassName still gives
  // its own name.
  EXPECT_EQ(square.ClassType(), ShapeClass());
  EXPECT_EQ(square.ClassName(), "TUnboundSquare");
  EXPECT_TRUE(square.InheritsFrom(ShapeClass()));
  EXPECT_FALSE(square.InheritsFrom(CircleClass()));
  EXPECT_TRUE(CircleClass()->InheritsFrom(TypeInfo_TObject()));
  EXPECT_FALSE(ShapeClass()->InheritsFrom(CircleClass()));
  EXPECT_EQ(TValue::FromObject(&square).TypeInfo(), ShapeClass());
}

TEST_F(BindingTest, MembersAreLookedUpByNameIncludingInheritedOnes) {
  // The lowercase name finds TShape's Increment from TCircle, and Parent tells which class
  // declared it.
  const TMethodInfo* inherited = CircleClass()->GetMethod("increment");
  ASSERT_NE(inherited, nullptr);
  EXPECT_EQ(inherited->Parent(), ShapeClass());
  EXPECT_EQ(CircleClass()->GetProperty("NAME")->Parent(), ShapeClass());
  EXPECT_EQ(CircleClass()->GetField("FTag")->Name(), "FTag");
  EXPECT_EQ(CircleClass()->GetMethod("Free")->Parent(), TypeInfo_TObject());
  // A name nothing declares is no error: there is simply no member.
  EXPECT_EQ(CircleClass()->GetMethod("Fly"), nullptr);
  EXPECT_EQ(CircleClass()->GetProperty("Colour"), nullptr);
  EXPECT_EQ(CircleClass()->GetField("FWings"), nullptr);

  std::vector<std::string> names;
  for (const TPropertyInfo* property : CircleClass()->GetProperties())
    names.push_back(property->Name());
  // The class's own property comes first, then the inherited ones in binding order; only Radius is
  // declared by TCircle itself.
  EXPECT_EQ(names, (std::vector<std::string>{"Radius", "Name", "Kind", "Kinds", "Tag", "Left",
                                             "Top", "OnChange"}));
  EXPECT_EQ(CircleClass()->GetDeclaredProperties().size(), 1u);
  // Overloads by name: the class's own constructor comes first.
  EXPECT_EQ(CircleClass()->GetMethods("CreateNamed").size(), 2u);
  EXPECT_EQ(CircleClass()->GetMethod("CreateNamed")->Parent(), CircleClass());
}

TEST_F(BindingTest, MethodsDescribeTheirSignature) {
  const TMethodInfo& increment = Method(ShapeClass(), "Increment");
  EXPECT_EQ(increment.MethodKind(), mkProcedure);
  ASSERT_EQ(increment.GetParameters().size(), 1u);
  EXPECT_EQ(increment.GetParameters()[0].Name, "AValue");
  EXPECT_EQ(increment.GetParameters()[0].ParamType, &TypeInfo_Integer);
  // An int32_t& parameter becomes a var Integer.
  EXPECT_EQ(increment.GetParameters()[0].Flags, pfVar);
  EXPECT_EQ(increment.ReturnType(), nullptr);
  EXPECT_TRUE(increment.HasSelf());
  EXPECT_NE(increment.CodeAddress(), nullptr);
  EXPECT_EQ(increment.ToString(), "procedure Increment(var AValue: Integer)");

  const TMethodInfo& describe = Method(ShapeClass(), "Describe");
  // A const std::string& parameter gets both flags and prints as "const"; the enum passed by value
  // has none.
  EXPECT_EQ(describe.GetParameters()[1].Flags, pfConst | pfReference);
  EXPECT_EQ(describe.ToString(),
            "function Describe(AKind: TShapeKind; const APrefix: string): string");

  const TMethodInfo& count = Method(ShapeClass(), "Count");
  // A static function is described as a static class function.
  EXPECT_EQ(count.MethodKind(), mkClassFunction);
  EXPECT_TRUE(count.IsStatic());
  EXPECT_EQ(count.ReturnType(), &TypeInfo_Integer);

  const TMethodInfo& create = Method(ShapeClass(), "CreateNamed");
  EXPECT_TRUE(create.IsConstructor());
  // A constructor's return type is the class that binds it.
  EXPECT_EQ(create.ReturnType(), ShapeClass());
  EXPECT_EQ(create.ToString(), "constructor CreateNamed(AName: string)");
}

TEST_F(BindingTest, VirtualMethodsRunTheOverride) {
  TCircle circle;
  circle.FRadius = 2;
  // Invoked through TShape's method on a TCircle, the override runs: 3.0 * 2 * 2 = 12.
  const TValue area = Method(ShapeClass(), "Area").Invoke(TValue::From(&circle), {});
  EXPECT_EQ(area.TypeInfo(), &TypeInfo_Double);
  EXPECT_EQ(area.AsFloat(), 12.0);
}

TEST_F(BindingTest, VarArgumentsChangeTheCallersValue) {
  TShape shape("box");
  shape.FTag = 5;
  // The arguments sit in a named vector so the value written back can be read: 10 + FTag 5 = 15.
  std::vector<TValue> args = {TValue::From<int32_t>(10)};
  Method(ShapeClass(), "Increment").Invoke(TValue::From(&shape), args);
  EXPECT_EQ(args[0].AsInteger(), 15);

  std::vector<TValue> text = {TValue::From("")};
  const TValue found = Method(ShapeClass(), "TryGetName").Invoke(TValue::From(&shape), text);
  EXPECT_TRUE(found.AsBoolean());
  EXPECT_EQ(text[0].AsString(), "box");

  // By reference the value must be of the parameter's exact type.
  std::vector<TValue> wide = {TValue::From<int64_t>(10)};
  try {
    Method(ShapeClass(), "Increment").Invoke(TValue::From(&shape), wide);
    FAIL() << "an Int64 was passed for a var Integer";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "pass argument by reference mismatch");
  }
  EXPECT_EQ(wide[0].AsInt64(), 10);
}

TEST_F(BindingTest, ArgumentsAreConvertedToTheParameterTypes) {
  TShape shape;
  const TMethodInfo& describe = Method(ShapeClass(), "Describe");
  // An Integer given to an enumeration parameter becomes the value with that ordinal.
  EXPECT_EQ(describe.Invoke(TValue::From(&shape), {TValue::From(2), TValue::From("k")}).AsString(),
            "k2");
  // A wrapped argument is unwrapped first.
  EXPECT_EQ(describe
                .Invoke(TValue::From(&shape),
                        {TValue::From(TShapeKind::skRound), TValue::From(TValue::From("w"))})
                .AsString(),
            "w0");
  // A Double does not convert to the enumeration parameter.
  EXPECT_THROW(describe.Invoke(TValue::From(&shape), {TValue::From(1.5), TValue::From("k")}),
               EInvalidCast);
  // One argument for two parameters is an invocation error, and so is a null Self.
  EXPECT_THROW(describe.Invoke(TValue::From(&shape), {TValue::From(1)}), EInvocationError);
  EXPECT_THROW(describe.Invoke(TValue::From<TShape*>(nullptr), {TValue::From(1), TValue::From("")}),
               EInvocationError);
  // An Integer given as Self is not an object, so it fails as a cast.
  EXPECT_THROW(describe.Invoke(TValue::From(1), {TValue::From(1), TValue::From("")}), EInvalidCast);
}

TEST_F(BindingTest, ClassMethodsNeedNoInstance) {
  // Count is read first so the expectation holds whatever objects other tests left alive.
  const int32_t before = TShape::Count();
  TShape one;
  // A class method takes an empty value as Self.
  EXPECT_EQ(Method(ShapeClass(), "Count").Invoke(TValue(), {}).AsInteger(), before + 1);
  EXPECT_EQ(Method(ShapeClass(), "ClassNameOf")
                .Invoke(TValue::From<TClass>(CircleClass()), {})
                .AsString(),
            "TCircle");
  TCircle circle;
  // Given an object as Self, the class method receives that object's class.
  EXPECT_EQ(Method(ShapeClass(), "ClassNameOf").Invoke(TValue::From(&circle), {}).AsString(),
            "TCircle");
}

TEST_F(BindingTest, ConstructorsCreateAnInstanceOfTheReferencedClass) {
  const TMethodInfo& create = Method(ShapeClass(), "Create");
  EXPECT_EQ(create.Parent(), TypeInfo_TObject());
  // Invoked on the TCircle class, TObject's constructor creates a TCircle, which unique_ptr then
  // owns.
  const TValue made = create.Invoke(TValue::From<TClass>(CircleClass()), {});
  std::unique_ptr<TObject> owned(made.AsObject());
  EXPECT_EQ(made.TypeInfo(), CircleClass());
  EXPECT_NE(dynamic_cast<TCircle*>(owned.get()), nullptr);

  // Found on the ancestor, bound again by the descendant: the descendant is created.
  const TMethodInfo& named = *ShapeClass()->GetDeclaredMethods()[0];
  ASSERT_EQ(named.Name(), "CreateNamed");
  const TValue circle = named.Invoke(TValue::From<TClass>(CircleClass()), {TValue::From("c")});
  std::unique_ptr<TObject> ownedCircle(circle.AsObject());
  EXPECT_EQ(dynamic_cast<TCircle&>(*ownedCircle).Name(), "c");

  // On an existing object a constructor leaves the object as it is.
  TShape existing("keep");
  // With an object as Self, the constructor returns that same object and does not run the name
  // assignment.
  EXPECT_EQ(named.Invoke(TValue::From(&existing), {TValue::From("new")}).AsObject(), &existing);
  EXPECT_EQ(existing.Name(), "keep");

  // A class that is not an heir of the constructor's class is refused.
  EXPECT_THROW(named.Invoke(TValue::From<TClass>(TypeInfo_TObject()), {TValue::From("x")}),
               EInvalidCast);
}

TEST_F(BindingTest, DestructorsFreeTheInstance) {
  const int32_t before = TShape::Count();
  // Allocated with new because Free deletes it, which the instance count returning to its old
  // value confirms.
  auto* shape = new TShape;
  Method(ShapeClass(), "Free").Invoke(TValue::From(shape), {});
  EXPECT_EQ(TShape::Count(), before);
  // Its address is remembered: values that still name it can be refused.
  EXPECT_TRUE(IsFreedObject(shape));
  // Free on a null object does nothing and raises nothing.
  EXPECT_NO_THROW(Method(ShapeClass(), "Free").Invoke(TValue::From<TShape*>(nullptr), {}));
}

TEST_F(BindingTest, PropertiesReadAndWriteThroughFieldsAndMethods) {
  TCircle circle;
  const TValue instance = TValue::From(&circle);

  Property(ShapeClass(), "Name").SetValue(instance, TValue::From("disc"));
  EXPECT_EQ(circle.Name(), "disc");
  EXPECT_EQ(Property(ShapeClass(), "Name").GetValue(instance).AsString(), "disc");
  // Name's writer is SetName, so its writer kind is a method.
  EXPECT_EQ(Property(ShapeClass(), "Name").WriterKind(), akMethod);

  const TPropertyInfo& tag = Property(ShapeClass(), "Tag");
  EXPECT_EQ(tag.ReaderKind(), akField);
  EXPECT_EQ(tag.WriterKind(), akField);
  // An int8_t converts into the Integer field, and reading back reports Integer.
  tag.SetValue(instance, TValue::From<int8_t>(42));
  EXPECT_EQ(circle.FTag, 42);
  EXPECT_EQ(tag.GetValue(instance).TypeInfo(), &TypeInfo_Integer);

  const TPropertyInfo& kind = Property(ShapeClass(), "Kind");
  EXPECT_FALSE(kind.IsWritable());
  EXPECT_EQ(kind.GetValue(instance).ToString(), "skRound");
  try {
    kind.SetValue(instance, TValue::From(TShapeKind::skSquare));
    FAIL() << "a read-only property was written";
  } catch (const EPropReadOnly& e) {
    // The read-only error's message is the property's name.
    EXPECT_EQ(e.Message(), "Kind");
  }

  const TPropertyInfo& left = Property(ShapeClass(), "Left");
  const TPropertyInfo& top = Property(ShapeClass(), "Top");
  // Index() is the value given to IndexedProperty and passed to the shared accessors. Top writes
  // FCoords[1], with 7 converted to Double.
  EXPECT_EQ(left.Index(), 0);
  EXPECT_EQ(top.Index(), 1);
  EXPECT_FALSE(tag.HasIndex());
  top.SetValue(instance, TValue::From(7));
  EXPECT_EQ(circle.GetCoord(1), 7.0);
  EXPECT_EQ(left.GetValue(instance).AsFloat(), 0.0);

  // Ordinal 5 is binary 101, bits 0 and 2, which are skRound and skTriangle.
  Property(ShapeClass(), "Kinds")
      .SetValue(instance, TValue::FromOrdinal(TypeInfoOf<TShapeKinds>(), 5));
  EXPECT_EQ(circle.FKinds, (TShapeKinds{TShapeKind::skRound, TShapeKind::skTriangle}));

  // A string does not convert to Integer. A null instance cannot be read and gives an invocation
  // error.
  EXPECT_THROW(tag.SetValue(instance, TValue::From("text")), EInvalidCast);
  EXPECT_THROW(tag.GetValue(TValue::From<TShape*>(nullptr)), EInvocationError);

  // FTag is bound as a field as well, so the Tag property and this field reach the same member.
  const TFieldInfo& field = *ShapeClass()->GetField("FTag");
  EXPECT_EQ(field.FieldType(), &TypeInfo_Integer);
  field.SetValue(instance, TValue::From(3));
  EXPECT_EQ(field.GetValue(instance).AsInteger(), 3);
}

// Records the events it receives, standing in for a script's handler.
class TEventRecorder : public TMethodHandler {
 public:
  // The call's type is recorded and the arguments are copied, with Args holding only the latest
  // call. An empty result suits the procedure-typed events used here.
  TValue Invoke(const TMethodTypeInfo& AType, std::span<TValue> AArgs) override {
    Types.push_back(&AType);
    Args.assign(AArgs.begin(), AArgs.end());
    return TValue();
  }
  std::vector<const TMethodTypeInfo*> Types;
  std::vector<TValue> Args;
};

struct TListener {
  // Each call appends its sender, so the list shows how often the event fired and from where.
  void Changed(TObject* ASender) { Senders.push_back(ASender); }
  std::vector<TObject*> Senders;
};

TEST_F(BindingTest, EventsFireThroughMethodPointers) {
  TShape shape;
  const TValue instance = TValue::From(&shape);
  const TPropertyInfo& onChange = Property(ShapeClass(), "OnChange");
  EXPECT_TRUE(onChange.IsEvent());
  // An event property's type is a method type, here named TNotifyEvent.
  EXPECT_EQ(onChange.PropertyType()->Name(), "TNotifyEvent");

  // A C++ listener bound as code + data.
  TListener listener;
  // Bind pairs Changed as the code with listener as the data. SetName then calls it with the shape
  // as sender.
  onChange.SetValue(instance, TValue::From(TNotifyEvent::Bind<&TListener::Changed>(&listener)));
  shape.SetName("a");
  EXPECT_EQ(listener.Senders, (std::vector<TObject*>{&shape}));

  // A generic handler from the event type alone: code from the type, the handler as data.
  TEventRecorder recorder;
  const TMethodTypeInfo* eventType = onChange.PropertyType()->AsMethodType();
  // GenericCode is the event type's own code, and the recorder goes in as the data. Each firing
  // reaches the recorder's Invoke together with that type.
  onChange.SetValue(instance, TValue::FromMethod(TMethod{eventType->GenericCode(), &recorder},
                                                 TypeInfo_TMethod()));
  shape.SetName("b");
  ASSERT_EQ(recorder.Args.size(), 1u);
  EXPECT_EQ(recorder.Types[0], eventType);
  EXPECT_EQ(recorder.Args[0].AsObject(), &shape);

  // The stored method value calls back through its type from dynamic values.
  const TValue stored = onChange.GetValue(instance);
  // Calling the stored method through the type with a null sender reaches the recorder with that
  // null.
  std::vector<TValue> args = {TValue::From<TObject*>(nullptr)};
  eventType->Invoke(stored.AsMethod(), args);
  EXPECT_EQ(recorder.Args[0].AsObject(), nullptr);

  // An empty value clears the event, so SetName skips the call. Invoking an empty TMethod throws.
  onChange.SetValue(instance, TValue());
  EXPECT_NO_THROW(shape.SetName("c"));
  EXPECT_THROW(eventType->Invoke(TMethod{}, args), EInvocationError);
}

// A var parameter of an event reaches the handler and comes back changed.
using TCloseQueryEvent = TMethodPointer<void(TObject*, bool&)>;

class TCanCloseHandler : public TMethodHandler {
 public:
  TValue Invoke(const TMethodTypeInfo&, std::span<TValue> AArgs) override {
    // The second argument is the var bool. The false written here is copied back to the caller's
    // variable.
    AArgs[1] = TValue::From(false);
    return TValue();
  }
};

TEST_F(BindingTest, GenericHandlersWriteBackVarArguments) {
  TCanCloseHandler handler;
  // FromHandler builds the event directly around the handler, without any property or binding.
  const TCloseQueryEvent event = TCloseQueryEvent::FromHandler(&handler);
  bool canClose = true;
  event(nullptr, canClose);
  EXPECT_FALSE(canClose);
  // The bool& in the event's signature is described as var.
  EXPECT_EQ(TypeInfoOf<TCloseQueryEvent>()->AsMethodType()->GetParameters()[1].Flags, pfVar);
}

TEST_F(BindingTest, RecordsAreValuesWithFieldsAndMethods) {
  const TRecordTypeInfo* sizeType = TypeInfoOf<TSize>()->AsRecord();
  ASSERT_NE(sizeType, nullptr);
  EXPECT_EQ(sizeType->QualifiedName(), "My.Shapes.TSize");
  // DataSize equals the C++ size of the record.
  EXPECT_EQ(sizeType->DataSize(), sizeof(TSize));

  TValue size = TValue::From(TSize{2, 3});
  // shared copies the value before the change, so after Scale doubles size its Width stays 2 while
  // size's becomes 4.
  const TValue shared = size;
  EXPECT_EQ(sizeType->GetMethod("AreaOf")->Invoke(size, {}).AsFloat(), 6.0);
  EXPECT_EQ(sizeType->GetProperty("Area")->GetValue(size).AsFloat(), 6.0);

  // A writable record value is changed in place, leaving its former copies alone.
  sizeType->GetMethod("Scale")->Invoke(size, {TValue::From(2)});
  EXPECT_EQ(size.AsType<TSize>().Width, 4);
  EXPECT_EQ(shared.AsType<TSize>().Width, 2);
  sizeType->GetField("Height")->SetValue(size, TValue::From(1));
  EXPECT_EQ(size.AsType<TSize>().Height, 1);
  // A const record value cannot be changed, and writing a field through it throws.
  EXPECT_THROW(sizeType->GetField("Height")->SetValue(std::as_const(size), TValue::From(1)),
               EInvalidCast);

  // Through its address a record in C++ storage is changed directly.
  TSize native{1, 1};
  // A void* value is taken as the record's address, so the field is written in the C++ variable
  // itself.
  sizeType->GetField("Width")->SetValue(TValue::From<void*>(&native), TValue::From(9));
  EXPECT_EQ(native.Width, 9);

  // The static method needs no Self and returns a TSize value.
  const TValue square = sizeType->GetMethod("Square")->Invoke(TValue(), {TValue::From(3)});
  EXPECT_EQ(square.TypeInfo(), sizeType);
  EXPECT_EQ(square.AsType<TSize>().Height, 3);
  EXPECT_TRUE(sizeType->GetMethod("Square")->IsStatic());
}

TEST_F(BindingTest, EnumerationsAndSetsNameTheirValues) {
  const TEnumerationTypeInfo* kind = TypeInfoOf<TShapeKind>()->AsEnumeration();
  EXPECT_EQ(kind->MinValue(), 0);
  EXPECT_EQ(kind->MaxValue(), 2);
  EXPECT_EQ(kind->GetEnumName(1), "skSquare");
  // An ordinal out of range gives an empty name. Name lookup ignores case, and an unknown name
  // gives -1.
  EXPECT_EQ(kind->GetEnumName(7), "");
  EXPECT_EQ(kind->GetEnumValue("SKTRIANGLE"), 2);
  EXPECT_EQ(kind->GetEnumValue("skHexagon"), -1);
  EXPECT_FALSE(kind->IsBooleanLike());
  EXPECT_EQ(kind->DataSize(), sizeof(TShapeKind));

  const TSetTypeInfo* kinds = TypeInfoOf<TShapeKinds>()->AsSet();
  EXPECT_EQ(kinds->ElementType(), kind);
  // A set of three elements takes one byte.
  EXPECT_EQ(kinds->Size(), 1u);
  EXPECT_EQ(kinds->QualifiedName(), "My.Shapes.TShapeKinds");
}

TEST_F(BindingTest, InterfacesAreCalledThroughTheirMethods) {
  const TInterfaceTypeInfo* greeterType = TypeInfoOf<IGreeter>()->AsInterface();
  const TInterfaceTypeInfo* loudType = TypeInfoOf<ILoudGreeter>()->AsInterface();
  EXPECT_EQ(greeterType->Guid(), IGreeter::IID());
  // ILoudGreeter's parent is IGreeter, and IGreeter's is IInterface.
  EXPECT_EQ(loudType->Parent(), greeterType);
  EXPECT_EQ(greeterType->Parent(), TypeInfo_IInterface());
  EXPECT_TRUE(TypeInfoOf<TGreeter>()->AsClass()->Implements(greeterType));
  EXPECT_FALSE(ShapeClass()->Implements(greeterType));
  // A method reached through ILoudGreeter still reports IGreeter as its declarer.
  EXPECT_EQ(loudType->GetMethod("Greet")->Parent(), greeterType);

  auto* greeter = new TGreeter;
  // The greeter is made with new and kept alive by its interface references, the one held in loud
  // among them.
  const TValue loud = TValue::From(Supports<ILoudGreeter>(static_cast<TObject*>(greeter)));
  EXPECT_EQ(greeterType->GetMethod("Greet")->Invoke(loud, {TValue::From("Ann")}).AsString(),
            "Hello, Ann");
  EXPECT_EQ(loudType->GetMethod("Shout")->Invoke(loud, {TValue::From("Bo")}).AsString(),
            "HELLO, Bo!");
  // Given the object, the method asks it for its interface.
  EXPECT_EQ(greeterType->GetMethod("Greet")
                ->Invoke(TValue::From(static_cast<TObject*>(greeter)), {TValue::From("Cy")})
                .AsString(),
            "Hello, Cy");
  TShape shape;
  // TShape does not implement IGreeter, so asking it for the interface fails.
  EXPECT_THROW(greeterType->GetMethod("Greet")->Invoke(TValue::From(&shape), {TValue::From("")}),
               EInvalidCast);
  // Exactly one reference is expected after the calls, so neither path through Invoke may leave an
  // extra one behind.
  EXPECT_EQ(greeter->RefCount(), 1);
}

TEST_F(BindingTest, PropertiesToJsonListsOwnThenInheritedProperties) {
  TCircle circle;
  // Each key maps to the property's declaration text, the class's own property first and then
  // inherited ones.
  EXPECT_EQ(PropertiesToJSON(circle),
            "{\"Radius\":\"property Radius: Double\",\"Name\":\"property Name: string\","
            "\"Kind\":\"property Kind: TShapeKind\",\"Kinds\":\"property Kinds: TShapeKinds\","
            "\"Tag\":\"property Tag: Integer\",\"Left\":\"property Left: Double\","
            "\"Top\":\"property Top: Double\",\"OnChange\":\"property OnChange: TNotifyEvent\"}");
  TObject plain;
  // An object with no bound properties gives an empty JSON object.
  EXPECT_EQ(PropertiesToJSON(plain), "{}");
}

namespace Other {
// A different class with the same short name, for the registry's name clash.
class TCircle : public TObject {};
}  // namespace Other

TEST_F(BindingTest, ClassRegistryFindsClassesByName) {
  RegisterClasses({ShapeClass(), CircleClass()});
  // Registering a class already registered is no error.
  EXPECT_NO_THROW(RegisterClass(CircleClass()));
  EXPECT_EQ(FindClass("tcircle"), CircleClass());
  EXPECT_EQ(GetClass("TShape"), ShapeClass());
  // Another class under a name already taken is refused with EFilerError.
  EXPECT_THROW(RegisterClass(TypeInfoOf<Other::TCircle>()->AsClass()), EFilerError);
  // After removal GetClass returns null, while FindClass throws EClassNotFound.
  UnRegisterClass(CircleClass());
  EXPECT_EQ(GetClass("TCircle"), nullptr);
  try {
    FindClass("TCircle");
    FAIL() << "an unregistered class was found";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TCircle not found");
  }
  // TShape is removed too, so the registry is left empty for other tests.
  UnRegisterClass(ShapeClass());
}

// Run in a fresh process, where nothing has described a type yet: an event type as the very first
// description binds the built-in types on the way without re-entering its own creation.
TEST(BindingDeathTest, EventTypeAsTheFirstDescription) {
  // The threadsafe style runs the test binary anew for the child, so no type has been described
  // when TypeInfoOf runs there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if the event type is described and named correctly; a crash or a
  // failed name check gives a different exit status.
  EXPECT_EXIT(
      {
        const bool named = TypeInfoOf<TNotifyEvent>()->Name() == "TNotifyEvent";
        std::exit(named ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Zorbel::Rtl
