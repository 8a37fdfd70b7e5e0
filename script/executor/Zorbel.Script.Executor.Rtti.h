#pragma once
// The native call bridge: turns the script's argument values into the arguments of a native
// method described by the host's type descriptions, calls it on its receiver, and writes native
// properties. The executor resolves the method and gathers TZSFuncNative first.
//
// Arguments are dynamic values throughout: a by-reference argument is the value itself, which the
// native method may change; the changed value is written back into AArgs for the caller to store.
//
// Implemented in NativeBridge.cpp.
#include <span>

#include "rtl/values/Members.h"
#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

// What a call of AMethod needs, gathered once and kept in the function's record.
TZSFuncNative NativeCallOf(const Rtl::TMethodInfo& AMethod, TZSFuncNativeKind AKind);

// Calls of methods of native classes (fnkClass) and records (fnkStruct): the receiver is an
// object, a class reference (constructors, class methods) or a record value, changed in place by
// a record method. The result is empty for a procedure; a constructor gives the object.
// EInvocationError "native instance method call - parameter count mismatch" (respectively
// "native struct method call - ...") when AArgs does not match the parameters.
Rtl::TValue InvokeInstanceMethod(const TZSFuncNative& ANative, Rtl::TValue& AReceiver,
                                 std::span<Rtl::TValue> AArgs);
Rtl::TValue InvokeStructMethod(const TZSFuncNative& ANative, Rtl::TValue& AReceiver,
                               std::span<Rtl::TValue> AArgs);
// Calls of interface methods (fnkIntf) on an interface value.
Rtl::TValue InvokeInterfaceMethod(const TZSFuncNative& ANative, Rtl::TValue& AReceiver,
                                  std::span<Rtl::TValue> AArgs);

// The native argument for the parameter AParam from the script value AValue: by-reference
// arguments must have exactly the parameter's type (EInvalidCast "pass argument by reference
// mismatch"); by-value arguments are converted to it, ordinals into enumerations and sets by
// their ordinal.
Rtl::TValue PrepareArgument(const TZSNativeParam& AParam, const Rtl::TValue& AValue,
                            Rtl::TCallConv ACallConv);

// A native result or property value as scripts see it: a character is a one-character text
// (scripts have no character type); any other value stays as it is.
Rtl::TValue ScriptValueOf(Rtl::TValue AValue);

// EInvocationError "insufficient rtti - native method address invalid" without a method.
void CheckCodeAddress(const Rtl::TMethodInfo* AAddress);

// Writes AValue, converted to the property's type, into the property of AInstance. EPropReadOnly
// (message: the property's name) when the property cannot be written.
void SetNativeProperty(Rtl::TValue& AInstance, const Rtl::TPropertyInfo& AProperty,
                       const Rtl::TValue& AValue);

}  // namespace Zorbel
