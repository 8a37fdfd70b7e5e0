#pragma once
// What TObject's class methods answer for a script class: ClassName, ClassType, ClassParent and
// InheritsFrom. A script object is of its script class; the engine's host class behind every
// script object is never the answer.
//
// A class reference is the value a class name gives in a script expression: the class symbol
// (SymbolValue), so that `f.ClassType = TFoo` holds for an object of class TFoo. Native classes
// at the top of a script class's chain (System's TObject) are answered by their symbols too.
#include <span>
#include <string>
#include <string_view>

#include "rtl/values/Value.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {

struct TScriptClassMethods {
  // The class's name as declared.
  static std::string ClassName(const TZSClass& AClass);
  // The reference of the class itself.
  static Rtl::TValue ClassType(const TZSClass& AClass);
  // The reference of the ancestor; nil at the top of the chain.
  static Rtl::TValue ClassParent(const TZSClass& AClass);
  // True when AOther is the class or one of its ancestors: a class symbol, or the host class a
  // class name stands for when it is passed to the host (from the native ancestor of the class
  // on). False for nil and any other value.
  static bool InheritsFrom(const TZSClass& AClass, const Rtl::TValue& AOther);

  // A call of one of the four, named AName in any letter case, on an object of AClass or on
  // AClass's name: when AArgs fit it, its answer is stored in AResult and true returned; false
  // for any other call.
  static bool Answer(const TZSClass& AClass, std::string_view AName,
                     std::span<const Rtl::TValue> AArgs, Rtl::TValue& AResult);
};

}  // namespace Zorbel
