// The engine's run-time types as the type registry describes them: helper routines callable
// through the registry as scripts call them, and the script-only classes.
#include <gtest/gtest.h>

#include "rtl/values/Members.h"
#include "rtl/values/TypeRegistry.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

using Rtl::TValue;

// Registers the script types if needed, then looks the name up under the "Zorbel.Script.Types."
// prefix. It returns null when FindType finds nothing.
const Rtl::TStructuredTypeInfo* Registered(std::string_view AName) {
  RegisterScriptTypes();
  const Rtl::TTypeInfo* type = Rtl::FindType("Zorbel.Script.Types." + std::string(AName));
  return type != nullptr ? type->AsStructured() : nullptr;
}

// Calls a static routine of a registered helper the way the native call bridge does.
TValue CallRoutine(std::string_view AType, std::string_view ARoutine,
                   std::initializer_list<TValue> AArgs) {
  const Rtl::TStructuredTypeInfo* type = Registered(AType);
  // A plain exception rather than an assertion, so the calling test fails with the reason at the
  // call site.
  if (type == nullptr) throw Rtl::Exception("type not registered");
  const Rtl::TMethodInfo* method = type->GetMethod(ARoutine);
  if (method == nullptr) throw Rtl::Exception("routine not registered");
  // Static routines take no self, which is why the invoke below passes an empty TValue as self.
  EXPECT_TRUE(method->IsStatic()) << ARoutine;
  return method->Invoke(TValue(), AArgs);
}

TEST(ScriptTypesBinding, HelperRoutinesAnswerThroughTheRegistry) {
  EXPECT_EQ(CallRoutine("TZorbelStringHelper", "ToInteger", {TValue::From(std::string("12"))})
                .AsInteger(),
            12);
  EXPECT_EQ(CallRoutine("TZorbelInt8Helper", "ToString", {TValue::From(-1)}).AsString(), "-1");
  // The Int64 -1 is read as an unsigned 64-bit value, so its text is 2^64 - 1.
  EXPECT_EQ(CallRoutine("TZorbelUInt64Helper", "ToString", {TValue::From(int64_t{-1})}).AsString(),
            "18446744073709551615");
  // ToChar returns a Char, and through the registry it comes back as one-character text.
  EXPECT_EQ(CallRoutine("TZorbelInt8Helper", "ToChar", {TValue::From(65)}).AsString(), "A");
  // 2.5 becomes 2, in line with the round-half-to-even rule that ValueHelpersTest checks directly.
  EXPECT_EQ(CallRoutine("TZorbelDoubleHelper", "ToInteger", {TValue::From(2.5)}).AsInteger(), 2);
  EXPECT_EQ(CallRoutine("TZorbelBooleanHelper", "ToString", {TValue::From(true)}).AsString(),
            "True");
  EXPECT_EQ(CallRoutine("TZorbelTValueHelper", "ToString", {TValue::From(7)}).AsString(), "7");
  // An inline pointer value of 0 prints as "@" followed by sixteen zero hex digits.
  EXPECT_EQ(CallRoutine("TZorbelPointerHelper", "ToString",
                        {TValue::MakeInline(&Rtl::TypeInfo_Pointer, 0)})
                .AsString(),
            "@0000000000000000");

  const TValue array = TValue::FromArray({TValue::From(1)});
  // Push returns a new array of length 2 and leaves its argument at length 1, as the next check
  // confirms.
  const TValue pushed = CallRoutine("TZorbelArrayHelper", "Push", {array, TValue::From(2)});
  EXPECT_EQ(pushed.GetArrayLength(), 2u);
  EXPECT_EQ(array.GetArrayLength(), 1u);
  // Copy of the two-element array with start -1 and count 2 yields one element.
  EXPECT_EQ(CallRoutine("TZorbelArrayHelper", "Copy", {pushed, TValue::From(-1), TValue::From(2)})
                .GetArrayLength(),
            1u);
  // Create with 3 makes an array of three elements.
  EXPECT_EQ(CallRoutine("TZorbelArrayHelper", "Create", {TValue::From(3)}).GetArrayLength(), 3u);
}

TEST(ScriptTypesBinding, HelperRecordsAreRecordsAndClassHelpersClasses) {
  // Every value helper is registered as a record that has no fields of its own.
  for (const char* name :
       {"TZorbelStringHelper", "TZorbelInt8Helper", "TZorbelUInt8Helper", "TZorbelInt16Helper",
        "TZorbelUInt16Helper", "TZorbelInt32Helper", "TZorbelUInt32Helper", "TZorbelInt64Helper",
        "TZorbelUInt64Helper", "TZorbelSingleHelper", "TZorbelDoubleHelper", "TZorbelBooleanHelper",
        "TZorbelTValueHelper"}) {
    SCOPED_TRACE(name);
    const Rtl::TStructuredTypeInfo* type = Registered(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Kind(), Rtl::tkRecord);
    EXPECT_TRUE(type->GetFields().empty());
  }
  // The pointer and array helpers, the script object, the shader classes and the attribute classes
  // are all registered as classes.
  for (const char* name :
       {"TZorbelPointerHelper", "TZorbelArrayHelper", "TZorbelScriptObject", "TShader",
        "TVertexShader", "TPixelShader", "TCustomNativeAttribute", "_NATIVE_",
        "TCustomGLSLAttribute", "GLSL", "UNIFORM", "ATTRIBUTE", "VARYING"}) {
    SCOPED_TRACE(name);
    const Rtl::TStructuredTypeInfo* type = Registered(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Kind(), Rtl::tkClass);
  }
  // GLSL is registered as a subclass of _NATIVE_.
  EXPECT_TRUE(Registered("GLSL")->AsClass()->InheritsFrom(Registered("_NATIVE_")->AsClass()));
  // The script object's registered base is the interfaced object type, the same type
  // ScriptObjectTest checks through InheritsFrom.
  EXPECT_EQ(Registered("TZorbelScriptObject")->BaseType(),
            Rtl::TypeInfoOf<Rtl::TInterfacedObject>());
}

TEST(ScriptClasses, ShadersWithoutPropertiesGiveAnEmptyObject) {
  // Registration has to run before the shader classes' JSON is asked for.
  RegisterScriptTypes();
  EXPECT_EQ(TShader().ToJSON(), "{}");
  EXPECT_EQ(TVertexShader().ToJSON(), "{}");
  EXPECT_EQ(TPixelShader().ToJSON(), "{}");
  // ClassName gives the bare name, without the namespace that QualifiedName includes.
  EXPECT_EQ(TShader().ClassName(), "TShader");
}

}  // namespace
}  // namespace Zorbel
