// Describes the run-time types of the script engine to the type registry: the helper records
// and classes (their routines are what scripts call as methods of the built-in types), the
// script object class and the classes offered to scripts only.
#include <mutex>
#include <string>
#include <string_view>

#include "rtl/binding/Binding.h"
#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {

namespace {

// Prefixes a type name with the namespace that every binding in this file uses, so
// "TZorbelStringHelper" is registered as "Zorbel.Script.Types.TZorbelStringHelper".
std::string HostName(std::string_view AName) { return "Zorbel.Script.Types." + std::string(AName); }

// Binds the text helper as a record. The first string of each StaticMethod is the name scripts
// call, and the strings after the routine pointer name its parameters.
void BindStringHelper() {
  using H = TZorbelStringHelper;
  Rtl::BindRecord<H>(HostName("TZorbelStringHelper"))
      .StaticMethod("ToInteger", &H::ToInteger, "AValue")
      .StaticMethod("ToInt64", &H::ToInt64, "AValue")
      .StaticMethod("ToSingle", &H::ToSingle, "AValue")
      .StaticMethod("ToDouble", &H::ToDouble, "AValue")
      .StaticMethod("ToBoolean", &H::ToBoolean, "AValue")
      .StaticMethod("ToValue", &H::ToValue, "AValue")
      .StaticMethod("GetNativeType", &H::GetNativeType, "AValue");
}

// H is the derived helper struct, so &H::ToString and the rest resolve to members inherited from
// TZorbelIntegerHelper. Each of the eight integer helpers therefore gets the same six routines
// under its own host name.
template <typename H>
void BindIntegerHelper(std::string_view AName) {
  Rtl::BindRecord<H>(HostName(AName))
      .StaticMethod("ToString", &H::ToString, "AValue")
      .StaticMethod("ToSingle", &H::ToSingle, "AValue")
      .StaticMethod("ToDouble", &H::ToDouble, "AValue")
      .StaticMethod("ToValue", &H::ToValue, "AValue")
      .StaticMethod("ToChar", &H::ToChar, "AValue")
      .StaticMethod("GetNativeType", &H::GetNativeType, "AValue");
}

template <typename H>
void BindFloatHelper(std::string_view AName) {
  Rtl::BindRecord<H>(HostName(AName))
      .StaticMethod("ToString", &H::ToString, "AValue")
      .StaticMethod("ToInteger", &H::ToInteger, "AValue")
      .StaticMethod("ToInt64", &H::ToInt64, "AValue")
      .StaticMethod("ToValue", &H::ToValue, "AValue")
      .StaticMethod("GetNativeType", &H::GetNativeType, "AValue");
}

// The Boolean helper's conversions give 1 or 0 for the number types and "True" or "False" as text.
void BindBooleanHelper() {
  using H = TZorbelBooleanHelper;
  Rtl::BindRecord<H>(HostName("TZorbelBooleanHelper"))
      .StaticMethod("ToString", &H::ToString, "AValue")
      .StaticMethod("ToInteger", &H::ToInteger, "AValue")
      .StaticMethod("ToInt64", &H::ToInt64, "AValue")
      .StaticMethod("ToSingle", &H::ToSingle, "AValue")
      .StaticMethod("ToDouble", &H::ToDouble, "AValue")
      .StaticMethod("ToValue", &H::ToValue, "AValue")
      .StaticMethod("GetNativeType", &H::GetNativeType, "AValue");
}

// Binds the readers of a dynamic value. ToInteger and ToInt32 both give a 32-bit integer and are
// bound under both names.
void BindTValueHelper() {
  using H = TZorbelTValueHelper;
  Rtl::BindRecord<H>(HostName("TZorbelTValueHelper"))
      .StaticMethod("ToBoolean", &H::ToBoolean, "AValue")
      .StaticMethod("ToInt8", &H::ToInt8, "AValue")
      .StaticMethod("ToUInt8", &H::ToUInt8, "AValue")
      .StaticMethod("ToInt16", &H::ToInt16, "AValue")
      .StaticMethod("ToUInt16", &H::ToUInt16, "AValue")
      .StaticMethod("ToInt32", &H::ToInt32, "AValue")
      .StaticMethod("ToInteger", &H::ToInteger, "AValue")
      .StaticMethod("ToUInt32", &H::ToUInt32, "AValue")
      .StaticMethod("ToInt64", &H::ToInt64, "AValue")
      .StaticMethod("ToUInt64", &H::ToUInt64, "AValue")
      .StaticMethod("ToSingle", &H::ToSingle, "AValue")
      .StaticMethod("ToDouble", &H::ToDouble, "AValue")
      .StaticMethod("ToArray", &H::ToArray, "AValue")
      .StaticMethod("ToObject", &H::ToObject, "AValue")
      .StaticMethod("ToString", &H::ToString, "AValue");
}

// The pointer and array helpers are Rtl::TObject descendants and are bound as classes, with their
// routines as class methods, while the helpers above are records.
void BindClassHelpers() {
  Rtl::BindClass<TZorbelPointerHelper>(HostName("TZorbelPointerHelper"))
      .ClassMethod("ToString", &TZorbelPointerHelper::ToString, "AValue");
  using H = TZorbelArrayHelper;
  // Each array routine takes the array as AValue. The parameter names after it follow the order of
  // each routine's C++ signature.
  Rtl::BindClass<H>(HostName("TZorbelArrayHelper"))
      .ClassMethod("Create", &H::Create, "ASize")
      .ClassMethod("Length", &H::Length, "AValue")
      .ClassMethod("IsEmpty", &H::IsEmpty, "AValue")
      .ClassMethod("SetLength", &H::SetLength, "AValue", "ASize")
      .ClassMethod("High", &H::High, "AValue")
      .ClassMethod("Low", &H::Low, "AValue")
      .ClassMethod("Peek", &H::Peek, "AValue")
      .ClassMethod("First", &H::First, "AValue")
      .ClassMethod("Pop", &H::Pop, "AValue")
      .ClassMethod("Push", &H::Push, "AValue", "AItem")
      .ClassMethod("Slice", &H::Slice, "AValue", "ACount")
      .ClassMethod("Reduce", &H::Reduce, "AValue", "ACount")
      .ClassMethod("Copy", &H::Copy, "AValue", "AStart", "ACount")
      .ClassMethod("Delete", &H::Delete, "AValue", "AIndex", "ACount")
      .ClassMethod("ToString", &H::ToString, "AValue")
      .ClassMethod("ToValue", &H::ToValue, "AValue");
}

// Binds the script object class with Rtl::TInterfacedObject as its ancestor, exposing field access
// by name and ToJSON. The shader classes and the attribute classes follow.
void BindScriptClasses() {
  Rtl::BindClass<TZorbelScriptObject, Rtl::TInterfacedObject>(HostName("TZorbelScriptObject"))
      .Method("GetField", &TZorbelScriptObject::GetField, "AName")
      .Method("SetField", &TZorbelScriptObject::SetField, "AName", "AValue")
      .Method("ToJSON", &TZorbelScriptObject::ToJSON);
  // The shader classes are bound with no ancestor given, and each exposes only ToJSON.
  Rtl::BindClass<TShader>(HostName("TShader")).Method("ToJSON", &TShader::ToJSON);
  Rtl::BindClass<TVertexShader>(HostName("TVertexShader")).Method("ToJSON", &TVertexShader::ToJSON);
  Rtl::BindClass<TPixelShader>(HostName("TPixelShader")).Method("ToJSON", &TPixelShader::ToJSON);
  // The second template argument names the ancestor, which gives one chain:
  // TCustomNativeAttribute, then NATIVE (registered as "_NATIVE_"), then TCustomGLSLAttribute,
  // then the four GLSL attribute classes. Each is bound after its ancestor.
  Rtl::BindClass<TCustomNativeAttribute, Rtl::TCustomAttribute>(HostName("TCustomNativeAttribute"));
  Rtl::BindClass<NATIVE, TCustomNativeAttribute>(HostName("_NATIVE_"));
  Rtl::BindClass<TCustomGLSLAttribute, NATIVE>(HostName("TCustomGLSLAttribute"));
  Rtl::BindClass<GLSL, TCustomGLSLAttribute>(HostName("GLSL"));
  Rtl::BindClass<UNIFORM, TCustomGLSLAttribute>(HostName("UNIFORM"));
  Rtl::BindClass<ATTRIBUTE, TCustomGLSLAttribute>(HostName("ATTRIBUTE"));
  Rtl::BindClass<VARYING, TCustomGLSLAttribute>(HostName("VARYING"));
}

// Unlike the helpers, every system routine takes a leading parameter named _Self before its own
// arguments. The record is registered as "Zorbel.Script.Types._System".
void BindSystemRoutines() {
  using S = TSystemRoutines;
  Rtl::BindRecord<S>(HostName("_System"))
      .StaticMethod("WriteLn", &S::WriteLn, "_Self", "AValue")
      .StaticMethod("Write", &S::Write, "_Self", "AValue")
      .StaticMethod("Read", &S::Read, "_Self")
      .StaticMethod("ReadLn", &S::ReadLn, "_Self")
      .StaticMethod("FreeAndNil", &S::FreeAndNil, "_Self", "AValue")
      .StaticMethod("Random", &S::Random, "_Self", "ARange")
      .StaticMethod("RandomRange", &S::RandomRange, "_Self", "AMin", "AMax")
      .StaticMethod("RandomFloat", &S::RandomFloat, "_Self")
      .StaticMethod("RandomFloatRange", &S::RandomFloatRange, "_Self", "AMin", "AMax")
      .StaticMethod("Sleep", &S::Sleep, "_Self", "ATimeInMs");
}

}  // namespace

// std::call_once binds everything once per process, and concurrent callers wait for the first run.
// If a binding throws, the flag stays unset, so a later call reruns all bindings from the start.
void RegisterScriptTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    BindStringHelper();
    // Each call pairs a helper struct with the name it is registered under. That name comes from
    // the string alone, not from the type.
    BindIntegerHelper<TZorbelInt8Helper>("TZorbelInt8Helper");
    BindIntegerHelper<TZorbelUInt8Helper>("TZorbelUInt8Helper");
    BindIntegerHelper<TZorbelInt16Helper>("TZorbelInt16Helper");
    BindIntegerHelper<TZorbelUInt16Helper>("TZorbelUInt16Helper");
    BindIntegerHelper<TZorbelInt32Helper>("TZorbelInt32Helper");
    BindIntegerHelper<TZorbelUInt32Helper>("TZorbelUInt32Helper");
    BindIntegerHelper<TZorbelInt64Helper>("TZorbelInt64Helper");
    BindIntegerHelper<TZorbelUInt64Helper>("TZorbelUInt64Helper");
    BindFloatHelper<TZorbelSingleHelper>("TZorbelSingleHelper");
    BindFloatHelper<TZorbelDoubleHelper>("TZorbelDoubleHelper");
    BindBooleanHelper();
    BindTValueHelper();
    BindClassHelpers();
    BindScriptClasses();
    BindSystemRoutines();
  });
}

}  // namespace Zorbel
