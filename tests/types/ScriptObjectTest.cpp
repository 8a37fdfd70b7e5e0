// Script objects: fields by exact name, the fall-back to native fields, JSON of the fields, and
// identity through the interface reference.
#include <gtest/gtest.h>

#include <limits>

#include "rtl/binding/Binding.h"
#include "rtl/values/TypeRegistry.h"
#include "script/types/Zorbel.Script.Types.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// A host class derived from the script object class that declares a native field.
class TTaggedScriptObject : public TZorbelScriptObject {
 public:
  // Starts at 7, so the first read of "FTag" returns 7 before any write, and the later write of 42
  // must land in this member rather than in the script field table.
  int32_t FTag = 7;
};

void BindTaggedScriptObject() {
  // The static local's initializer runs once per process, so registration and binding happen once
  // however many tests call this. RegisterScriptTypes runs before BindClass names
  // TZorbelScriptObject as the base.
  static const bool bound = [] {
    RegisterScriptTypes();
    Rtl::BindClass<TTaggedScriptObject, TZorbelScriptObject>("Tests.Types.TTaggedScriptObject")
        .Field("FTag", &TTaggedScriptObject::FTag);
    return true;
  }();
  (void)bound;
}

TEST(ScriptObjectFields, WritingCreatesAFieldAndReadingAnUnknownOneFails) {
  TZorbelScriptObject object;
  // Writing a name that does not exist yet creates the field. Writing the same name again replaces
  // both the value and its kind (1, then "x") without adding an entry, so Count stays 1.
  object.SetField("a", TValue::From(1));
  EXPECT_EQ(object.GetField("a").AsInteger(), 1);
  object.SetField("a", TValue::From(std::string("x")));
  EXPECT_EQ(object.GetField("a").AsString(), "x");
  EXPECT_EQ(object.Fields().Count(), 1u);

  // A miss raises EAbort, and its message quotes the requested name.
  EXPECT_EQ(Testing::ErrorMessageOf<Rtl::EAbort>([&] { object.GetField("b"); }),
            "field \"b\" not found");
  // Names are compared exactly.
  EXPECT_EQ(Testing::ErrorMessageOf<Rtl::EAbort>([&] { object.GetField("A"); }),
            "field \"A\" not found");
}

TEST(ScriptObjectFields, ManyFieldsKeepTheirValuesAndOrder) {
  // Beyond a handful of fields the table is searched through its index.
  const auto field = [](int AIndex) { return std::string("f").append(std::to_string(AIndex)); };
  TZorbelScriptObject object;
  // Forty fields is well past a handful, so lookups go through the index rather than a linear scan
  // of the table.
  for (int i = 0; i < 40; ++i) object.SetField(field(i), TValue::From(i));
  // Rewrites every third field with its negative. For example f3 becomes -3 and f0 becomes -0,
  // which is 0, and the check below matches that.
  for (int i = 0; i < 40; i += 3) object.SetField(field(i), TValue::From(-i));
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(object.GetField(field(i)).AsInteger(), i % 3 == 0 ? -i : i);
  }
  // The rewrites replaced values in place, so the count is still 40.
  ASSERT_EQ(object.Fields().Count(), 40u);
  // Entries keep insertion order, so the last one created, "f39", is at index 39.
  EXPECT_EQ(object.Fields().Entries()[39].first, "f39");
  EXPECT_THROW(object.GetField("F1"), Rtl::EAbort);
}

TEST(ScriptObjectFields, NativeFieldsOfTheClassAreReadAndWritten) {
  BindTaggedScriptObject();
  TTaggedScriptObject object;
  // No script field "FTag" exists, yet the read succeeds through the bound native field of the
  // class.
  EXPECT_EQ(object.GetField("FTag").AsInteger(), 7);
  // The write goes to the member itself, and the test reads it back directly as object.FTag.
  object.SetField("FTag", TValue::From(42));
  EXPECT_EQ(object.FTag, 42);
  // The native field is written, no script field is created.
  EXPECT_EQ(object.Fields().Count(), 0u);
  EXPECT_EQ(Testing::ErrorMessageOf<Rtl::EAbort>([&] { object.GetField("Other"); }),
            "field \"Other\" not found");
}

TEST(ScriptObjectJson, FieldsRenderByKind) {
  TZorbelScriptObject object;
  object.SetField("a", TValue::From(1));
  object.SetField("b", TValue::From(std::string("x")));
  object.SetField("c", TValue::From(true));
  object.SetField("d", TValue());
  object.SetField("e", TValue::From(2.5));
  object.SetField("f", TValue::From(std::numeric_limits<uint64_t>::max()));
  object.SetField("g", TValue::From(int64_t{-5}));
  object.SetField("h", TValue::From(static_cast<Rtl::TObject*>(nullptr)));
  // A value nested inside a value renders as its inner value, 3, not as a wrapper.
  object.SetField("i", TValue::From(TValue::From(3)));
  object.SetField("j", TValue::From(uint32_t{4000000000u}));
  object.SetField("k", TValue::From(u'Z'));
  // Keys appear in insertion order. Each kind renders by its own rule: numbers unquoted, with the
  // full 20 digits of the UInt64 maximum; True as true; an empty value as null; a nil object as
  // the quoted text "(empty)"; a Char as a one-character string.
  EXPECT_EQ(object.ToJSON(),
            R"j({"a":1,"b":"x","c":true,"d":null,"e":2.5,"f":18446744073709551615,"g":-5,)j"
            R"j("h":"(empty)","i":3,"j":4000000000,"k":"Z"})j");
  EXPECT_EQ(TZorbelScriptObject().ToJSON(), "{}");
}

TEST(ScriptObjectIdentity, InterfaceReferenceNamesTheObject) {
  auto* object = new TZorbelScriptObject();
  // The interface pointer takes the only reference, so nothing else may delete the object. It is
  // released when the pointer leaves scope.
  Rtl::TInterfacePtr<Rtl::IInterface> reference(static_cast<Rtl::IInterface*>(object));
  // InterfaceIdentity of the object must equal the interface pointer held by the reference.
  EXPECT_EQ(Rtl::InterfaceIdentity(static_cast<Rtl::TObject*>(object)), reference.Get());
  // A count of 1 shows that building the TInterfacePtr added exactly one reference.
  EXPECT_EQ(object->RefCount(), 1);
  // The last reference frees the object (the sanitizer build checks it is freed once).
}

TEST(ScriptObjectClass, IsKnownToTheTypeRegistry) {
  TZorbelScriptObject object;
  ASSERT_NE(object.ClassType(), nullptr);
  EXPECT_EQ(object.ClassType()->QualifiedName(), "Zorbel.Script.Types.TZorbelScriptObject");
  EXPECT_TRUE(
      object.InheritsFrom(static_cast<Rtl::TClass>(Rtl::TypeInfoOf<Rtl::TInterfacedObject>())));
  // The method is found by name on the class's registered type info.
  const Rtl::TMethodInfo* toJson = object.ClassType()->GetMethod("ToJSON");
  ASSERT_NE(toJson, nullptr);
  object.SetField("n", TValue::From(5));
  // Invoke takes the object as self and no arguments, and returns the same JSON that a direct call
  // to ToJSON gives.
  EXPECT_EQ(toJson->Invoke(TValue::FromObject(&object), {}).AsString(), R"({"n":5})");
}

}  // namespace
}  // namespace Zorbel
